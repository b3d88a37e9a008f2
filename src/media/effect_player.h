#pragma once
// One wave player of the battle's effects (explosion, flag, shot, event).
// A cue rewinds and plays the file; several voices of the same file let the
// cues of one click overlap instead of cutting each other off.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace zentak::media {

// One playing copy of a wave file.
class Voice {
public:
    virtual ~Voice() = default;
    virtual void load(const QString& file) = 0;
    virtual bool busy() const = 0;
    virtual void start() = 0;  // from the beginning
    virtual void stop() = 0;
    virtual void set_volume(float v) = 0;  // 0..1
};

// Qt Multimedia's QSoundEffect as a voice.
std::unique_ptr<Voice> make_sound_effect_voice();

// True for a regular file holding a whole wave file: the RIFF header, a
// "fmt " chunk and then a "data" chunk, each inside the file. Only such a
// file is handed to Qt Multimedia, which waits for ever for the rest of a
// cut one (and then blocks the next playing voice that is closed).
bool wave_file_whole(const QString& file);

class EffectPlayer {
public:
    static constexpr int kVoices = 4;
    using VoiceFactory = std::function<std::unique_ptr<Voice>()>;

    explicit EffectPlayer(VoiceFactory factory = make_sound_effect_voice);

    // Opens the player with a wave file; a missing file, one that is not a
    // regular file or not a whole wave file leaves it closed (false; its
    // cues then play nothing).
    bool open(const QString& file);
    void close();
    bool is_open() const { return !voices_.empty(); }
    QString file() const { return file_; }
    // Rewinds and plays: a voice that is not playing, or else the one that
    // started longest ago.
    void play();
    void set_volume(int percent);

private:
    VoiceFactory factory_;
    std::vector<std::unique_ptr<Voice>> voices_;
    std::vector<long long> started_;  // play count at each voice's last start
    long long plays_ = 0;
    float volume_ = 1.0f;
    QString file_;
};

}  // namespace zentak::media
