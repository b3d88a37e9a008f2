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
