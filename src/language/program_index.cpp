/*
 * Indexes one unit's program lines for the interpreter: each line gets flags for being skipped or
 * being an "if" on a variable, and label lines go into a name-sorted table for jumps. rebuild
 * fills both from the lines and records their stamp. label answers a jump from a small ring of
 * recent names before searching the table. Each thread keeps one index per unit slot, and
 * program_index passes the slot's lines to follow before returning that index.
 */
#include "language/program_index.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "language/line_text.h"

namespace zentak {

// True for an empty or all-blank line, or one whose first non-blank character is ';'.
bool skipped_line(std::string_view line) {
    for (char c : line) {
        if (c == ' ') continue;
        return c == ';';
    }
    return true;
}

// Checks every "~" or "#", not just the first: true when any stands right after "if ", as in "if
// ~x".
bool variable_if(std::string_view line) {
    for (size_t at = line_text::find_variable_mark(line); at != std::string_view::npos;
         at = line_text::find_variable_mark(line, at + 1))
        if (at >= 3 && line.substr(at - 3, 3) == "if ") return true;
    return false;
}

int ProgramIndex::label(std::string_view name) const {
    for (const RecentJump& r : recent_)
        if (r.size != 0 && r.size == name.size() && std::memcmp(r.name, name.data(), name.size()) == 0) return r.line;
    const int line = find_label(name);
    // Empty names and names longer than an entry's buffer are never cached and are searched every
    // time.
    if (!name.empty() && name.size() <= sizeof(RecentJump::name)) {
        // Once the ring is full, the oldest entry is overwritten.
        RecentJump& r = recent_[next_recent_++ % recent_.size()];
        r.size = static_cast<uint8_t>(name.size());
        std::memcpy(r.name, name.data(), name.size());
        r.line = line;
    }
    return line;
}

int ProgramIndex::find_label(std::string_view name) const {
    thread_local std::string key;  // kept: a jump allocates nothing
    key.assign(name);
    lower_in_place(key);
    const auto it = std::lower_bound(labels_.begin(), labels_.end(), key,
                                     [](const auto& entry, const std::string& k) { return entry.first < k; });
    // 0 when no label has that name.
    return it != labels_.end() && it->first == key ? it->second : 0;
}

void ProgramIndex::rebuild(const ProgramLines& lines) {
    stamp_ = lines.stamp();
    // Cached jumps belong to the old lines, so the ring is emptied.
    recent_ = {};
    flags_.assign(lines.size(), 0);
    labels_.clear();
    const size_t last_label_line = lines.empty() ? 0 : std::min<size_t>(2000, lines.size() - 1);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty()) {
            // Most of a program's 2,003 lines: passed over, nothing else.
            flags_[i] = kSkipped;
            continue;
        }
        if (skipped_line(line)) flags_[i] |= kSkipped;
        if (zentak::variable_if(line)) flags_[i] |= kVariableIf;
        if (i < 1 || i > last_label_line) continue;
        const std::string_view t = trim_view(line);
        if (t.empty() || t.back() != ':') continue;
        // The name is the trimmed text before the final colon, in lower case: "  Loop:" gives
        // "loop".
        labels_.emplace_back(lower(t.substr(0, t.size() - 1)), static_cast<int>(i));
    }
    // By name, and for a name that stands on several lines the first line.
    std::stable_sort(labels_.begin(), labels_.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    labels_.erase(std::unique(labels_.begin(), labels_.end(),
                              [](const auto& x, const auto& y) { return x.first == y.first; }),
                  labels_.end());
}

ProgramIndex& slot_index(int slot) {
    thread_local std::array<ProgramIndex, kMaxUnits + 1> kept;
    // Any slot outside 1..kMaxUnits shares entry 0.
    return kept[slot >= 1 && slot <= kMaxUnits ? static_cast<size_t>(slot) : 0];
}

const ProgramIndex& program_index(const Battle& b, int slot) {
    const size_t s = slot >= 1 && slot <= kMaxUnits ? static_cast<size_t>(slot) : 0;
    ProgramIndex& index = slot_index(slot);
    index.follow(b.programs[s].code_lines);
    return index;
}

}  // namespace zentak
