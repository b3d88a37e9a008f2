#pragma once
// CD audio: the disc's audio tracks read with libcdio (cdparanoia for a real
// drive) and fed to an audio output. A CUE/BIN image can stand in for the
// drive. Like a CD drive, a play runs from the start of a track on to the
// end of the disc; the owner hears the play position through `status`.
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

namespace zentak::media {

inline constexpr int kCdSectorBytes = 2352;  // 1/75 s of 44.1 kHz 16-bit stereo
inline constexpr int kCdSectorsPerSecond = 75;

// Where the disc's samples go.
class CdSink {
public:
    virtual ~CdSink() = default;
    virtual bool start() = 0;
    virtual long long bytes_free() = 0;
    virtual void write(const char* data, long long bytes) = 0;
    // Milliseconds of sound played since start.
    virtual long long played_ms() = 0;
    virtual void pause(bool pause) = 0;
    virtual void stop() = 0;
    virtual void set_volume(float /*v*/) {}
};

// The default audio output of the machine; nullptr when it has none.
std::unique_ptr<CdSink> make_audio_sink();

struct CdTrack {
    int number = 0;
    long start = 0;    // first sector
    long sectors = 0;
    bool audio = false;
};

class CdDisc;

class CdPlayer : public QObject {
    Q_OBJECT
public:
    using SinkFactory = std::function<std::unique_ptr<CdSink>()>;
    // `timed`: a timer feeds the output while a track plays; without it the
    // owner calls pump() (tests drive time themselves).
    explicit CdPlayer(SinkFactory sinks = make_audio_sink, bool timed = true, QObject* parent = nullptr);
    ~CdPlayer() override;

    // A .cue file that stands in for the drive; empty: the drive.
    void set_image(const QString& cue_file) { image_ = cue_file; }
    // Stops and closes, opens the disc again, skips `skip` tracks from the
    // first and plays from there. False (silence) with no disc, no output or
    // no such audio track.
    bool play_skip(int skip);
    // Stop and close.
    void stop();
    void pause(bool pause);
    bool playing() const;
    // The disc's track table (empty while closed).
    std::vector<CdTrack> tracks() const;
    // Start and length of a track in milliseconds from the start of the disc.
    bool track_times(int track, long long& start_ms, long long& length_ms) const;
    // Play position in milliseconds from the start of the disc.
    long long position_ms() const;
    void set_volume(int percent);

    // Feeds the output what it can take, then sends the status notification.
    void pump();

signals:
    void status(qint64 position_ms);

private:
    QString image_;
    SinkFactory sinks_;
    std::unique_ptr<CdDisc> disc_;
    std::unique_ptr<CdSink> sink_;
    long play_start_ = 0, next_ = 0, end_ = 0;
    bool paused_ = false;
    float volume_ = 1.0f;
    bool timed_;
    QTimer timer_;
};

}  // namespace zentak::media
