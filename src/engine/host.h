#pragma once
// The core's window on the outside world. The core decides; the host only
// shows, plays and asks. The Qt game implements every call; the null host
// (command line, tests) ignores drawing and sound and answers dialogs from a
// script of answers. Later subsystems add calls here, always with a default
// body so existing hosts keep compiling.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace zentak {

// Texts the core sets on screens: captions, labels and status lines.
enum class UiText {
    WindowCaption,      // main window caption ("Zentak (Click: ...) Battle: 1 of 1")
    ClickLabel,         // "Click:  0     "
    BattleFrame,        // "Processing battle simulation" / "Battle simulator" / "Fast mode"
    LoadCaption,        // load panel caption ("Loading", "Compiling")
    LoadHeading,        // load panel title ("ENTERING BATTLE SIMULATOR" / "TOURNAMENT MODE")
    LoadList,           // list label "Vorkins Participating:" / "Vorkins in Simulation:" ...
    SummaryButton,      // "Battle complete, click here to see summary", progress texts
    SoundButton,        // "&Sound on" / "&Sound off"
    NamesButton,        // "&Names on" / "&Names off"
    MusicButton,        // "Pause &music" / "Play &music"
    FollowCaption,      // "Following " + name
    FollowStatus,       // "Loading Matrix...", "Receiving Transmission...", ...
    FollowStatus2,      // the follow window's second line
    FollowCounter,      // click number in the follow window
    ThreeDClick,        // click number in the 3D mode window
    TextView,           // the Text Only view's text (summary_text so far)
    StatsHeading,       // statistics overlay heading
    DialogCaption,      // caption of the dialog that is working (tournament randomizing)
};

// Panels and windows the core shows or hides.
enum class UiPanel {
    LoadPanel, BattleFrame, BattlePicture, TextView, SummaryButton, SummaryScreen, SetupScreen,
    DebugLabels, FollowWindow, ThreeDWindow, MainWindow, StatsOverlay, SlowDownSlider, TournamentScreen,
};

enum class MessageIcon { None, Information, Exclamation, Critical, Question };

// Players of the sound effects and music (the core chooses files and cues).
enum class SoundPlayer { Explosion, Flag, Shot, Event };

struct DebugDisplay {
    std::string routine;   // last performed label line
    std::string command;   // cur_line
    int random = 0;
    bool shield = false;
    std::string scan;
};

struct Host {
    virtual ~Host() = default;

    // --- drawing, in pixels of the arena picture ---
    // Loads the arena background picture (program-folder path) as both the
    // visible picture and the clean backdrop. False when it cannot be loaded.
    virtual bool load_backdrop(const std::string& /*picture_path*/) { return false; }
    // Loads the sprite bank of a window size (1..3).
    virtual void load_sprites(int /*view_size*/) {}
    // The two banks reuse drawing ids for different pictures: load_sprites
    // gives arena set-up's bank (floor, blocks, flag, pod, mine, node), this
    // one the battle's bank (units, scans, shots, missiles ...). The battle
    // calls it once the arena and the landing pods are drawn.
    virtual void load_battle_sprites(int /*view_size*/) {}
    // Draws sprite `picid` at (px, py) clipped to pw x ph, colour key respected.
    virtual void draw_sprite(int /*picid*/, int /*px*/, int /*py*/, int /*pw*/, int /*ph*/) {}
    // Draws the strategy node into the backdrop and the picture.
    virtual void draw_node(int /*px*/, int /*py*/, int /*pw*/, int /*ph*/) {}
    // Copies a rectangle of the backdrop onto the picture.
    virtual void restore_rect(int /*x*/, int /*y*/, int /*w*/, int /*h*/) {}
    // Copies the whole picture into the backdrop (after walls and blocks).
    virtual void picture_to_backdrop() {}
    // A birds-eye name label; hidden when `visible` is false.
    virtual void name_label(int /*slot*/, int /*px*/, int /*py*/, const std::string& /*text*/, bool /*visible*/) {}
    virtual void stats_line(int /*slot*/, const std::string& /*text*/) {}
    virtual void summary_label(int /*slot*/, const std::string& /*text*/) {}
    virtual void debug_display(const DebugDisplay& /*d*/) {}
    virtual void follow_refresh() {}
    // A perimeter scan sweeps over units, flags and mines that the backdrop
    // does not hold, so it saves the 3 x 3 block of the picture first and
    // puts that copy back afterwards.
    virtual void save_view_rect(int /*x*/, int /*y*/, int /*w*/, int /*h*/) {}
    virtual void put_back_view_rect() {}
    // Map preview of the setup screen, in the preview's own units (twips):
    // begin fills it black and stretches the picture over it; each rect is a
    // filled cell in a colour of the 16-colour console palette.
    virtual void preview_begin(const std::string& /*picture_path*/) {}
    virtual void preview_rect(int /*x*/, int /*y*/, int /*w*/, int /*h*/, int /*palette_colour*/) {}
    virtual void preview_end() {}
    // Enables the follow window's button "1".."10" of a slot (dead units' are off).
    virtual void follow_button(int /*slot*/, bool /*enabled*/) {}
    // Enables the battle screen's names, statistics and follow buttons (2D views only).
    virtual void view_buttons(bool /*enabled*/) {}

