#pragma once
// The advanced settings: blob.dat (current values) and defaults.dat (the
// factory values), rows of five fixed-width columns, 70 characters a row.
#include <array>
#include <string>
#include <vector>

#include "engine/battle.h"

namespace zentak {

inline constexpr const char* kBlobFile = "blob.dat";
inline constexpr const char* kDefaultsFile = "defaults.dat";
inline constexpr int kBlobRows = 100;

struct AdvancedSetting {
    std::string parent_key;  // columns 1..10
    std::string node_key;    // 11..20
    std::string caption;     // 21..50
    std::string value;       // 51..60 ("X" for a grouping row)
    std::string value_kind;  // 61..70: "int0", "int1", "pcnt" or empty (read-only)
    bool operator==(const AdvancedSetting&) const = default;
};

// Rows 1..100 of the dialog (index 0 unused); missing rows are empty.
using AdvancedRows = std::array<AdvancedSetting, kBlobRows + 1>;

// One row from a line: each column read back trimmed.
AdvancedSetting parse_row(const std::string& line);
// The 70-character line of a row: fields left-aligned in 10, 10, 30, 10, 10.
std::string row_text(const AdvancedSetting& row);
// Up to 100 rows of a file's text.
AdvancedRows read_rows(const std::string& text);
// All 100 rows as the dialog writes them on closing.
std::string rows_text(const AdvancedRows& rows);
// Reads blob.dat of the program folder into rows; empty rows when missing.
AdvancedRows loadall(Battle& b);
// Writes the rows to blob.dat (replacing it); false on failure.
bool write_blob(Battle& b, const AdvancedRows& rows);
// "&Restore defaults": the value column of defaults.dat row by row; keys,
// captions and kinds stay. False when defaults.dat cannot be read.
bool restore_defaults(Battle& b, AdvancedRows& rows);

// The value box of the dialog: what the label shows for a row ("" and a
// locked box for grouping and read-only rows).
struct RowView {
    std::string label;
    std::string value;
    bool locked = false;
};
RowView select_row(const AdvancedSetting& row);

// Each change of the value box: an accepted text is stored trimmed as the
// row's value; a rejected one shows its message and the box is set to the
// replacement, which is then stored.
struct ValueCheck {
    bool accepted = true;
    std::string message;
    std::string stored;  // what the row's value becomes
};
ValueCheck check_value(const std::string& value_kind, const std::string& text);
// Runs the check on a row, storing the result and showing any message.
void edit_value(Battle& b, AdvancedSetting& row, const std::string& text);

// `loadblob` over a text: fills the tables, the queen penalty and the setup
// fields (through their checks), then turns the per-cent entries of damset
// into fractions.
void loadblob_text(Battle& b, const std::string& text);
// The keys `loadblob_text` looks for that `text` does not hold, in table
// order: a blob.dat that is empty or junk would otherwise give all-zero
// damage tables without a word.
std::vector<std::string> missing_blob_keys(const std::string& text);
// The warning for a blob.dat of `home` that is there but lacks keys
// (naming them); "" when it holds every key or cannot be read (start-up
// names a missing file itself). The game shows it, zentak-cli prints it.
std::string blob_warning(const std::string& home);
// `loadblob` from blob.dat of the program folder. False when the file cannot
// be read: the tables and fields are then left as they were.
bool loadblob(Battle& b);

}  // namespace zentak
