/*
 * Drives a FluidSynth synthesizer for one MIDI tune at a time, either into the machine's audio
 * driver or into sample buffers the owner pulls with render(). The settings, synthesizer and
 * driver are built on the first successful play and kept until destruction; each play replaces
 * only the sequencer player. The tune's end is found by polling the player's status, from a timer
 * for device output or from render() for manual output, and the state machine lets it be reported
 * once. render_midi_to_wav builds its own synthesizer from the same settings and drives a file
 * renderer until the tune stops.
 */
#include "media/midi_player.h"

#include <fluidsynth.h>

#include <QFileInfo>
#include <algorithm>
#include <mutex>

namespace zentak::media {

namespace {
// FluidSynth's default gain is quiet for a background tune.
constexpr double kGain = 0.8;
constexpr int kSampleRate = 44100;
constexpr int kPollMs = 200;

// FluidSynth reports missing drivers and files on standard error; a player
// that fails is silent, so are its messages.
void quiet_fluidsynth() {
    // call_once silences the log only once per process, even when several players or renders build
    // settings.
    static std::once_flag once;
    std::call_once(once, [] {
        // A null log function for each level drops that level's messages.
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
    });
}

// The synthesizer set-up shared by the live player and the file renderer.
fluid_settings_t* new_settings() {
    quiet_fluidsynth();
    fluid_settings_t* s = new_fluid_settings();
    if (!s) return nullptr;
    fluid_settings_setnum(s, "synth.gain", kGain);
    fluid_settings_setnum(s, "synth.sample-rate", kSampleRate);
    fluid_settings_setint(s, "synth.lock-memory", 0);
    // The tune follows the samples the synthesizer renders, so a file render
    // and a manual render keep the tune's time exactly.
    fluid_settings_setstr(s, "player.timing-source", "sample");
    return s;
}

// False when the soundfont path is not a regular file or FluidSynth rejects it; the final 1 asks
// FluidSynth to reassign the presets of all channels to the new font.
bool load_soundfont(fluid_synth_t* synth) {
    const QString sf = soundfont_path();
    return QFileInfo(sf).isFile() && fluid_synth_sfload(synth, sf.toLocal8Bit().constData(), 1) != FLUID_FAILED;
}

// The regular-file test runs first, so FluidSynth's own header check never opens a directory or
// FIFO.
bool is_midi(const QString& file) {
    return QFileInfo(file).isFile() && fluid_is_midifile(file.toLocal8Bit().constData());
}
}  // namespace

// The environment variable overrides the build-time path; an empty variable counts as unset.
QString soundfont_path() {
    const QByteArray env = qgetenv("ZENTAK_SOUNDFONT");
    return env.isEmpty() ? QStringLiteral(ZENTAK_SOUNDFONT) : QString::fromLocal8Bit(env);
}

MidiPlayer::MidiPlayer(MidiOutput output, QObject* parent) : QObject(parent), output_(output) {
    poll_timer_.setInterval(kPollMs);
    connect(&poll_timer_, &QTimer::timeout, this, &MidiPlayer::poll);
}

// The player is stopped and joined before the driver and synthesizer it feeds are deleted, and the
// driver goes before the synthesizer it pulls sound from.
MidiPlayer::~MidiPlayer() {
    close_player();
    if (driver_) delete_fluid_audio_driver(driver_);
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
}

bool MidiPlayer::open_synth() {
    if (synth_) return true;
    // One attempt: a machine without soundfont or output stays silent
    // without trying again at every tune.
    if (synth_failed_) return false;
    settings_ = new_settings();
    if (settings_) synth_ = new_fluid_synth(settings_);
    bool ok = synth_ && load_soundfont(synth_);
    // Manual output needs no driver; the owner renders.
    if (ok && output_ == MidiOutput::Device) {
        // The sound servers first; never start a JACK server of our own.
        qputenv("JACK_NO_START_SERVER", "1");
        // The first driver that opens is kept.
        for (const char* name : {"pulseaudio", "alsa"}) {
            fluid_settings_setstr(settings_, "audio.driver", name);
            driver_ = new_fluid_audio_driver(settings_, synth_);
            if (driver_) break;
        }
        ok = driver_ != nullptr;
    }
    // Everything built here is freed and synth_failed_ set, so every later play returns false at
    // once.
    if (!ok) {
        if (synth_) delete_fluid_synth(synth_);
        if (settings_) delete_fluid_settings(settings_);
        synth_ = nullptr;
        settings_ = nullptr;
        synth_failed_ = true;
        return false;
    }
    // A volume set before the synthesizer existed was only stored; it is applied now.
    set_volume(volume_);
    return true;
}

// Called at the start of play, by stop and by the destructor; the system reset silences held notes
// and resets controllers so the next tune starts clean.
void MidiPlayer::close_player() {
    poll_timer_.stop();
    if (player_) {
        fluid_player_stop(player_);
        fluid_player_join(player_);
        delete_fluid_player(player_);
        player_ = nullptr;
    }
    if (synth_) fluid_synth_system_reset(synth_);
    state_ = State::Closed;
    file_.clear();
}

bool MidiPlayer::play(const QString& file) {
    close_player();
    // A file that is not MIDI returns false before any synthesizer is built.
    if (!is_midi(file) || !open_synth()) return false;
    player_ = new_fluid_player(synth_);
    if (!player_ || fluid_player_add(player_, file.toLocal8Bit().constData()) != FLUID_OK ||
        fluid_player_play(player_) != FLUID_OK) {
        close_player();
        return false;
    }
    file_ = file;
    state_ = State::Playing;
    // Manual output is polled from render() instead of the timer.
    if (output_ == MidiOutput::Device) poll_timer_.start();
    return true;
}

void MidiPlayer::stop() { close_player(); }

void MidiPlayer::pause(bool pause) {
    // Without a player nothing happens; pausing a paused tune or resuming a playing one is ignored
    // by the state checks. Notes off on channel -1 covers all channels, so no held note sounds on
    // through the pause.
    if (!player_) return;
    // The player reads "done" while it is stopped for a pause; the state
    // holds the end notification off until the tune really runs out.
    if (pause && state_ == State::Playing) {
        state_ = State::Paused;
        fluid_player_stop(player_);
        fluid_synth_all_notes_off(synth_, -1);
    } else if (!pause && state_ == State::Paused) {
        fluid_player_play(player_);
        state_ = State::Playing;
    }
}

// Gain is the base gain scaled by the percentage: 50 gives 0.8 × 0.5 = 0.4.
void MidiPlayer::set_volume(int percent) {
    volume_ = std::clamp(percent, 0, 100);
    if (synth_) fluid_synth_set_gain(synth_, static_cast<float>(kGain * volume_ / 100.0));
}

// Negative frames give an empty buffer; device output or no synthesizer gives zeros. Left samples
// go to even and right to odd indices, so 441 frames give 882 samples, 10 ms at 44.1 kHz.
std::vector<int16_t> MidiPlayer::render(int frames) {
    std::vector<int16_t> out(static_cast<size_t>(std::max(frames, 0)) * 2);
    if (output_ == MidiOutput::Manual && synth_ && frames > 0)
        fluid_synth_write_s16(synth_, frames, out.data(), 0, 2, out.data(), 1, 2);
    poll();
    return out;
}

void MidiPlayer::poll() {
    // Only a playing tune can end here: a paused player that reads done is skipped, and moving to
    // Ended makes the signal fire once.
    if (state_ != State::Playing || !player_) return;
    if (fluid_player_get_status(player_) != FLUID_PLAYER_DONE) return;
    state_ = State::Ended;
    poll_timer_.stop();
    emit ended();
}

int MidiPlayer::current_tick() const { return player_ ? fluid_player_get_current_tick(player_) : 0; }

// A separate synthesizer leaves any live player untouched; with sample timing each rendered block
// moves the tune on, so the loop ends when the player stops playing. ok stays false if no file
// renderer can be made.
bool render_midi_to_wav(const QString& midi_file, const QString& wav_file) {
    if (!is_midi(midi_file)) return false;
    fluid_settings_t* s = new_settings();
    if (!s) return false;
    fluid_settings_setstr(s, "audio.file.name", wav_file.toLocal8Bit().constData());
    fluid_settings_setstr(s, "audio.file.type", "wav");
    bool ok = false;
    fluid_synth_t* synth = new_fluid_synth(s);
    if (synth && load_soundfont(synth)) {
        fluid_player_t* player = new_fluid_player(synth);
        if (player && fluid_player_add(player, midi_file.toLocal8Bit().constData()) == FLUID_OK &&
            fluid_player_play(player) == FLUID_OK) {
            if (fluid_file_renderer_t* r = new_fluid_file_renderer(synth)) {
                ok = true;
                while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING)
                    if (fluid_file_renderer_process_block(r) != FLUID_OK) {
                        ok = false;
                        break;
                    }
                delete_fluid_file_renderer(r);
            }
        }
        if (player) {
            fluid_player_stop(player);
            delete_fluid_player(player);
        }
    }
    if (synth) delete_fluid_synth(synth);
    delete_fluid_settings(s);
    return ok;
}

}  // namespace zentak::media
