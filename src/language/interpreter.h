#pragma once
// Performs one prepared line (b.cur_line) of the running unit.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/battle.h"

namespace zentak {

void do_action(Battle& b);

// What the error classes look for in a line.
struct LineMarks {
    bool colon = false, has_if = false, then = false, iff_code = false, end_if = false;
};

// What the command chain and the error classes need of one line text
// (trimmed, lower case), found once and used while the same text comes round
// again. A line's text decides which rows of the chain it matches, whether
// it holds "password" and its marks; what the rows then do depends on the
// unit and is done afresh every time.
struct LineFacts {
    std::string text;                                   // the text these facts are of
    const std::vector<uint8_t>* candidates = nullptr;   // rows worth testing; null until found
    std::vector<uint8_t> matched;                       // rows the text matches, in chain order
    bool password = false;                              // holds "password"
    LineMarks marks;
    // Facts of the text the line last became in a later pass (a "then" part,
    // the "assign" line of math): the same line usually becomes the same text.
    std::unique_ptr<LineFacts> next;
};

// Finds the facts of `text` (trimmed, lower case) into f.
void find_line_facts(std::string_view text, LineFacts& f);

// do_action for a line whose facts line preparation holds: `facts` are of
// b.cur_line as it stands.
void do_action(Battle& b, LineFacts& facts);

}  // namespace zentak
