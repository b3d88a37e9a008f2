/*
 * Reads, edits and applies the advanced settings file blob.dat, whose lines are fixed columns:
 * parent key, node key, caption, value and value kind. For editing, read_rows turns the text into
 * rows numbered from 1, check_value and edit_value test a typed value against its kind's range,
 * and rows_text and write_blob write the rows back. For a battle, loadblob_text takes only the
 * node key and value columns of each line and looks the key up in kBlobKeys to fill a damage table
 * entry, the queen penalty or a setup field. The per cent damset entries are divided by 100 after
 * all lines are read. blob_warning lists the table keys a file lacks.
 */
#include "config/blob.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "config/settings.h"
#include "engine/host.h"
#include "util/failure.h"
#include "util/files.h"
#include "util/numtext.h"
#include "util/text.h"

namespace zentak {

namespace {

// Where a key's value goes: one of four tables, the queen penalty, or a setup field through
// apply_field.
enum class Target { PointAward, BurnCost, Damset, FuelCost, AmmoCost, QueenPenalty, Field };

// index is the slot in the chosen table; it is 0 for QueenPenalty and Field rows, where it is not
// used, and field is read only for Target::Field.
struct BlobKey {
    const char* key;
    Target target;
    int index;                 // table index (tables only)
    SetupField field = SetupField::StartAmmo;  // Target::Field only
};

// Which key fills what. The weapon rows pair a shielded entry with an open one.
const BlobKey kBlobKeys[] = {
    // Missile 10 / 2
    {"s2", Target::PointAward, 10}, {"s3", Target::PointAward, 2},
    {"b2", Target::BurnCost, 10}, {"b3", Target::BurnCost, 2},
    {"d3", Target::Damset, 10}, {"d4", Target::Damset, 2},
    // Missile frag 11 / 3
    {"s4", Target::PointAward, 11}, {"s5", Target::PointAward, 3},
    {"b4", Target::BurnCost, 11}, {"b5", Target::BurnCost, 3},
    {"d5", Target::Damset, 11}, {"d6", Target::Damset, 3},
    // Pri Wep 1 spc 12 / 4
    {"s6", Target::PointAward, 12}, {"s7", Target::PointAward, 4},
    {"b6", Target::BurnCost, 12}, {"b7", Target::BurnCost, 4},
    {"d7", Target::Damset, 12}, {"d8", Target::Damset, 4},
    // Pri Wep 2 spc 13 / 5
    {"s8", Target::PointAward, 13}, {"s9", Target::PointAward, 5},
    {"b8", Target::BurnCost, 13}, {"b9", Target::BurnCost, 5},
    {"d9", Target::Damset, 13}, {"d10", Target::Damset, 5},
    // Pri Wep 3 spc 14 / 6
    {"s10", Target::PointAward, 14}, {"s11", Target::PointAward, 6},
    {"b10", Target::BurnCost, 14}, {"b11", Target::BurnCost, 6},
    {"d11", Target::Damset, 14}, {"d12", Target::Damset, 6},
    // Pri Wep 4 spc 16 / 15
    {"s12", Target::PointAward, 16}, {"s13", Target::PointAward, 15},
    {"b12", Target::BurnCost, 16}, {"b13", Target::BurnCost, 15},
    {"d13", Target::Damset, 16}, {"d14", Target::Damset, 15},
    // Pri Wep 5 spc 18 / 17
    {"s14", Target::PointAward, 18}, {"s15", Target::PointAward, 17},
    {"b14", Target::BurnCost, 18}, {"b15", Target::BurnCost, 17},
    {"d15", Target::Damset, 18}, {"d16", Target::Damset, 17},
    // Single entries.
    {"b16", Target::BurnCost, 1}, {"d17", Target::Damset, 1},
    {"b17", Target::BurnCost, 7}, {"d18", Target::Damset, 7},
    {"s16", Target::PointAward, 8}, {"b18", Target::BurnCost, 8}, {"d19", Target::Damset, 8},
    {"b19", Target::BurnCost, 9}, {"d20", Target::Damset, 9},
    {"s17", Target::PointAward, 20}, {"b20", Target::BurnCost, 20},
    {"s20", Target::PointAward, 21}, {"b21", Target::BurnCost, 21}, {"d21", Target::Damset, 21},
    {"s21", Target::PointAward, 22}, {"b22", Target::BurnCost, 22}, {"d22", Target::Damset, 22},
    {"s22", Target::PointAward, 23}, {"b23", Target::BurnCost, 23}, {"d23", Target::Damset, 23},
    {"s23", Target::PointAward, 24}, {"b24", Target::BurnCost, 24}, {"d24", Target::Damset, 24},
    {"b25", Target::BurnCost, 25},
    // Costs.
    {"f3", Target::FuelCost, 1}, {"f4", Target::FuelCost, 2}, {"f8", Target::FuelCost, 6},
    {"f9", Target::FuelCost, 5},
    {"a3", Target::AmmoCost, 1}, {"a4", Target::AmmoCost, 2}, {"a5", Target::AmmoCost, 3},
    {"a8", Target::AmmoCost, 6}, {"a9", Target::AmmoCost, 5},
    {"s19", Target::QueenPenalty, 0},
    // Setup fields.
    {"m2", Target::Field, 0, SetupField::ClickLimit},
    {"m3", Target::Field, 0, SetupField::BattleCount},
    {"m4", Target::Field, 0, SetupField::Overheat},
    {"s18", Target::Field, 0, SetupField::NodePoints},
    {"d2", Target::Field, 0, SetupField::MaxDamage},
    {"f2", Target::Field, 0, SetupField::StartFuel},
    {"a2", Target::Field, 0, SetupField::StartAmmo},
    {"f6", Target::Field, 0, SetupField::NodeFuel},
    {"a6", Target::Field, 0, SetupField::NodeAmmo},
    {"f7", Target::Field, 0, SetupField::FlagFuel},
    {"a7", Target::Field, 0, SetupField::FlagAmmo},
};

// damset entries the file holds in per cent.
const int kPercentEntries[] = {1, 2, 3, 7, 10, 11, 21, 22, 23, 24};

// A value kind named in a row's last column: min and max are inclusive bounds, label_suffix is
// added to the caption, message is shown when a value is rejected, and replacement is what is
// stored instead.
struct KindRule {
    const char* kind;
    double min, max;
    const char* label_suffix;
    const char* message;
    const char* replacement;
};
// Only these three kinds are checked; a row of any other kind takes any text.
const KindRule kKindRules[] = {
    {"int0", -32767, 32767, " (32767 max)", "This number cannot be below -32767 or above 32767.", "0"},
    {"int1", 1, 32767, " (1 - 32767)", "This number cannot be below 1 or above 32767.", "1"},
    {"pcnt", 0, 100, " (0 - 100)", "This number cannot be below 0 or above 100.", "100"},
};

// Exact, case-sensitive match on the kind text; nullptr when no rule has that name.
const KindRule* kind_rule(const std::string& kind) {
    for (const KindRule& r : kKindRules)
        if (kind == r.kind) return &r;
    return nullptr;
}

}  // namespace

// Columns counted from 1: characters 1–10, 11–20, 21–50, 51–60 and 61–70, each trimmed.
AdvancedSetting parse_row(const std::string& line) {
    return {trim(mid(line, 1, 10)), trim(mid(line, 11, 10)), trim(mid(line, 21, 30)), trim(mid(line, 51, 10)),
            trim(mid(line, 61, 10))};
}

// Uses the same widths parse_row reads, 10+10+30+10+10, so a row written here parses back into the
// same fields.
std::string row_text(const AdvancedSetting& row) {
    return fit(row.parent_key, 10) + fit(row.node_key, 10) + fit(row.caption, 30) + fit(row.value, 10) +
           fit(row.value_kind, 10);
}

// Line i goes to rows[i + 1], so slot 0 stays default; lines past kBlobRows are dropped, and rows
// with no line stay default.
AdvancedRows read_rows(const std::string& text) {
    AdvancedRows rows{};
    std::vector<std::string> lines = split_lines(text);
    for (size_t i = 0; i < lines.size() && i < static_cast<size_t>(kBlobRows); ++i) rows[i + 1] = parse_row(lines[i]);
    return rows;
}

// Always writes kBlobRows lines, each ending in CRLF, empty rows included.
std::string rows_text(const AdvancedRows& rows) {
    std::string out;
    for (int i = 1; i <= kBlobRows; ++i) {
        out += row_text(rows[static_cast<size_t>(i)]);
        out += CRLF;
    }
    return out;
}

// An unreadable file gives rows parsed from empty text, all default, with no error.
AdvancedRows loadall(Battle& b) {
    auto text = read_file(resolve_path(b.home, kBlobFile), kMaxSettingsBytes);
    return read_rows(text ? *text : std::string());
}

bool write_blob(Battle& b, const AdvancedRows& rows) {
    return write_file_atomic(resolve_path(b.home, kBlobFile), rows_text(rows));
}

// Copies only the value column, keeping keys, captions and kinds; with no defaults file it returns
// false and the rows are left unchanged.
bool restore_defaults(Battle& b, AdvancedRows& rows) {
    auto text = read_file(resolve_path(b.home, kDefaultsFile), kMaxSettingsBytes);
    if (!text) return false;
    AdvancedRows defaults = read_rows(*text);
    for (int i = 1; i <= kBlobRows; ++i) rows[static_cast<size_t>(i)].value = defaults[static_cast<size_t>(i)].value;
    return true;
}

// A value of "X" gives the caption with no value and the flag set. A kind with no rule gives no
// caption, the value and the flag set. A known kind gives the caption plus its range suffix, the
// value and the flag clear.
RowView select_row(const AdvancedSetting& row) {
    if (row.value == "X") return {row.caption, "", true};
    const KindRule* r = kind_rule(row.value_kind);
    if (!r) return {"", row.value, true};
    return {row.caption + r->label_suffix, row.value, false};
}

// A value counts as failed when lead_num does not complete inside run_step or falls outside the
// range. For example, kind "pcnt" with "150" is rejected, and "100" is stored together with the
// message.
ValueCheck check_value(const std::string& value_kind, const std::string& text) {
    const KindRule* r = kind_rule(value_kind);
    if (!r) return {true, "", trim(text)};
    double v = 0;
    bool ok = run_step([&] { v = lead_num(text); });
    if (ok && v >= r->min && v <= r->max) return {true, "", trim(text)};
    return {false, r->message, r->replacement};
}

// Always stores something: the trimmed text when it is accepted, otherwise the kind's replacement
// after the message goes to the host.
void edit_value(Battle& b, AdvancedSetting& row, const std::string& text) {
    ValueCheck c = check_value(row.value_kind, text);
    if (!c.accepted) b.host->message(c.message);
    row.value = c.stored;
}

// The table's rows by key text, in table order for a key named twice:
// blob.dat is read at every battle start (every round of a match).
const std::vector<const BlobKey*>& rows_of_key(std::string_view key) {
    // Built once on the first call; std::less<> lets find take a string_view without making a
    // string.
    static const auto by_key = [] {
        std::map<std::string, std::vector<const BlobKey*>, std::less<>> m;
        for (const BlobKey& k : kBlobKeys) m[k.key].push_back(&k);
        return m;
    }();
    // Unknown keys get a reference to this empty vector, which stays valid after the function
    // returns.
    static const std::vector<const BlobKey*> none;
    const auto it = by_key.find(key);
    return it == by_key.end() ? none : it->second;
}

// Lines are applied in file order, so when a key appears on several lines the last one wins; lines
// whose key is not in the table are skipped.
void loadblob_text(Battle& b, const std::string& text) {
    DamageTable& t = b.tables;
    for (const std::string& line : split_lines(text)) {
        const std::string key = trim(mid(line, 11, 10));
        const std::vector<const BlobKey*>& rows = rows_of_key(key);
        if (rows.empty()) continue;
        const std::string value = trim(mid(line, 51, 10));
        for (const BlobKey* row : rows) {
            const BlobKey& k = *row;
            const size_t i = static_cast<size_t>(k.index);
            // A value that does not fit its table leaves the entry as it was.
            run_step([&] {
                switch (k.target) {
                    case Target::PointAward: t.point_award[i] = to_int16(lead_num(value)); break;
                    case Target::BurnCost: t.burn_cost[i] = to_int16(lead_num(value)); break;
                    case Target::FuelCost: t.fuel_cost[i] = to_int16(lead_num(value)); break;
                    case Target::AmmoCost: t.ammo_cost[i] = to_int16(lead_num(value)); break;
                    // damset takes the double as a float, with no 16-bit range check.
                    case Target::Damset: t.damset[i] = static_cast<float>(lead_num(value)); break;
                    case Target::QueenPenalty: b.queen_penalty = to_int16(lead_num(value)); break;
                    case Target::Field: apply_field(b, k.field, value); break;
                }
            });
        }
    }
    // Runs once after all lines, for each listed index whether or not its key appeared; for
    // example, d3 = 50 puts 50 in damset[10], which becomes 0.5.
    for (int i : kPercentEntries) t.damset[static_cast<size_t>(i)] /= 100.0f;
}

// Only the key column counts: a key with an empty value is present. Missing keys come back in
// table order.
std::vector<std::string> missing_blob_keys(const std::string& text) {
    std::vector<std::string> present;
    for (const std::string& line : split_lines(text)) present.push_back(trim(mid(line, 11, 10)));
    std::vector<std::string> missing;
    for (const BlobKey& k : kBlobKeys)
        if (std::find(present.begin(), present.end(), k.key) == present.end()) missing.push_back(k.key);
    return missing;
}

// Fails only when the file cannot be read; its contents are never rejected.
bool loadblob(Battle& b) {
    auto text = read_file(resolve_path(b.home, kBlobFile), kMaxSettingsBytes);
    if (!text) return false;
    loadblob_text(b, *text);
    return true;
}

// Returns an empty string when the file cannot be read or lacks no key; otherwise, for example,
// "…/blob.dat lacks the keys m2, f3; …".
std::string blob_warning(const std::string& home) {
    const std::string path = resolve_path(home, "blob.dat");
    const auto text = read_file(path, kMaxSettingsBytes);
    if (!text) return {};
    std::string keys;
    for (const std::string& k : missing_blob_keys(*text)) keys += (keys.empty() ? "" : ", ") + k;
    if (keys.empty()) return {};
    return path + " lacks the keys " + keys + "; those costs, damages and fields stay 0 or as they were";
}

}  // namespace zentak
