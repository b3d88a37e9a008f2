/*
 * Checks smaller engine services: the click label's field, the event log, the layout of script
 * records from savemove, how paintit and drawit split between drawing and script records by view,
 * the debug watch log, and which sound cues and event sound files reach the host. DrawingHost
 * counts draw calls instead of drawing. Watched prepares a marked unit in debug mode whose entries
 * are read after the fixed heading. records() on TestBattle returns the script records written so
 * far.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/host.h"
#include "engine/services.h"
#include "support/test_support.h"
#include "util/text.h"

using namespace zentak;
using zentak::testing::TestBattle;

namespace {

struct DrawingHost : NullHost {
    std::vector<int> sprites;
    int nodes = 0, restores = 0;
    // Only the picture id is kept, so tests compare which sprites were drawn and in what order.
    void draw_sprite(int picid, int, int, int, int) override { sprites.push_back(picid); }
    void draw_node(int, int, int, int) override { ++nodes; }
    void restore_rect(int, int, int, int) override { ++restores; }
};

// After "Click: " comes one sign character, a space or '-', then the magnitude left-aligned in six
// characters. Longer numbers keep their first six digits, so 1234567 shows 123456 and the lowest
// int32 shows -214748.
TEST(ClickLabel, SignBlankAndSevenCharacters) {
    struct Case { int32_t clicks; const char* label; };
    const Case cases[] = {
        {0, "Click:  0     "}, {12, "Click:  12    "}, {101, "Click:  101   "},
        {999999, "Click:  999999"}, {1234567, "Click:  123456"}, {-5, "Click: -5     "},
        {-2147483647 - 1, "Click: -214748"},
    };
    for (const Case& c : cases) EXPECT_EQ(make_click_label(c.clicks), c.label) << c.clicks;
}

// Each entry is the click label, then " AI #" and the two-digit unit number unless the unit is 0,
// then the message and CRLF. The label's five trailing spaces plus one leading space give the six
// spaces after "4".
TEST(LogEvent, LabelNameAndMessage) {
    TestBattle t;
    t.b.click_label = make_click_label(4);
    log_event(t.b, 2, " fires!");
    log_event(t.b, 0, " Nobody in particular.");
    EXPECT_EQ(t.b.summary_text, "Click:  4      AI #02 fires!\r\nClick:  4      Nobody in particular.\r\n");
}

// x is padded to two characters and followed by a space, so 5 gives "5  3" and 44 gives "44 31"; a
// y outside -32768 to 32767 drops the whole record.
TEST(Savemove, RecordLayout) {
    struct Case {
        const char* type;
        long long id;
        const char* action;
        long long x, y;
        const char* line;  // "" = dropped
    };
    const Case cases[] = {
        {"C", 0, "F", 5, 3, "C 0 F 5  3\r\n"},
        {"C", 9, "F", 17, 3, "C 9 F 17 3\r\n"},
        {"C", 0, "R", 44, 31, "C 0 R 44 31\r\n"},
        {"T", 2, "C", 0, 1, "T 2 C 0  1\r\n"},
        {"C", 1, "9", 0, 10, "C 1 9 0  10\r\n"},
        {"S", 0, "S", 0, -32768, "S 0 S 0  -32768\r\n"},
        {"S", 0, "S", 0, 32767, "S 0 S 0  32767\r\n"},
        {"S", 0, "S", 0, 32768, ""},
        {"S", 0, "S", 0, -32769, ""},
        {"S", 0, "S", 0, 40000, ""},
    };
    for (const Case& c : cases) {
        TestBattle t;
        savemove(t.b, c.type, c.id, c.action, c.x, c.y);
        EXPECT_EQ(t.records(), c.line) << c.type << ' ' << c.action << ' ' << c.x << ' ' << c.y;
    }
}

// Whether a record is written depends on script_open at the time of the call.
TEST(Savemove, NothingWhileTheScriptIsClosed) {
    TestBattle t;
    t.b.script_open = false;
    savemove(t.b, "C", 0, "F", 5, 3);
    EXPECT_EQ(t.records(), "");
    t.b.script_open = true;
    savemove(t.b, "C", 0, "F", 5, 3);
    EXPECT_EQ(t.records(), "C 0 F 5  3\r\n");
}

TEST(Paintit, TextOnlyWritesTheSpriteRecordsAndDrawsNothing) {
    struct Case { int picid; int px, py; const char* record; };
    // Slot 2 runs; its missile stands at (26, 36), its grenade at (39, 48).
    // Cells are 13 x 12 pixels and halves go to the even neighbour (30 / 12 = 2.5 -> 2).
    // The large explosion is drawn from the corner of its 3 x 3 block and
    // records the centre: (52 + 13) / 13 = 5, (30 + 12) / 12 = 3.5 -> 4.
    const Case cases[] = {
        {10, 65, 60, "E 1 S 5  5\r\n"},  {26, 0, 0, "M 1 F 2  3\r\n"},   {29, 0, 0, "M 1 F 2  3\r\n"},
        {47, 52, 30, "E 1 E 5  4\r\n"},  {50, 0, 0, "G 1 F 3  4\r\n"},   {51, 19, 18, "C 1 B 1  2\r\n"},
        {36, 65, 60, ""},                {52, 65, 60, ""},                {22, 65, 60, ""},
        {99, 65, 60, ""},                {1, 65, 60, ""},
    };
    // TextOnly and View3D behave alike: nothing is drawn, and only some ids write a record, whose
    // id is cur_unit minus one (2 gives 1). Coordinates are pixels divided by the 13 x 12 cell:
    // picture 10 at (65, 60) gives 5 and 5, and 51 at (19, 18) gives 19 / 13 = 1 and 18 / 12 = 1.5
    // -> 2.
    for (ViewMode view : {ViewMode::TextOnly, ViewMode::View3D}) {
        for (const Case& c : cases) {
            TestBattle t;
            DrawingHost host;
            t.b.host = &host;
            t.b.settings.view_mode = view;
            t.b.cur_unit = 2;
            // Ids 26 and 29 ignore px and py and use the running unit's missile position: 26 / 13
            // = 2, 36 / 12 = 3.
            t.unit(2).missile_x = 26;
            t.unit(2).missile_y = 36;
            t.unit(2).grenade_x = 39;
            t.unit(2).grenade_y = 48;
            paintit(t.b, c.picid, c.px, c.py, 13, 12);
            EXPECT_EQ(t.records(), c.record) << c.picid;
            EXPECT_TRUE(host.sprites.empty()) << c.picid;
            EXPECT_EQ(host.nodes, 0) << c.picid;
        }
    }
}

// In Follow2D only 2, 36, 51 and 52 are drawn as sprites, and exactly one of 53, 1 and 99 draws
// the node. Id 51 at (13, 12) also writes "C 0 B 1  1".
TEST(Paintit, TwoDViewsDrawSpritesAndTheNode) {
    TestBattle t;
    DrawingHost host;
    t.b.host = &host;
    t.b.settings.view_mode = ViewMode::Follow2D;
    for (int id : {2, 36, 51, 52, 53, 1, 99}) paintit(t.b, id, 13, 12, 13, 12);
    EXPECT_EQ(host.sprites, (std::vector<int>{2, 36, 51, 52}));
    EXPECT_EQ(host.nodes, 1);
    EXPECT_EQ(t.records(), "C 0 B 1  1\r\n");  // the mine still reaches the script
    // drawit restores the rectangle in 2D views and does nothing in TextOnly.
    drawit(t.b, 0, 0, 13, 12);
    EXPECT_EQ(host.restores, 1);
    t.b.settings.view_mode = ViewMode::TextOnly;
    drawit(t.b, 0, 0, 13, 12);
    EXPECT_EQ(host.restores, 1);
}

// A battle whose marked unit 1 has run "debug on" and is performing line 4
// of its program in the 13th click with 3 tenths used.
struct Watched {
    TestBattle t;
    Watched() {
        t.b.settings.marked_unit = "1";
        t.b.cur_unit = 1;
        t.unit(1).debug_on = 1;
        t.b.click_label = make_click_label(12);
        t.b.click_tenths = 3;
        // The line field shows line_ptr minus one, so 5 gives 4.
        t.b.programs[1].line_ptr = 5;
        t.b.cur_line = "move forward";
        t.b.watch_text = "CLICK  SC LINE COMMAND\r\n";
    }
    // 24 is the length of the heading line with its CRLF, so this leaves only the entries.
    std::string entries() const { return t.b.watch_text.substr(24); }
};

TEST(Recordit, EntryLayout) {
    Watched w;
    watch(w.t.b, "move forward");
    // The fields are the click number from the label left-aligned in six, a space, the tenths in
    // two, a space, the line number as a space plus three characters, a space, then the text. With
    // line_ptr 1201 the line number 1200 is cut to "120".
    EXPECT_EQ(w.entries(), std::string("12    ") + " " + "3 " + " " + " 4  " + " " + "move forward\r\n");
    w.t.b.click_label = "Click: ";  // no number: the click field reads 0
    w.t.b.click_tenths = 10;
    w.t.b.programs[1].line_ptr = 1201;
    watch(w.t.b, ">>> scan identified: enemy");
    EXPECT_TRUE(ends_with(w.entries(), std::string("0     ") + " " + "10" + " " + " 120" + " " +
                                           ">>> scan identified: enemy\r\n"));
}

// An entry is kept only when the trimmed marked_unit names the current unit, debug is on, the text
// is not a condition message with nothing after its colon, and the current line does not end in
// "then" in any letter case. A line that is just "then" is still recorded.
TEST(Recordit, FourConditionsKeepEntriesOut) {
    struct Case {
        const char* name;
        const char* marked;
        const char* watch_line;
        const char* cur_line;
        int16_t debug_on;
        bool recorded;
    };
    const Case cases[] = {
        {"the marked unit in debug mode", "1", "Executing Subroutine > fight:", "gosub fight:", 1, true},
        {"another unit is marked", "3", "Executing Subroutine > fight:", "gosub fight:", 1, false},
        {"marked by a padded number", " 1", "Executing Subroutine > fight:", "gosub fight:", 1, true},
        {"a bare condition message", "1", "  >>> condition met executing command:  ", "if fuel < 5 then", 1, false},
        {"a condition message with a command", "1", ">>> condition met executing command: fire weapon",
         "fire weapon", 1, true},
        {"a line ending with then", "1", "move forward", "if scan found enemy then", 1, false},
        {"THEN in capitals", "1", "move forward", "IF SCAN FOUND ENEMY THEN", 1, false},
        {"then alone is too short", "1", "then", "then", 1, true},
        {"debug off", "1", "move forward", "move forward", 0, false},
    };
    for (const Case& c : cases) {
        Watched w;
        w.t.b.settings.marked_unit = c.marked;
        w.t.b.cur_line = c.cur_line;
        w.t.unit(1).debug_on = c.debug_on;
        watch(w.t.b, c.watch_line);
        EXPECT_EQ(!w.entries().empty(), c.recorded) << c.name;
    }
}

// Every word after "password", in any letter case, is replaced by as many asterisks as it has
// characters.
TEST(Recordit, PasswordsAreMasked) {
    struct Case { const char* line; const char* shown; };
    const Case cases[] = {
        {"password secret", "password ******"},
        {"PassWord abc def", "PassWord *** ***"},
        {"move forward", "move forward"},
    };
    for (const Case& c : cases) {
        Watched w;
        watch(w.t.b, c.line);
        EXPECT_TRUE(ends_with(w.entries(), std::string(" ") + c.shown + "\r\n")) << c.line;
        EXPECT_EQ(w.entries().find("secret"), std::string::npos) << c.line;
    }
}

// When the entry would not fit in kWatchCapacity, the whole buffer, heading included, is replaced
// by the flush notice and the entry is dropped. The next entry follows the notice directly, with
// no line break between them.
TEST(Recordit, AFullBufferIsFlushed) {
    Watched w;
    w.t.b.watch_text = std::string(kWatchCapacity - 10, 'x');
    watch(w.t.b, "move forward");
    const std::string flushed = "Debug Buffer has been filled < Buffer flushed to make room for new data >";
    EXPECT_EQ(w.t.b.watch_text, flushed);  // the entry itself is lost
    watch(w.t.b, "turn left");
    EXPECT_EQ(w.t.b.watch_text, flushed + "12     3   4   turn left\r\n");
}

// Of cues 1 to 6, four play a sound in the order Explosion, Flag, Shot, Event, and only while
// sound_on is set. The CD cue plays the entry's track (skip 3 for "Track 3") whatever sound_on
// says.
TEST(Sounds, CuesNeedTheSoundSwitchExceptCdMusic) {
    struct CountingHost : NullHost {
        std::vector<SoundPlayer> played;
        std::vector<int> cd;
        void play_sound(SoundPlayer p) override { played.push_back(p); }
        void play_cd_track(int skip) override { cd.push_back(skip); }
    };
    for (bool sound_on : {false, true}) {
        TestBattle t;
        CountingHost host;
        t.b.host = &host;
        t.b.settings.sound_on = sound_on;
        t.b.settings.music_source = MusicSource::Cd;
        t.b.settings.music_entry = "Track 3";
        for (int cue : {1, 2, 3, 4, 5, 6}) play_cue(t.b, cue);
        EXPECT_EQ(host.cd, std::vector<int>{3}) << sound_on;
        if (sound_on)
            EXPECT_EQ(host.played, (std::vector<SoundPlayer>{SoundPlayer::Explosion, SoundPlayer::Flag,
                                                             SoundPlayer::Shot, SoundPlayer::Event}));
        else
            EXPECT_TRUE(host.played.empty());
    }
}

// loadsound picks the event sound by unit count: 1 to 3 units give onebug.wav, 4 to 6 give
// somebugs.wav, and 7 to 10 give manybugs.wav. death_sound then opens the event player with
// death.wav.
TEST(Sounds, EventPlayerByUnitCount) {
    struct OpeningHost : NullHost {
        std::string event;
        void open_sound(SoundPlayer p, const std::string& file) override {
            if (p == SoundPlayer::Event) event = file;
        }
    };
    struct Case { int units; const char* file; };
    const Case cases[] = {{1, "/h/onebug.wav"}, {3, "/h/onebug.wav"}, {4, "/h/somebugs.wav"},
                          {6, "/h/somebugs.wav"}, {7, "/h/manybugs.wav"}, {10, "/h/manybugs.wav"}};
    for (const Case& c : cases) {
        TestBattle t(c.units);
        OpeningHost host;
        t.b.host = &host;
        t.b.home = "/h";
        loadsound(t.b);
        EXPECT_EQ(host.event, c.file) << c.units;
        death_sound(t.b);
        EXPECT_EQ(host.event, "/h/death.wav") << c.units;
    }
}

}  // namespace
