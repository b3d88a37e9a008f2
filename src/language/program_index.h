#pragma once
// What the game reads from a program's lines as a whole, worked out once for
// each version of the lines (see ProgramLines): which lines the fetch passes
// over, which use a variable in a plain "if", and on which line each label
// stands. Lines are fetched and jumped to far more often than they change.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/battle.h"

namespace zentak {

// A blank line, or a comment (first non-blank character ";").
bool skipped_line(std::string_view line);

// The line uses a variable in a plain "if" ("if ~v1 > 3"). The line is read
// as written, so only the lower-case "if" counts.
bool variable_if(std::string_view line);

class ProgramIndex {
public:
    bool skipped(size_t line) const { return line < flags_.size() && (flags_[line] & kSkipped) != 0; }
    // skipped() for a line known to be one of the lines followed (the fetch's).
    bool skipped_known(size_t line) const { return (flags_[line] & kSkipped) != 0; }
    bool variable_if(size_t line) const { return line < flags_.size() && (flags_[line] & kVariableIf) != 0; }
    // The first line (1..2000) whose trimmed text is the label followed by
    // ":", letter case aside; 0 when there is none.
    int label(std::string_view name) const;

    // Works the index out again when the lines are not the ones it holds.
    void follow(const ProgramLines& lines) {
        if (stamp_ != lines.stamp()) rebuild(lines);
    }

private:
    [[gnu::cold]] void rebuild(const ProgramLines& lines);

    int find_label(std::string_view name) const;

    static constexpr uint8_t kSkipped = 1, kVariableIf = 2;
    // The last few names jumped to, as the lines wrote them, with their
    // lines: a loop jumps to the same few labels over and over.
    struct RecentJump {
        uint8_t size = 0;  // 0: empty
        char name[23] = {};
        int line = 0;
    };
    mutable std::array<RecentJump, 4> recent_{};
    mutable uint8_t next_recent_ = 0;
    uint64_t stamp_ = 0;  // no lines have stamp 0
    std::vector<uint8_t> flags_;
    std::vector<std::pair<std::string, int>> labels_;  // by name (lower case), first line of each
};

// The index of a slot's program, kept per slot on this thread.
const ProgramIndex& program_index(const Battle& b, int slot);

// The slot's kept index as it stands, for a caller that follows the lines
// itself (a turn looks it up once and follows the lines at every line).
ProgramIndex& slot_index(int slot);

}  // namespace zentak
