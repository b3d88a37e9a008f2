// The scanner reads its line without regard to letter case and blanks
// around it, and turns every other line away before it costs anything.
#include <gtest/gtest.h>

#include <string>

#include "actions/scanning.h"
#include "support/test_support.h"

using namespace zentak;
using namespace zentak::testing;

TEST(ScanLines, CaseAndOuterBlanksDoNotMatter) {
    struct Case { const char* line; const char* result; const char* record; };
    const Case cases[] = {
        {"  Cross Scan  ", "enemy", "C 0 S 4  0\r\n"},
        {"SCAN FORWARD", "enemy", "C 0 S 6  0\r\n"},
        {"Scan Position 1", "enemy", "C 0 S 2  1\r\n"},
        {"GPS Scan X 10 Y 9", "enemy", "C 0 S 3  0\r\n"},
        {"Long Range Scan", "enemy", "C 0 S 9  0\r\n"},
    };
    for (const Case& c : cases) {
        TestBattle t;
        t.place(1, 10, 10, 1);   // facing north
        t.place(2, 10, 9, 3);    // the enemy right ahead
        t.records();
        t.b.cur_unit = 1;
        t.b.cur_line = c.line;
        scanner(t.b);
        EXPECT_EQ(t.unit(1).scan_result, c.result) << c.line;
        EXPECT_EQ(t.records(), c.record) << c.line;
        EXPECT_EQ(t.b.click_tenths, 2) << c.line;
    }
}

TEST(ScanLines, LinesStartingLikeAScanButNoneAreTurnedAway) {
    for (const char* line : {"cloak on", "corner scans", "long range", "gps scan", "set grenade fuse 3", "", "   "}) {
        TestBattle t;
        t.place(1, 10, 10, 1);
        t.place(2, 10, 9, 3);
        t.records();
        t.b.cur_unit = 1;
        t.b.cur_line = line;
        t.unit(1).scan_result = "";
        scanner(t.b);
        EXPECT_EQ(t.unit(1).scan_result, "nothing") << '"' << line << '"';
        EXPECT_EQ(t.records(), "") << '"' << line << '"';
        EXPECT_EQ(t.b.click_tenths, 0) << '"' << line << '"';
    }
}

// The interpreter finds the command a line names once (scan_command_of)
// and keeps it with facts that hold for texts differing only in numbers: the
// command must be the same for all of them, and the numbers the scan reads
// must come from the running line.
TEST(ScanLines, TheCommandIsTheTextsAndTheNumbersTheRunningLines) {
    struct Case { const char* a; const char* b; bool command; };
    const Case same[] = {
        {"scan position 3", "scan position 8", true},
        {"Scan Relative 1", "scan relative 12", true},
        {"gps scan x 1 y 2", "gps scan x 30 y 20", true},
        {"cross scan 1", "cross scan 2", false},      // a number after a whole command: none
        {"scan 1 forward", "scan 2 forward", false},
        {"if scan found enemy then turn left", "if scan found enemy then turn left", false},
    };
    for (const Case& c : same) {
        EXPECT_EQ(scan_command_of(c.a), scan_command_of(c.b)) << c.a;
        EXPECT_EQ(scan_command_of(c.a) >= 0, c.command) << c.a;
    }

    // "scan position" found for one text, run on another: position 5 of the
    // running line is scanned and recorded.
    TestBattle t;
    t.place(1, 10, 10, 1);
    t.place(2, 10, 11, 3);  // south of it: position 5
    t.records();
    t.b.cur_unit = 1;
    t.b.cur_line = "scan position 5";
    scan_by_command(t.b, scan_command_of("scan position 1"));
    EXPECT_EQ(t.unit(1).scan_result, "enemy");
    EXPECT_EQ(t.records(), "C 0 S 2  5\r\n");
}