    // --- texts, panels, progress ---
    virtual void set_text(UiText /*which*/, const std::string& /*text*/) {}
    virtual void show(UiPanel /*panel*/, bool /*visible*/) {}
    virtual void set_progress(int /*value*/) {}

    // --- sound and music ---
    virtual void open_sound(SoundPlayer /*player*/, const std::string& /*file*/) {}
    virtual void play_sound(SoundPlayer /*player*/) {}
    virtual void close_sounds() {}
    virtual void play_music(const std::string& /*file*/) {}
    virtual void stop_music() {}
    virtual void pause_music(bool /*pause*/) {}
    // CD: skip `skip` tracks from the first and play on to the disc's end.
    virtual void play_cd_track(int /*skip*/) {}
    virtual void stop_cd() {}
    virtual void pause_cd(bool /*pause*/) {}
    // Start and length of a disc track in milliseconds; false when there is
    // no such audio track (no disc).
    virtual bool cd_track_times(int /*track*/, long long& /*start_ms*/, long long& /*length_ms*/) { return false; }
    // The looping video window.
    virtual void close_video() {}
    // Enables the battle screen's music button.
    virtual void music_button(bool /*enabled*/) {}
    // Track number the music player reports while a MIDI tune plays; 0 when none plays.
    virtual int midi_track() { return 0; }
    virtual void beep() {}

    // --- dialogs (modal; the answer is returned) ---
    virtual void message(const std::string& /*text*/, MessageIcon /*icon*/ = MessageIcon::None,
                         const std::string& /*title*/ = "Zentak") {}
    virtual std::string input(const std::string& /*prompt*/, const std::string& /*default_text*/ = "") { return {}; }
    // Yes/No question; true for Yes.
    virtual bool ask_yes_no(const std::string& /*question*/, bool /*default_yes*/ = false) { return false; }

    // --- time and events ---
    // Lets pending window events run (buttons may clear battle_active).
    virtual void yield() {}
    // Seconds of a clock, for seeding the random generator and timing.
    virtual double clock() = 0;
    // The slow-down wait of one click (slider 0..10; 0 = none).
    virtual void slow_down(int /*setting*/) {}
    // Starts an outside program by name (the 3D viewer); false when missing.
    virtual bool start_program(const std::string& /*path*/) { return false; }
    // False when the host shows no captions and labels (the command line):
    // the core then does not build those texts at all.
    virtual bool shows_texts() const { return true; }
};

// The host of the command line and the tests: draws nothing, plays nothing,
// records messages, and answers questions from a queue of scripted answers.
struct NullHost : Host {
    // A deterministic clock: every reading is the previous one plus a step.
    // Seeded runs use it so reseeds from the clock are reproducible.
    explicit NullHost(bool deterministic_clock = true, double start = 1000.0)
        : deterministic_(deterministic_clock), now_(start) {}
    // The clock of a run seeded with `seed`. The game and zentak-cli both use
    // it, so the same seed gives the same battle in either.
    static NullHost seeded(uint64_t seed) { return NullHost(true, 1000.0 + static_cast<double>(seed % 1000000)); }

    double clock() override;
    void message(const std::string& text, MessageIcon icon, const std::string& title) override;
    std::string input(const std::string& prompt, const std::string& default_text) override;
    bool ask_yes_no(const std::string& question, bool default_yes) override;
    void beep() override { ++beeps; }
    bool shows_texts() const override { return texts_shown; }

    std::vector<std::string> messages;    // every message box shown
    std::vector<std::string> prompts;     // every input box and question asked
    std::deque<std::string> answers;      // answers to input boxes, in order
    std::deque<bool> yes_no_answers;      // answers to questions (default when empty)
    int beeps = 0;
    bool texts_shown = true;              // false: captions and labels are not even built

private:
    bool deterministic_;
    double now_;
};

}  // namespace zentak
