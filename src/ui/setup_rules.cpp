/*
 * Applies the battle setup screen's rules to a Battle without touching widgets. The battle list is
 * a fixed array of kMaxUnits paths filled from the front, with `unit_count` as the number of
 * filled slots. Slot k (1-based) lives at index k - 1, and the view lines and lamps use the same
 * numbering. Changes to the list set `redo`. Renaming and file reading report failure through
 * return values instead of throwing.
 */
#include "ui/setup_rules.h"

#include <algorithm>
#include <filesystem>

#include "util/files.h"
#include "util/numtext.h"
#include "util/text.h"

namespace zentak::ui {

namespace fs = std::filesystem;

// `redo` is set even when the list is full and nothing is added. Example: with unit_count 2 the
// count becomes 3, and the trimmed path goes to battle_list[2], shown as entry 3.
bool add_to_battle_list(Battle& b, const std::string& path) {
    b.redo = true;
    if (b.unit_count >= kMaxUnits) return false;
    b.unit_count = static_cast<int16_t>(b.unit_count + 1);
    b.battle_list[static_cast<size_t>(b.unit_count - 1)] = trim(path);
    return true;
}

// Every slot is emptied, not just the first unit_count, so no old path stays behind the count.
void clear_battle_list(Battle& b) {
    b.redo = true;
    for (std::string& e : b.battle_list) e.clear();
    b.unit_count = 0;
}

// Numbers below 10 get two blanks so the paths line up: k = 3 gives "3  path", k = 10 gives "10
// path".
std::string battle_list_line(int k, const std::string& path) {
    return std::to_string(k) + (k < 10 ? "  " : " ") + path;
}

Lamp lamp_state(const Battle& b, int k) {
    // The marked slot wins over On and Off, so a marked empty slot still shows as Marked.
    if (k == marked_slot(b)) return Lamp::Marked;
    return k <= b.unit_count ? Lamp::On : Lamp::Off;
}

// Off and any other value fall through to 80.
int lamp_resource(Lamp lamp) {
    switch (lamp) {
        case Lamp::On: return 81;
        case Lamp::Marked: return 83;
        default: return 80;
    }
}

// Out-of-range input is pulled into range: 0 marks unit 1, and 15 marks unit kMaxUnits. The result
// is stored as text in the settings.
void mark_unit(Battle& b, int k) { b.settings.marked_unit = std::to_string(std::clamp(k, 1, kMaxUnits)); }

std::string rename_prompt(const std::string& name) { return "Rename " + name + " as:"; }


// Checks run in order: an empty answer returns Nothing with no message, then the ".ai" test
// (anywhere in the lower-cased name), then the plain-name test, then the clash test. Only after
// all of these is the rename tried.
RenameResult rename_ai_file(const std::string& folder, const std::string& name, const std::string& answer) {
    const std::string to = trim(answer);
    if (to.empty()) return {};
    if (!contains(lower(to), ".ai")) return {RenameOutcome::Refused, kRenameNeedsAi};
    if (!is_plain_file_name(to)) return {RenameOutcome::Refused, kRenameNotPlain};
    const std::string from_path = resolve_path(folder, trim(name));
    const fs::path to_path = fs::path(folder) / to;
    std::error_code ec;
    // An existing target is refused unless it is the same file as the source, as with a name that
    // differs only in case on a file system that ignores case.
    if (fs::exists(to_path, ec) && !fs::equivalent(to_path, from_path, ec))
        return {RenameOutcome::Refused, kRenameExists};
    fs::rename(from_path, to_path, ec);
    if (ec) return {RenameOutcome::Refused, kRenameFailed};
    return {RenameOutcome::Renamed, ""};
}

// The entry is appended to map_path as is; no separator is added between them.
void choose_map(Battle& b, const std::string& entry) { b.settings.map_file = b.map_path + trim(entry); }

void browse_map(Battle& b, const std::string& chosen) {
    // A cancelled or blank choice falls back to DEFAULT.DAT in the program folder.
    b.settings.map_file = trim(chosen).empty() ? b.home + "/DEFAULT.DAT" : trim(chosen);
}

std::vector<std::string> background_titles(const std::string& home) {
    std::vector<std::string> titles;
    // A missing or unreadable bfield.dat gives an empty list; reading stops at kMaxSettingsBytes.
    auto text = read_file(resolve_path(home, "bfield.dat"), kMaxSettingsBytes);
    if (!text) return titles;
    for (const std::string& line : split_lines(*text)) {
        // Only the first 25 characters of each line count; lines that are blank after trimming are
        // skipped.
        std::string t = trim(left(line, 25));
        if (!t.empty()) titles.push_back(t);
    }
    return titles;
}

}  // namespace zentak::ui
