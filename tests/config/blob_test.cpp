/*
 * Tests the fixed-width advanced-settings rows of blob.dat. A row is parsed into an
 * AdvancedSetting and written back, and the dialog's rows are loaded, edited, written and
 * reloaded. Defaults are restored value by value, and typed values are checked by row kind.
 * loadblob maps each key into the battle tables, and missing_blob_keys and blob_warning report the
 * keys a file lacks. The row() helper builds input laid out the way the shipped file writes it.
 */
#include "config/blob.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/host.h"
#include "support/test_support.h"
#include "util/files.h"
#include "util/text.h"

namespace zentak {
namespace {

using zentak::testing::temp_dir;

// Rows as the shipped file writes them: 10, 10, 30, 10, 10 columns.
std::string row(const std::string& parent, const std::string& key, const std::string& caption,
                const std::string& value, const std::string& kind) {
    // Each field goes through fit to its column width, so a row is 10 + 10 + 30 + 10 + 10 = 70
    // characters before the CRLF; the first test checks that row_text gives back exactly these 70.
    return fit(parent, 10) + fit(key, 10) + fit(caption, 30) + fit(value, 10) + fit(kind, 10) + "\r\n";
}

// parse_row drops the padding from each column and row_text puts it back, so a line read from the
// file and written again is the same text apart from its line end.
TEST(BlobRows, ARowReadsBackTrimmedAndWritesAsSeventyCharacters) {
    const std::string line = row("cat_mis", "d4", "Direct hit damage (%)", "40", "pcnt");
    AdvancedSetting r = parse_row(line);
    EXPECT_EQ(r.parent_key, "cat_mis");
    EXPECT_EQ(r.node_key, "d4");
    EXPECT_EQ(r.caption, "Direct hit damage (%)");
    EXPECT_EQ(r.value, "40");
    EXPECT_EQ(r.value_kind, "pcnt");
    EXPECT_EQ(row_text(r) + "\r\n", line);
    EXPECT_EQ(row_text(r).size(), 70u);
    // A caption too long for its column is cut, never shifts the value.
    r.caption = std::string(40, 'c');
    // The 40-character caption is cut to its 30 columns, so the value stays in its own column and
    // still reads back as 40.
    EXPECT_EQ(parse_row(row_text(r)).value, "40");
}

TEST(BlobRows, TheDialogWritesAllHundredRowsAndReadsThemBack) {
    NullHost host;
    Battle b(host);
    b.home = temp_dir("blob-rows");
    ASSERT_TRUE(write_file_atomic(b.home + "/blob.dat", row("", "root", "Advanced Settings", "X", "") +
                                                            row("root", "cat_mine", "Mines", "X", "") +
                                                            row("cat_mine", "d17", "Mine damage (%)", "30", "pcnt")));
    // The third line of the file lands at index 3, so the rows here count from 1; index 4, with no
    // line behind it, stays a default-constructed AdvancedSetting.
    AdvancedRows rows = loadall(b);
    EXPECT_EQ(rows[3].node_key, "d17");
    EXPECT_EQ(rows[4], AdvancedSetting{});
    // edit_value trims the typed text, so " 45 " is stored as 45, as the reload at the end of the
    // test shows.
    edit_value(b, rows[3], " 45 ");
    ASSERT_TRUE(write_blob(b, rows));
    const std::string written = *read_file(b.home + "/blob.dat");
    // All 100 rows become lines, the empty ones included, even though the file held three.
    EXPECT_EQ(split_lines(written).size(), 100u);
    // Reading the written file gives back the same rows, the edited value among them.
    EXPECT_EQ(loadall(b), rows);
    EXPECT_EQ(loadall(b)[3].value, "45");
}

TEST(BlobRows, RestoreDefaultsCopiesOnlyTheValues) {
    NullHost host;
    Battle b(host);
    b.home = temp_dir("blob-defaults");
    // defaults.dat holds one row whose parent, key, caption and kind all differ from rows[1]; of
    // these only its value, 25, is taken over.
    ASSERT_TRUE(write_file_atomic(b.home + "/defaults.dat", row("x", "y", "Factory caption", "25", "int0")));
    AdvancedRows rows{};
    rows[1] = {"cat_mine", "d17", "Mine damage (%)", "90", "pcnt"};
    ASSERT_TRUE(restore_defaults(b, rows));
    // The value 90 becomes 25, and every other field of rows[1] keeps what it had.
    EXPECT_EQ(rows[1], (AdvancedSetting{"cat_mine", "d17", "Mine damage (%)", "25", "pcnt"}));
}

// One typed value for check_value: the row kind, the text as typed, whether it is accepted, what
// is stored, and the message shown when it is refused (empty when accepted).
struct ValueCase {
    const char* kind;
    const char* typed;
    bool accepted;
    const char* stored;
    const char* message;
};

TEST(BlobRows, ValueBoxChecksByKind) {
    // The ranges by kind, as the cases show: int0 allows -32767 to 32767 and falls back to 0; int1
    // allows 1 to 32767 and falls back to 1; pcnt allows 0 to 100 and falls back to 100 on either
    // side, so -1 is stored as 100. Blanks around an accepted number are dropped, as " 12 " shows.
    const ValueCase cases[] = {
        {"int0", "-32767", true, "-32767", ""},
        {"int0", "40000", false, "0", "This number cannot be below -32767 or above 32767."},
        {"int1", "0", false, "1", "This number cannot be below 1 or above 32767."},
        {"int1", " 12 ", true, "12", ""},
        {"pcnt", "101", false, "100", "This number cannot be below 0 or above 100."},
        {"pcnt", "-1", false, "100", "This number cannot be below 0 or above 100."},
        {"pcnt", "55", true, "55", ""},
    };
    for (const ValueCase& c : cases) {
        ValueCheck r = check_value(c.kind, c.typed);
        // Each check is tagged with the kind and the text, so a failure names its case.
        EXPECT_EQ(r.accepted, c.accepted) << c.kind << " " << c.typed;
        EXPECT_EQ(r.stored, c.stored) << c.kind << " " << c.typed;
        EXPECT_EQ(r.message, c.message) << c.kind << " " << c.typed;
    }
}

TEST(BlobRows, SelectingARowLabelsItByKind) {
    // A row with no kind and the value X shows its caption and is locked.
    EXPECT_EQ(select_row({"root", "cat", "Missiles", "X", ""}).label, "Missiles");
    EXPECT_TRUE(select_row({"root", "cat", "Missiles", "X", ""}).locked);
    RowView v = select_row({"cat", "f3", "Fuel per missile", "25", "int0"});
    // An int0 label gains "(32767 max)", int1 gains "(1 - 32767)" and pcnt gains "(0 - 100)",
    // matching the ranges check_value enforces; such rows are editable.
    EXPECT_EQ(v.label, "Fuel per missile (32767 max)");
    EXPECT_EQ(v.value, "25");
    EXPECT_FALSE(v.locked);
    EXPECT_EQ(select_row({"cat", "m3", "Battles", "1", "int1"}).label, "Battles (1 - 32767)");
    EXPECT_EQ(select_row({"cat", "d4", "Hit", "40", "pcnt"}).label, "Hit (0 - 100)");
    // A row with no kind and an ordinary value gets an empty label and stays locked.
    RowView ro = select_row({"cat", "zz", "Read only", "7", ""});
    EXPECT_EQ(ro.label, "");
    EXPECT_TRUE(ro.locked);
}

TEST(LoadBlob, KeysFillTablesFieldsAndPerCentEntriesBecomeFractions) {
    NullHost host;
    Battle b(host);
    const std::string text = row("cat_mine", "d17", "Mine damage (%)", "50", "pcnt") +
                             row("cat_gun", "d8", "Damage range 1", "3", "int0") +
                             row("cat_gun", "d16", "Damage range 5", "0.5", "int0") +
                             row("cat_mis", "s2", "Direct hit shielded pts", "20", "int0") +
                             row("cat_mis", "s3", "Direct hit points", "40", "int0") +
                             row("cat_mis", "d3", "Direct hit shielded (%)", "20", "pcnt") +
                             row("cat_upk", "f9", "Cloak fuel per click", "5", "int0") +
                             row("cat_upk", "a9", "Cloak ammo per click", "1", "int0") +
                             row("cat_flag", "s17", "Flag point bonus", "25", "int0") +
                             row("cat_upk", "s19", "Queen death penalty", "250", "int0") +
                             row("cat_setup", "a2", "Starting ammo", "120", "int0") +
                             row("cat_setup", "m3", "Battles per start", "4", "int1") +
                             row("cat_x", "zz9", "Unknown key", "77", "int0");
    // Each key goes to a fixed slot whose number does not follow the digits of the key: d17 fills
    // damset[1] and d8 fills damset[4]. pcnt values are divided by 100 (50 becomes 0.5, 20 becomes
    // 0.2), while int0 values enter as given, even the fraction 0.5. The unknown key zz9 changes
    // nothing.
    loadblob_text(b, text);
    EXPECT_FLOAT_EQ(b.tables.damset[1], 0.5f);   // mine, per cent
    EXPECT_FLOAT_EQ(b.tables.damset[4], 3.0f);   // gun range 1 open: points
    EXPECT_FLOAT_EQ(b.tables.damset[17], 0.5f);  // gun range 5 open: points, not divided
    EXPECT_FLOAT_EQ(b.tables.damset[10], 0.2f);  // missile direct, shielded
    // The s keys fill point_award: s2 goes to slot 10, s3 to slot 2 and s17 to slot 20.
    EXPECT_EQ(b.tables.point_award[10], 20);
    EXPECT_EQ(b.tables.point_award[2], 40);
    EXPECT_EQ(b.tables.point_award[20], 25);
    // f9 and a9 fill slot 5 of fuel_cost and ammo_cost, while s19 sets queen_penalty rather than a
    // table entry.
    EXPECT_EQ(b.tables.fuel_cost[5], 5);
    EXPECT_EQ(b.tables.ammo_cost[5], 1);
    EXPECT_EQ(b.queen_penalty, 250);
    // a2 reaches start_ammo through the same range check as the setup field, so 120 is cut to 99.
    // That check gives the one message of the whole load.
    EXPECT_EQ(b.settings.start_ammo, "99");
    EXPECT_EQ(b.settings.battle_count, "4");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "99 is the Maximum allowed.(t1)");
}

TEST(LoadBlob, ShippedFileFillsEveryTableEntryItNames) {
    NullHost host;
    Battle b(host);
    b.home = temp_dir("blob-shipped");
    // A copy of the shipped blob.dat fixture; the checks pick a few of the entries it fills.
    write_file_atomic(b.home + "/blob.dat", zentak::testing::fixture("battles/home/blob.dat"));
    ASSERT_TRUE(loadblob(b));
    EXPECT_EQ(b.tables.fuel_cost[2], 10);     // ten click fuel cost
    EXPECT_FLOAT_EQ(b.tables.damset[2], 0.4f);
    EXPECT_EQ(b.tables.burn_cost[21], 1);
    EXPECT_EQ(b.settings.max_damage, "10");
    // With every key present, loading returns true and tells the host nothing.
    EXPECT_TRUE(host.messages.empty());
}

TEST(LoadBlob, MissingFileLeavesTheTables) {
    NullHost host;
    Battle b(host);
    b.home = temp_dir("blob-missing");
    b.tables.fuel_cost[2] = 7;
    // With no blob.dat in the folder, loadblob returns false and a value set beforehand survives.
    EXPECT_FALSE(loadblob(b));
    EXPECT_EQ(b.tables.fuel_cost[2], 7);
}

// An empty or junk blob.dat reads without complaint and leaves the tables
// zero; the keys it lacks are named so that can be said.
TEST(BlobKeys, MissingKeysAreNamed) {
    // ZENTAK_DATA names the data folder holding the shipped blob.dat, which must lack none of the
    // keys.
    const std::string shipped = read_file(std::string(ZENTAK_DATA) + "/blob.dat").value_or("");
    ASSERT_FALSE(shipped.empty());
    EXPECT_EQ(missing_blob_keys(shipped), std::vector<std::string>{});
    // An empty text lacks every key; the list comes in a fixed order that begins with s2.
    const std::vector<std::string> all = missing_blob_keys("");
    EXPECT_GT(all.size(), 80u);
    EXPECT_EQ(all.front(), "s2");
    // Lines that are not rows count as no rows at all, giving the same full list.
    EXPECT_EQ(missing_blob_keys("\x01junk\r\nmore junk\r\n"), all);
    // One row present: every key but that one.
    std::vector<std::string> but_d4 = all;
    // Removing d4 keeps the rest in order, so the list for a one-row file must match this exactly.
    but_d4.erase(std::find(but_d4.begin(), but_d4.end(), "d4"));
    EXPECT_EQ(missing_blob_keys(row("cat_mis", "d4", "Direct hit damage (%)", "40", "pcnt")), but_d4);
}

// The warning the game shows and zentak-cli prints: the file and its keys.
TEST(BlobKeys, WarningNamesTheFileAndItsMissingKeys) {
    const std::string home = testing::temp_dir("blob_warning");
    EXPECT_EQ(blob_warning(home), "");  // no file: start-up says so itself
    ASSERT_TRUE(write_file_atomic(home + "/blob.dat", read_file(std::string(ZENTAK_DATA) + "/blob.dat").value_or("")));
    EXPECT_EQ(blob_warning(home), "");
    // A file holding only the d4 row yields a warning that names the full path and the keys in
    // list order, separated by commas, with d4 left out.
    ASSERT_TRUE(write_file_atomic(home + "/blob.dat", row("cat_mis", "d4", "Direct hit damage (%)", "40", "pcnt")));
    const std::string w = blob_warning(home);
    EXPECT_NE(w.find(home + "/blob.dat lacks the keys s2, "), std::string::npos) << w;
    EXPECT_EQ(w.find(" d4,"), std::string::npos) << w;
}

}  // namespace
}  // namespace zentak
