// The Advanced Settings dialog's round trip: a value typed into the value box
// is checked by the row's kind, written back as the 70-column row and read by
// `loadblob` into the table or setup field its key fills.
#include <gtest/gtest.h>

#include <functional>

#include "config/blob.h"
#include "engine/host.h"
#include "support/test_support.h"
#include "util/files.h"
#include "util/text.h"

namespace zentak {
namespace {

using zentak::testing::temp_dir;

// One typed value traced through the dialog, blob.dat and `loadblob`. `kind` chooses the range
// check; `read` pulls the loaded value out of the Battle; `expected` is compared with a 1e-6
// tolerance.
struct RoundTrip {
    const char* key;
    const char* kind;
    const char* typed;
    const char* stored;         // the row's value after the check
    const char* dialog_message; // "" when accepted
    std::function<double(const Battle&)> read;  // what loadblob filled
    double expected;
    const char* field_message;  // message of the setup field's own check, "" for none
};

// Setup fields hold text, so they are parsed as numbers here; `std::stod` throws when the text is
// not a number.
double field(const std::string& text) { return std::stod(text); }

TEST(BlobRoundTrip, TypedValuesReachTheTablesThroughTheWrittenFile) {
    const char* const kInt0 = "This number cannot be below -32767 or above 32767.";
    const char* const kInt1 = "This number cannot be below 1 or above 32767.";
    const char* const kPcnt = "This number cannot be below 0 or above 100.";
    // Cases: an out-of-range value is replaced by the kind's fallback ("0" for int0, "1" for int1,
    // "100" for pcnt) and one message is shown. A pcnt row is stored as a percent and loaded as a
    // fraction, so a typed "45" reads back as 0.45.
    const RoundTrip cases[] = {
        {"f3", "int0", "25", "25", "", [](const Battle& b) { return b.tables.fuel_cost[1]; }, 25, ""},
        {"f3", "int0", "-32767", "-32767", "", [](const Battle& b) { return b.tables.fuel_cost[1]; }, -32767, ""},
        {"f3", "int0", "40000", "0", kInt0, [](const Battle& b) { return b.tables.fuel_cost[1]; }, 0, ""},
        {"s19", "int0", " 250 ", "250", "", [](const Battle& b) { return b.queen_penalty; }, 250, ""},
        {"s19", "int0", "-40000", "0", kInt0, [](const Battle& b) { return b.queen_penalty; }, 0, ""},
        {"m3", "int1", "4", "4", "", [](const Battle& b) { return field(b.settings.battle_count); }, 4, ""},
        {"m3", "int1", "0", "1", kInt1, [](const Battle& b) { return field(b.settings.battle_count); }, 1, ""},
        {"m2", "int1", "32768", "1", kInt1, [](const Battle& b) { return field(b.settings.click_limit); }, 1, ""},
        {"m2", "int1", "12000", "12000", "", [](const Battle& b) { return field(b.settings.click_limit); }, 12000, ""},
        {"d17", "pcnt", "45", "45", "", [](const Battle& b) { return b.tables.damset[1]; }, 0.45, ""},
        {"d17", "pcnt", "150", "100", kPcnt, [](const Battle& b) { return b.tables.damset[1]; }, 1.0, ""},
        {"d17", "pcnt", "-3", "100", kPcnt, [](const Battle& b) { return b.tables.damset[1]; }, 1.0, ""},
        {"d8", "int0", "3", "3", "", [](const Battle& b) { return b.tables.damset[4]; }, 3, ""},  // points
        {"s2", "int0", "20", "20", "", [](const Battle& b) { return b.tables.point_award[10]; }, 20, ""},
        {"b16", "int0", "7", "7", "", [](const Battle& b) { return b.tables.burn_cost[1]; }, 7, ""},
        // The dialog takes it; the setup field's own check then holds it at 99.
        {"a2", "int0", "120", "120", "", [](const Battle& b) { return field(b.settings.start_ammo); }, 99,
         "99 is the Maximum allowed.(t1)"},
    };
    for (const RoundTrip& c : cases) {
        NullHost host;
        Battle b(host);
        b.home = temp_dir("blob-roundtrip");
        // A three-row tree (root, category, value row) at indices 1 to 3; index 0 keeps its
        // default.
        AdvancedRows rows{};
        rows[1] = {"", "root", "Advanced Settings", "X", ""};
        rows[2] = {"root", "cat", "Category", "X", ""};
        rows[3] = {"cat", c.key, "A value of the table", "1", c.kind};
        // `edit_value` checks the typed text against the row's kind, stores the result in the row,
        // and sends any message to the host.
        edit_value(b, rows[3], c.typed);
        EXPECT_EQ(rows[3].value, c.stored) << c.key << " " << c.typed;
        const std::vector<std::string> expected_messages =
            *c.dialog_message ? std::vector<std::string>{c.dialog_message} : std::vector<std::string>{};
        EXPECT_EQ(host.messages, expected_messages) << c.key << " " << c.typed;
        // Cleared so that the messages checked after `loadblob` come only from the setup field's
        // own check.
        host.messages.clear();

        ASSERT_TRUE(write_blob(b, rows));
        const std::string written = *read_file(b.home + "/blob.dat");
        const std::vector<std::string> lines = split_lines(written);
        // The file always has 100 lines, and row i lands on line i-1, so rows[3] is lines[2],
        // padded to 10+10+30+10+10 = 70 columns.
        ASSERT_EQ(lines.size(), 100u);
        EXPECT_EQ(lines[2], fit("cat", 10) + fit(c.key, 10) + fit("A value of the table", 30) + fit(c.stored, 10) +
                                fit(c.kind, 10));
        // Unused rows are written as 70 blanks, down to the last line.
        EXPECT_EQ(lines[99], std::string(70, ' '));
        EXPECT_EQ(loadall(b), rows) << c.key;

        ASSERT_TRUE(loadblob(b));
        EXPECT_NEAR(c.read(b), c.expected, 1e-6) << c.key << " " << c.typed;
        const std::vector<std::string> field_messages =
            *c.field_message ? std::vector<std::string>{c.field_message} : std::vector<std::string>{};
        EXPECT_EQ(host.messages, field_messages) << c.key << " " << c.typed;
    }
}

TEST(BlobRoundTrip, TheShippedTreeSurvivesTheDialogUnchanged) {
    NullHost host;
    Battle b(host);
    b.home = temp_dir("blob-shipped-roundtrip");
    const std::string shipped = zentak::testing::fixture("battles/home/blob.dat");
    ASSERT_TRUE(write_file_atomic(b.home + "/blob.dat", shipped));
    const AdvancedRows rows = loadall(b);
    ASSERT_TRUE(write_blob(b, rows));
    EXPECT_EQ(loadall(b), rows);
    // The rows the file had come back letter for letter; the rest are blank.
    const std::vector<std::string> before = split_lines(shipped), after = split_lines(*read_file(b.home + "/blob.dat"));
    // Rows are compared after trimming because the written rows are padded to fixed widths; only
    // the lines the shipped file had are checked.
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(trim(after[i]), trim(before[i])) << "row " << i + 1;
}

}  // namespace
}  // namespace zentak
