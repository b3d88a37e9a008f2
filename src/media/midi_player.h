#pragma once
// The MIDI sequencer: FluidSynth with the General MIDI soundfont. It plays
// one tune from the start, pauses and resumes it, and reports the tune's end
// (`ended`), never while a pause or resume is under way.
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <vector>

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_audio_driver_t;
struct _fluid_player_t;

namespace zentak::media {

enum class MidiOutput {
    Device,  // the machine's sound output; nothing plays where there is none
    Manual,  // the owner renders the sound (tests): time passes only in render()
};

// Path of the soundfont every MIDI synthesizer of the game loads.
QString soundfont_path();

class MidiPlayer : public QObject {
    Q_OBJECT
public:
    explicit MidiPlayer(MidiOutput output = MidiOutput::Device, QObject* parent = nullptr);
    ~MidiPlayer() override;

    // Closes what plays, opens `file`, rewinds and plays with end
    // notification on. False (and silence) on a missing or broken file, a
    // missing soundfont or no sound output.
    bool play(const QString& file);
    // Stop, rewind, close.
    void stop();
    // Pauses a playing tune or resumes a paused one.
    void pause(bool pause);
    bool playing() const { return state_ == State::Playing; }
    bool paused() const { return state_ == State::Paused; }
    // The tune that is open (playing, paused or ended); empty when closed.
    QString file() const { return file_; }
    void set_volume(int percent);

    // Manual output: renders `frames` stereo frames (interleaved 16-bit) and
    // moves the tune on by as much; then looks for its end.
    std::vector<int16_t> render(int frames);
    // Looks whether the tune has ended and says so once (a timer calls it
    // while the device plays).
    void poll();
    int current_tick() const;

signals:
    void ended();

private:
    enum class State { Closed, Playing, Paused, Ended };
    bool open_synth();
    void close_player();

    MidiOutput output_;
    _fluid_hashtable_t* settings_ = nullptr;
    _fluid_synth_t* synth_ = nullptr;
    _fluid_audio_driver_t* driver_ = nullptr;
    _fluid_player_t* player_ = nullptr;
    bool synth_failed_ = false;
    State state_ = State::Closed;
    QString file_;
    int volume_ = 100;
    QTimer poll_timer_;
};

// The file renderer of the same synthesizer set-up: renders a MIDI file to a
// 44.1 kHz stereo WAV file faster than real time. False when it cannot.
bool render_midi_to_wav(const QString& midi_file, const QString& wav_file);

}  // namespace zentak::media
