/*
 * Checks the music code by giving a battle a host that records each player command as a short word
 * string, so a test can compare the exact order of commands. MediaHost appends to calls, keeps the
 * music button's state and caption outside that list, and answers CD track times from disc. take()
 * hands the list to an assertion and empties it, so each step is checked on its own. MusicBattle
 * sets home to "/h", which is why expected paths read "/h/<tune>", and tests that read a menu
 * switch home to a temporary folder. Start instead reads startup files and a scenario from a
 * battle folder before start_battles runs.
 */
#include "engine/music.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "config/scenario.h"
#include "config/settings.h"
#include "engine/click_loop.h"
#include "engine/host.h"
#include "engine/services.h"
#include "engine/startup.h"
#include "support/test_support.h"
#include "util/files.h"
#include "util/text.h"

namespace zentak {
namespace {

using zentak::testing::battle_home;
using zentak::testing::temp_dir;
using zentak::testing::TestBattle;

// Every player command the core gives, in order, as short words.
struct MediaHost : NullHost {
    std::vector<std::string> calls;
    // Keyed by track number; cd_track_times answers only for tracks listed here, so an absent key
    // stands for a track the disc does not have.
    std::map<int, std::pair<long long, long long>> disc;  // track -> start, length (ms)
    // BattleStart sets this to the opposite of the expected value before starting, so a passing
    // check proves the call set it.
    bool music_button_on = true;
    std::string music_caption;

