#include <gtest/gtest.h>

#include <string>

#include "actions/data_link.h"
#include "engine/services.h"
#include "language/read_code.h"
#include "support/test_support.h"
#include "util/failure.h"
#include "util/text.h"

using namespace zentak;
using zentak::testing::TestBattle;

namespace {

// Two units, slot 1 marked and in debug mode so its watch lines are kept.
struct LinkBattle : TestBattle {
    LinkBattle() : TestBattle(2) {
        b.settings.marked_unit = "1";
        unit(1).debug_on = 1;
        b.overheat_level = 30;
        b.redo = false;
        // Back to back: slot 1 faces north, slot 2 stands south of it facing south.
        place(1, 10, 10, 1);
        place(2, 10, 11, 3);
        unit(1).fuel = 1000;
        unit(2).fuel = 300;
        unit(1).ammo = 10;
        unit(2).ammo = 20;
        program(2, "scan forward\n' sneak up\nmove forward\n");
        records();
    }
    void link(const std::string& line) {
        b.cur_unit = 1;
        b.cur_line = line;
        b.click_spent = 0;
        b.line_recognized = 0;
        dlink(b);
    }
    std::string log_line(const std::string& message) {
        return b.click_label + " " + unit(1).unit_name + message + "\r\n";
    }
    bool watched(const std::string& text) { return contains(b.watch_text, " " + text + "\r\n"); }
};

}  // namespace

