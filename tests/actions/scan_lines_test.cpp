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

// The interpreter finds the command a line names once (scan_command_of) and
// hands the scanner only that: every line must scan exactly as the scanner
// reading the line itself does.
TEST(ScanLines, TheCommandALineNamesScansAsTheLineItself) {
    const char* const lines[] = {
        "scan perimeter", "  Cross Scan  ", "corner scan", "SCAN FORWARD", "scan left", "scan right",
        "Scan Position 1", "scan position 7", "scan relative 3", "Scan Relative 12", "GPS Scan X 10 Y 9",
        "gps scan x 3 y", "long range scan", "cross scan 5", "scan forward please", "if scan found enemy then beep",
        "corner scans", "gps scan", "cloak on", "", "   ",
    };
    for (const char* line : lines) {
        auto scan = [&](bool by_command) {
            TestBattle t;
            t.place(1, 10, 10, 1);  // facing north
            t.place(2, 10, 9, 3);   // an enemy right ahead
            t.place(3, 11, 10, 3);  // and one to the east
            t.records();
            t.b.cur_unit = 1;
            t.b.cur_line = line;
            t.unit(1).scan_result = "";
            if (by_command)
                scan_by_command(t.b, scan_command_of(line));
            else
                scanner(t.b);
            return t.unit(1).scan_result + "|" + t.records() + "|" + std::to_string(t.b.click_tenths);
        };
        EXPECT_EQ(scan(true), scan(false)) << '"' << line << '"';
    }
    // Texts that differ only in a number name the same command.
    EXPECT_EQ(scan_command_of("scan position 3"), scan_command_of("scan position 8"));
    EXPECT_NE(scan_command_of("scan position 3"), -1);
    EXPECT_EQ(scan_command_of("gps scan x 1 y 2"), scan_command_of("gps scan x 30 y 20"));
    EXPECT_EQ(scan_command_of("cross scan 1"), -1);
    EXPECT_EQ(scan_command_of("cross scan 2"), -1);
}