    void open_sound(SoundPlayer p, const std::string& file) override {
        // The player is written as its enum's integer value, so entries read "open N file".
        calls.push_back("open " + std::to_string(static_cast<int>(p)) + " " + file);
    }
    void play_sound(SoundPlayer p) override { calls.push_back("sound " + std::to_string(static_cast<int>(p))); }
    void close_sounds() override { calls.push_back("close sounds"); }
    void play_music(const std::string& file) override { calls.push_back("midi " + file); }
    void stop_music() override { calls.push_back("stop midi"); }
    void pause_music(bool pause) override { calls.push_back(pause ? "pause midi" : "resume midi"); }
    void play_cd_track(int skip) override { calls.push_back("cd skip " + std::to_string(skip)); }
    void stop_cd() override { calls.push_back("stop cd"); }
    void pause_cd(bool pause) override { calls.push_back(pause ? "pause cd" : "resume cd"); }
    void close_video() override { calls.push_back("close video"); }
    // Kept as state rather than in calls, so the command lists compared by tests hold only player
    // commands.
    void music_button(bool enabled) override { music_button_on = enabled; }
    void set_text(UiText which, const std::string& text) override {
        // Only the music button's caption is kept; every other text is ignored.
        if (which == UiText::MusicButton) music_caption = text;
    }
    // On a miss, false is returned and the outputs are left as they were.
    bool cd_track_times(int track, long long& start, long long& length) override {
        auto it = disc.find(track);
        if (it == disc.end()) return false;
        start = it->second.first;
        length = it->second.second;
        return true;
    }
    // std::exchange returns the collected commands and leaves calls empty, so two take() calls in
    // a row see only what ran between them.
    std::vector<std::string> take() { return std::exchange(calls, {}); }
};

struct MusicBattle {
    MediaHost host;
    TestBattle t;
    Battle& b = t.b;
    MusicBattle() {
        // host is declared before t, so it is built first and destroyed last, and this pointer
        // stays valid for the battle's whole life.
        b.host = &host;
        // Nothing under this folder needs to exist, since the host only records the paths it is
        // given.
        b.home = "/h";
    }
};

using Calls = std::vector<std::string>;

// Lines are sorted by their text and blank lines dropped, so four lines give three entries in the
// order Circuit, Hades, Vorkin. The tune name starts at index 24 and is trimmed: "Circuit Dreams"
// is 14 characters plus 10 spaces.
TEST(MusicList, MenuEntriesSortedWithTheTuneFromCharacter25) {
    const std::string home = temp_dir("music-menu");
    ASSERT_TRUE(write_file_atomic(home + "/music.mnu",
                                  "Vorkin Dawn             title.mid\r\n"
                                  "Hades Arena             hades.mid\r\n"
                                  "\r\n"
                                  "Circuit Dreams          Circuits.MID  \r\n"));
    const std::vector<std::string> list = loadmidi(home);
    ASSERT_EQ(list.size(), 3u);
    // Only the line break is removed; the trailing spaces stay in the entry.
    EXPECT_EQ(list[0], "Circuit Dreams          Circuits.MID  ");  // shown unchanged
    EXPECT_EQ(list[1], "Hades Arena             hades.mid");
    EXPECT_EQ(tune_file(list[0]), "Circuits.MID");
    EXPECT_EQ(tune_file(list[2]), "title.mid");
    // The caption's number: the tune's place in the list as shown.
    struct Case { const char* file; int number; };
    // tune_number matches without regard to case after dropping any folder part written with '/'
    // or '\\'; a tune not in the list, or an empty name, gives 0.
    const Case cases[] = {{"/h/hades.mid", 2}, {"circuits.mid", 1}, {"TITLE.MID", 3},
                          {"C:\\GAME\\title.mid", 3}, {"victory.mid", 0}, {"", 0}};
    for (const Case& c : cases) EXPECT_EQ(tune_number(list, c.file), c.number) << c.file;
    // Without a music.mnu the list is empty rather than an error.
    EXPECT_TRUE(loadmidi(temp_dir("no-menu")).empty());
}

// music.mnu is read like the other settings files: only a regular file (a
// FIFO would block the setup screen for ever) of at most kMaxSettingsBytes.
TEST(MusicList, OnlyARegularMenuOfASettingsFileSizeIsRead) {
    const std::string line = "Hades Arena             hades.mid\r\n";
    std::string huge;
    while (huge.size() <= kMaxSettingsBytes) huge += line;
    struct Case {
        const char* name;
        std::function<void(const std::string& menu)> make;
        size_t entries;
    };
    const Case cases[] = {
        {"a menu", [&](const std::string& m) { ASSERT_TRUE(write_file_atomic(m, line + line)); }, 2},
        {"a link to a menu",
         [&](const std::string& m) {
             ASSERT_TRUE(write_file_atomic(m + ".real", line));
             // The link is followed: its target is a regular file with one line, hence one entry.
             std::filesystem::create_symlink(m + ".real", m);
         },
         1},
        {"a FIFO", [](const std::string& m) { ASSERT_EQ(::mkfifo(m.c_str(), 0600), 0); }, 0},
        {"a folder", [](const std::string& m) { std::filesystem::create_directory(m); }, 0},
        {"larger than a settings file", [&](const std::string& m) { ASSERT_TRUE(write_file_atomic(m, huge)); }, 0},
    };
    for (const Case& c : cases) {
        const std::string home = temp_dir("music-kinds");
        c.make(home + "/music.mnu");
        // Reading on another thread lets a read that blocks on the FIFO be caught by a timeout
        // instead of hanging the whole run.
        auto read = std::async(std::launch::async, [&] { return loadmidi(home); });
        if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << c.name << ": blocked";
            // A future from std::async waits for its thread when destroyed, so leaving the loop
            // normally would hang; _Exit ends the process without running destructors.
            std::_Exit(1);  // the blocked thread cannot be joined
        }
        // Refused kinds read as an empty list, not as a failure.
        EXPECT_EQ(read.get().size(), c.entries) << c.name;
    }
}

// Only Midi reads music.mnu from home. Cd yields the nine fixed names "Track 1" to "Track 9" even
// though the host reports no disc, and None yields nothing.
TEST(MusicList, ChosenSourceGivesTheList) {
    MusicBattle m;
    m.b.home = temp_dir("music-source");
    ASSERT_TRUE(write_file_atomic(m.b.home + "/music.mnu", "Hades Arena             hades.mid\r\n"));
    m.b.settings.music_source = MusicSource::None;
    EXPECT_TRUE(music_list(m.b).empty());
    m.b.settings.music_source = MusicSource::Midi;
    EXPECT_EQ(music_list(m.b), std::vector<std::string>{"Hades Arena             hades.mid"});
    m.b.settings.music_source = MusicSource::Cd;
    const std::vector<std::string> cd = music_list(m.b);
    ASSERT_EQ(cd.size(), 9u);
    EXPECT_EQ(cd.front(), "Track 1");
    EXPECT_EQ(cd.back(), "Track 9");
}

// Each case starts from title.mid padded with spaces and "Track 2" as the CD entry, runs one step,
// and compares the commands and the tune left in music_file.
TEST(MusicLife, TitleSetupAndExit) {
    struct Case {
        const char* name;
        MusicSource source;
        void (*step)(Battle&);
        Calls calls;
        const char* tune_after;
    };
    const Case cases[] = {
        {"title music plays the tune", MusicSource::Midi, start_title_music, {"midi /h/title.mid"}, "title.mid"},
        {"title music with None plays the tune too", MusicSource::None, start_title_music, {"midi /h/title.mid"},
         "title.mid"},
        {"title music with CD is cue 1", MusicSource::Cd, start_title_music, {"stop cd", "cd skip 2"}, "title.mid"},
        {"the setup screen is silent", MusicSource::Midi, setup_opened_music, {"stop midi"}, "hades.mid"},
        {"the setup screen stops the CD", MusicSource::Cd, setup_opened_music, {"stop midi", "stop cd"},
         "hades.mid"},
        {"Exit plays the title tune again", MusicSource::Midi, setup_left_music,
         {"close sounds", "stop midi", "midi /h/title.mid"}, "title.mid"},
        {"Exit with CD restarts the CD", MusicSource::Cd, setup_left_music,
         {"close sounds", "stop cd", "stop midi", "stop cd", "cd skip 2"}, "title.mid"},
        {"killmusic closes every player", MusicSource::None, killmusic,
         {"close sounds", "close video", "stop cd", "stop midi"}, "title.mid"},
    };
    for (const Case& c : cases) {
        MusicBattle m;
        m.b.settings.music_source = c.source;
        // In the CD cases this entry becomes "cd skip 2".
        m.b.settings.music_entry = "Track 2";
        // The padding shows the tune name is trimmed before it is joined to home to give
        // "/h/title.mid".
        m.b.music_file = " title.mid ";
        c.step(m.b);
        EXPECT_EQ(m.host.take(), c.calls) << c.name;
        // Compared trimmed, since a step that keeps the tune may also keep its padding.
        EXPECT_EQ(trim(m.b.music_file), c.tune_after) << c.name;
    }
}

// Opening the setup screen sets the tune to hades.mid, so the following Exit plays that instead of
// the title tune it started with; only the last command is checked.
TEST(MusicLife, ExitAfterOpeningTheSetupPlaysHades) {
    MusicBattle m;
    m.b.settings.music_source = MusicSource::Midi;
    m.b.music_file = "title.mid";
    setup_opened_music(m.b);
    setup_left_music(m.b);
    EXPECT_EQ(m.host.take().back(), "midi /h/hades.mid");
}

// music_ended only marks a restart, and only when music_on is exactly 1. The next run_click stops
// and replays the tune and clears the mark, and a second click does nothing.
TEST(MusicRestart, EndOfTuneRestartsAtTheEndOfTheClickUnlessPaused) {
    struct Case { const char* name; int16_t music_on; bool restarted; };
    const Case cases[] = {{"playing", 1, true}, {"paused by the player", 0, false}};
    for (const Case& c : cases) {
        MusicBattle m;
        m.b.settings.music_source = MusicSource::Midi;
        m.b.music_file = "gauntlet.mid";
        m.b.music_on = c.music_on;
        music_ended(m.b);
        EXPECT_EQ(m.b.music_restart, c.restarted ? 1 : 0) << c.name;
        // Discards whatever music_ended itself sent, so the comparison after run_click sees the
        // click's commands alone.
        m.host.take();
        run_click(m.b);
        const Calls restart = {"stop midi", "midi /h/gauntlet.mid"};
        EXPECT_EQ(m.host.take(), c.restarted ? restart : Calls{}) << c.name;
        EXPECT_EQ(m.b.music_restart, 0) << c.name;
        run_click(m.b);  // once only
        EXPECT_EQ(m.host.take(), Calls{}) << c.name;
    }
}

// toggle_music flips music_on and the button caption for every source, but sends pause and resume
// only to the Midi or Cd player; None changes state and caption without a command.
TEST(MusicButton, PauseAndResumeReachThePlayerOfTheChosenSource) {
    struct Case { MusicSource source; Calls calls; };
    const Case cases[] = {
        {MusicSource::Midi, {"pause midi", "resume midi"}},
        {MusicSource::Cd, {"pause cd", "resume cd"}},
        {MusicSource::None, {}},
    };
    for (const Case& c : cases) {
        MusicBattle m;
        m.b.settings.music_source = c.source;
        m.b.music_on = 1;
        toggle_music(m.b);
        EXPECT_EQ(m.b.music_on, 0);
        EXPECT_EQ(m.host.music_caption, "Play &music");
        toggle_music(m.b);
        EXPECT_EQ(m.b.music_on, 1);
        EXPECT_EQ(m.host.music_caption, "Pause &music");
        EXPECT_EQ(m.host.take(), c.calls);
        m.b.music_on = 7;  // anything but 1 counts as paused
        toggle_music(m.b);
        EXPECT_EQ(m.b.music_on, 1);
    }
}

// A restart is a stop followed by a skip equal to the entry's track number, sent once the position
// reaches the watched track's end minus 3000 ms. "Track 1" watches disc track 2: 5000 + 6000 -
// 3000 = 8000, so 7999 waits while 8000 and 9000 restart. "Track 2" watches track 3: 11000 + 7000
// - 3000 = 15000, so 8000 waits.
TEST(CdStatus, RestartsThreeSecondsBeforeTheWatchedTrackEnds) {
    struct Case {
        const char* entry;
        long long position_ms;
        bool restart;
        int skip;
    };
    // Track 2 runs from 5 s for 6 s, track 3 from 11 s for 7 s.
    const Case cases[] = {
        {"Track 1", 7999, false, 1}, {"Track 1", 8000, true, 1},  {"Track 1", 9000, true, 1},
        {"Track 2", 8000, false, 2}, {"Track 2", 15000, true, 2}, {"", 7999, false, 0},
        {"", 8000, true, 0},  // nothing selected watches track 2 and skips none
        {"Track 5", 999999, false, 5},  // no such track on the disc
    };
    for (const Case& c : cases) {
        MusicBattle m;
        m.host.disc = {{1, {0, 5000}}, {2, {5000, 6000}}, {3, {11000, 7000}}};
        m.b.settings.music_source = MusicSource::Cd;
        m.b.settings.music_entry = c.entry;
        m.b.settings.sound_on = false;  // the CD restarts all the same
        cd_status(m.b, c.position_ms);
        const Calls restart = {"stop cd", "cd skip " + std::to_string(c.skip)};
        EXPECT_EQ(m.host.take(), c.restart ? restart : Calls{}) << c.entry << " at " << c.position_ms;
    }
}

// A program folder's battle start, refused after the music is prepared.
struct Start {
    MediaHost host;
    // The battle takes the host by reference, and host is declared first so it is built before b.
    Battle b{host};
    explicit Start(const std::string& tag) {
        b.home = battle_home(tag);
        // The startup files are read before the scenario is loaded; a failed load is reported with
        // its message, but the case still runs.
        read_startup_files(b);
        ScenarioLoad load = load_scenario(b, "skirmish.scn");
        EXPECT_TRUE(load.ok) << load.message;
        b.settings.start_fuel = "0";
    }
};

// TextOnly and View3D set the source to None, which turns the button off and plays nothing.
// Otherwise the button is on for Midi and Cd. MIDI plays the tune named from index 24 of the
// entry, or keeps hades.mid when no entry is chosen, and CD sends "cd skip 1" for "Track 1".
TEST(BattleStart, MusicButtonAndTuneFollowTheViewAndTheSource) {
    struct Case {
        const char* name;
        ViewMode view;
        MusicSource source;
        const char* entry;
        bool button;
        const char* tune;  // "" for none
    };
    const Case cases[] = {
        {"birds-eye with MIDI and a chosen tune", ViewMode::BirdsEye2D, MusicSource::Midi,
         "Gauntlet                gauntlet.mid", true, "gauntlet.mid"},
        {"follow with MIDI and no tune chosen plays hades", ViewMode::Follow2D, MusicSource::Midi, "", true,
         "hades.mid"},
        {"birds-eye with CD", ViewMode::BirdsEye2D, MusicSource::Cd, "Track 1", true, ""},
        {"birds-eye with None", ViewMode::BirdsEye2D, MusicSource::None, "", false, ""},
        {"Text Only sets None", ViewMode::TextOnly, MusicSource::Midi, "", false, ""},
        {"3D sets None", ViewMode::View3D, MusicSource::Cd, "Track 1", false, ""},
    };
    for (const Case& c : cases) {
        Start s("music-start");
        s.b.scenariofile.clear();
        s.b.music_file = "hades.mid";
        s.b.settings.view_mode = c.view;
        s.b.settings.music_source = c.source;
        s.b.settings.music_entry = c.entry;
        // Starts opposite to the expected state so that only start_battles can make the check
        // pass.
        s.host.music_button_on = !c.button;
        start_battles(s.b);
        EXPECT_EQ(s.host.music_button_on, c.button) << c.name;
        std::string tune;
        for (const std::string& call : s.host.calls)
            if (starts_with(call, "midi ")) tune = call.substr(call.find_last_of('/') + 1);
        EXPECT_EQ(tune, c.tune) << c.name;
        const bool cd_played = std::find(s.host.calls.begin(), s.host.calls.end(), "cd skip 1") != s.host.calls.end();
        EXPECT_EQ(cd_played, c.source == MusicSource::Cd && c.button) << c.name;
    }
}

}  // namespace
}  // namespace zentak