// Only a unit right behind and facing the other way can be linked to.
TEST(DataLink, PartnersStandBackToBack) {
    struct Case {
        const char* what;
        int heading1;
        int x2, y2, heading2;
        bool linked;
    };
    const Case cases[] = {
        {"north, partner south of it facing south", 1, 10, 11, 3, true},
        {"south, partner north of it facing north", 3, 10, 9, 1, true},
        {"east, partner west of it facing west", 2, 9, 10, 4, true},
        {"west, partner east of it facing east", 4, 11, 10, 2, true},
        {"side by side", 1, 11, 10, 1, false},
        {"face to face", 1, 10, 9, 3, false},
        {"behind but facing the same way", 1, 10, 11, 1, false},
        {"behind but turned aside", 1, 10, 11, 2, false},
        {"opposite heading but one cell further", 1, 10, 12, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinkBattle t;
        t.place(1, 10, 10, c.heading1);
        t.place(2, c.x2, c.y2, c.heading2);

        t.link("data link resource fuel 200");

        EXPECT_EQ(t.unit(1).fuel, c.linked ? 1200 : 1000);
        EXPECT_EQ(t.unit(2).fuel, c.linked ? 100 : 300);
        EXPECT_EQ(t.unit(2).heat, c.linked ? 31 : 0);
        EXPECT_EQ(t.b.summary_text,
                  c.linked ? t.log_line(" had a successful data link fuel 200 resource grab from AI #02") : "");
        EXPECT_TRUE(t.watched(c.linked ? ">>> Data link resource grab successful!" : ">>> Data link resource grab failed!"));
        EXPECT_EQ(t.b.click_spent, 1);
        EXPECT_EQ(t.b.line_recognized, 1);
        EXPECT_EQ(t.records(), "C 0 I 10 10\r\n");
    }
}

// A grab takes what was asked, never more than the partner holds; a negative
// amount hands the resource over the other way.
TEST(DataLink, ResourceGrabIsCappedByThePartnersStock) {
    struct Case {
        const char* line;
        int fuel1, fuel2, ammo1, ammo2;
    };
    const Case cases[] = {
        {"data link resource fuel 5000", 1300, 0, 10, 20},
        {"data link resource fuel 300", 1300, 0, 10, 20},
        {"data link resource ammo 5", 1000, 300, 15, 15},
        {"data link resource ammo -5", 1000, 300, 5, 25},
        {"data link resource ammo 2.5", 1000, 300, 12, 18},
        {"data link resource fuel lots", 1000, 300, 10, 20},
        {"data link resource heat 50", 1000, 300, 10, 20},  // a link all the same
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        LinkBattle t;
        t.link(c.line);
        EXPECT_EQ(t.unit(1).fuel, c.fuel1);
        EXPECT_EQ(t.unit(2).fuel, c.fuel2);
        EXPECT_EQ(t.unit(1).ammo, c.ammo1);
        EXPECT_EQ(t.unit(2).ammo, c.ammo2);
        EXPECT_EQ(t.unit(2).heat, 31);
        EXPECT_EQ(t.b.summary_text, t.log_line(" had a successful data link " + mid(c.line, 20) +
                                               " resource grab from AI #02"));
        EXPECT_TRUE(t.watched(">>> Data link resource grab successful!"));
        EXPECT_FALSE(t.b.redo);  // only an insertion changes a program
    }
}

// The inserted text replaces the line the partner runs next, whatever that
// line held.
TEST(DataLink, CommandInsertionReplacesThePartnersNextLine) {
    struct Case {
        const char* what;
        int line_ptr;
    };
    for (const Case& c : {Case{"blank first line", 1}, Case{"comment", 3}, Case{"command", 4}}) {
        SCOPED_TRACE(c.what);
        LinkBattle t;
        t.b.programs[2].line_ptr = static_cast<int16_t>(c.line_ptr);
        const auto before = t.b.programs[2].code_lines;

        t.link("data link command fire weapon");

        auto after = t.b.programs[2].code_lines;
        EXPECT_EQ(after[static_cast<size_t>(c.line_ptr)], " fire weapon");
        after.set(static_cast<size_t>(c.line_ptr), before[static_cast<size_t>(c.line_ptr)]);
        EXPECT_EQ(after, before);  // no other line changed
        EXPECT_EQ(t.b.programs[2].line_ptr, c.line_ptr);
        EXPECT_EQ(t.unit(2).heat, 31);
        EXPECT_TRUE(t.b.redo);
        EXPECT_EQ(t.b.summary_text, t.log_line(" had a successful data link command insertion into AI #02"));
        EXPECT_TRUE(t.watched(">>> Data link command insertion successful!"));
        EXPECT_EQ(t.b.click_spent, 1);
        EXPECT_EQ(t.records(), "C 0 I 10 10\r\n");
        EXPECT_EQ(t.unit(1).fuel, 1000);  // a link costs nothing
    }
}

// The own shield blocks the link; the click is used, nothing else happens.
TEST(DataLink, FailsWithTheOwnShieldUpOrWithoutPartner) {
    struct Case {
        const char* line;
        bool shield;
        const char* watch_text;
    };
    const Case cases[] = {
        {"data link command fire weapon", true, ">>> Data link command insertion failed! Shield up"},
        {"data link resource fuel 100", true, ">>> Data link resource grab failed! Shield up"},
        {"data link command fire weapon", false, ">>> Data link command insertion failed!"},
        {"data link resource fuel 100", false, ">>> Data link resource grab failed!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.watch_text);
        LinkBattle t;
        if (c.shield)
            t.unit(1).shield = 1;
        else
            t.place(2, 10, 11, 1);  // behind, but facing the same way
        const auto before = t.b.programs[2].code_lines;

        t.link(c.line);

        EXPECT_TRUE(t.watched(c.watch_text));
        EXPECT_EQ(t.b.click_spent, 1);
        EXPECT_EQ(t.b.line_recognized, 1);
        EXPECT_EQ(t.b.summary_text, "");
        EXPECT_EQ(t.b.programs[2].code_lines, before);
        EXPECT_EQ(t.unit(1).fuel, 1000);
        EXPECT_EQ(t.unit(2).fuel, 300);
        EXPECT_EQ(t.unit(2).heat, 0);
        EXPECT_FALSE(t.b.redo);
        EXPECT_EQ(t.records(), "C 0 I 10 10\r\n");
    }
    // The partner's shield does not matter.
    LinkBattle t;
    t.unit(2).shield = 1;
    t.link("data link resource fuel 100");
    EXPECT_EQ(t.unit(1).fuel, 1100);
}

// Lines that would switch on a debug watch or carry a password are refused
// before anything happens; other "data link" lines only leave the record.
TEST(DataLink, RefusedAndUnknownLines) {
    struct Case {
        const char* line;
        bool record;
    };
    const Case cases[] = {
        {"data link command debug on", false},
        {"data link command password secret", false},
        {"data link resource fuel 100 password", false},
        {"data link", true},
        {"data link fuel 100", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        LinkBattle t;
        const auto before = t.b.programs[2].code_lines;
        t.link(c.line);
        EXPECT_EQ(t.records(), c.record ? "C 0 I 10 10\r\n" : "");
        EXPECT_EQ(t.b.click_spent, 0);
        EXPECT_EQ(t.b.line_recognized, 0);
        EXPECT_EQ(t.b.programs[2].code_lines, before);
        EXPECT_EQ(t.unit(2).heat, 0);
        EXPECT_EQ(t.unit(1).fuel, 1000);
        EXPECT_EQ(t.b.summary_text, "");
        EXPECT_EQ(t.b.watch_text, "");
        EXPECT_FALSE(t.b.redo);
    }
}

// A partner whose program has run past its end has no next line to take
// the insertion; the link then fails instead of writing beyond the program.
TEST(DataLink, InsertionPastTheEndOfTheProgramFails) {
    LinkBattle t;
    t.b.programs[2].line_ptr = kMaxLines + 1;
    t.link("data link command fire weapon");
    EXPECT_TRUE(t.watched(">>> Data link command insertion failed!"));
    EXPECT_EQ(t.unit(2).heat, 0);
    EXPECT_FALSE(t.b.redo);
}

// A grab whose result does not fit 16 bits fails as a whole: neither unit's
// stock changes.
TEST(DataLink, GrabThatOverflowsChangesNothing) {
    LinkBattle t;
    t.unit(2).fuel = 32000;
    EXPECT_THROW(t.link("data link resource fuel -1000"), StepFailure);
    EXPECT_EQ(t.unit(1).fuel, 1000);
    EXPECT_EQ(t.unit(2).fuel, 32000);
    EXPECT_EQ(t.unit(2).heat, 0);
}

// Driven by the interpreter: the partner runs the inserted line first.
TEST(DataLinkPrograms, InsertedCommandRunsInThePartner) {
    TestBattle t(3);
    t.b.settings.overheat_off = true;  // no cool-down: the partner runs at once
    t.place(1, 10, 10, 1);
    t.place(2, 10, 11, 3);
    t.place(3, 10, 13, 1);  // in front of the partner, two cells away
    t.unit(2).ammo = 5;
    t.program(1, "data link command fire weapon");
    t.program(2, "' only a comment here\nturn left");
    t.b.programs[2].line_ptr = 2;  // next to run: the comment

    t.b.cur_unit = 1;
    read_code(t.b);
    EXPECT_EQ(t.unit(2).heat, t.b.overheat_level + 1);

    t.b.cur_unit = 2;
    read_code(t.b);
    EXPECT_EQ(t.unit(3).damage, 2);  // 1.5 at range 2, rounded
    EXPECT_EQ(t.unit(2).heading, 3);  // the shot ended the partner's turn
}

TEST(DataLinkPrograms, ResourceGrabByAProgram) {
    TestBattle t(2);
    t.place(1, 10, 10, 4);
    t.place(2, 11, 10, 2);
    t.unit(1).fuel = 100;
    t.unit(2).fuel = 150;
    t.program(1, "data link resource fuel 200\nmove forward");
    t.b.cur_unit = 1;
    read_code(t.b);
    EXPECT_EQ(t.unit(1).fuel, 250);
    EXPECT_EQ(t.unit(2).fuel, 0);
    EXPECT_EQ(t.unit(1).pos_x, 10 * t.b.cell_w);  // the link used the click
}
