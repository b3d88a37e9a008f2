#pragma once
// Performs one prepared line (b.cur_line) of the running unit.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/battle.h"

namespace zentak {

void do_action(Battle& b);

// What the command chain and the error classes need of one line text
// (trimmed, lower case), found once and used while the same text comes round
// again. A line's text decides which rows of the chain it matches, whether
// it holds "password" and its error class; what the rows then do depends on the
// unit and is done afresh every time.
struct LineFacts {
    std::string text;                                   // the text these facts are of
    bool found = false;                                 // false until found for a text
    std::vector<uint8_t> matched;                       // rows the text matches, in chain order
    bool password = false;                              // holds "password"
    int8_t scan_command = -1;                           // the scan command it names (scan_command_of)
    bool weapon = false;                                // a weapon's line
    bool trimmed = false;                               // the text has no blank at either end
    // The error class the text itself gives (an empty line, a label, "end
    // if", an "if" with or without "then"), -1 when it gives none; and
    // whether "iff code" or "end if" make it class 1 after all.
    int8_t text_class = -1;
    bool class_one_last = false;
    // The facts depend only on the first `fixed_prefix` characters and on
    // what the rest holds of letters, blanks and colons (the texts the chain
    // and the error classes look for anywhere are made of those).
    uint32_t fixed_prefix = 0;
    // When the text ends in a word of digits, points and signs after a
    // long enough prefix: where that word starts (0 otherwise). A text that
    // differs only in that word has the same facts ("assign v1 57").
    uint32_t number_from = 0;
    // Facts of the text the line last became in a later pass (a "then" part,
    // the "assign" line of math): the same line usually becomes the same text.
    std::unique_ptr<LineFacts> next;
    // `next` are the facts of exactly the "then" part this text runs, and
    // keep that part as their text (linked by run_passes for facts of
    // exactly one running text; cleared whenever either is found anew).
    bool next_is_then = false;
    // For facts of exactly one text (LineState::exact) that is an "if
    // value" line: its comparison, a matter of its text alone (-1 not yet
    // made, 0 no "then" part runs, 1 the part from `then_from` runs).
    int8_t if_value = -1;
    uint32_t then_from = 0;
};

// Finds the facts of `text` (trimmed, lower case) into f.
void find_line_facts(std::string_view text, LineFacts& f);

// The facts of `text`: f itself when they hold for it, found anew otherwise.
LineFacts& facts_for_text(LineFacts& f, const std::string& text);

// A value that cannot change a line's facts wherever it stands: not empty,
// only digits, points and signs. (A table: every value of every line with
// variables is asked.)
inline bool plain_number_text(std::string_view v) {
    static constexpr std::array<bool, 256> kNumberChars = [] {
        std::array<bool, 256> t{};
        for (char c = '0'; c <= '9'; ++c) t[static_cast<unsigned char>(c)] = true;
        t['.'] = t['-'] = t['+'] = true;
        return t;
    }();
    if (v.empty()) return false;
    for (const char c : v)
        if (!kNumberChars[static_cast<unsigned char>(c)]) return false;
    return true;
}

class ProgramIndex;

// A word of a line whose variables are read only when it runs: fixed text
// (lower case), or the value of the line's variable number `piece`.
struct PlannedWord {
    std::string text;
    int piece = -1;
};

// A line with variables worked out once for the times every value is a
// plain number: its words are then known but for the values, so "math" and
// "if value" lines run from their words, without the line being put
// together and read again.
struct LinePlan {
    enum class Kind : uint8_t { None, Math, Cmath, IfValue };
    Kind kind = Kind::None;
    std::vector<PlannedWord> words;  // the words of the final text
    // The final text as fixed stretches around the values: stretch k, value
    // k, ..., the last stretch (one more stretch than values).
    std::vector<std::string> stretches;
    // math and cmath: the "assign" line it turns into, up to the result, and its facts
    std::string assign_head;
    LineFacts assign_facts;
    // if value: the comparison, and the "then" part with its facts
    uint8_t compare = 0;
    std::string then_text;
    LineFacts then_facts;
};

// Works out the plan of a line whose final text, every value a plain
// number, has `facts` and `words`; Kind::None when it has none.
void plan_line(const LineFacts& facts, std::vector<PlannedWord> words, LinePlan& plan);

// The final text of a planned line with these values (its words joined by
// single blanks, as they were cut).
void join_planned_words(const LinePlan& plan, const std::vector<std::string>& values, std::string& out);

// A unit whose lines the watch or the debug display may read: in debug
// mode, or the marked unit of a battle with the debug display.
inline bool unit_watched(const Battle& b) {
    return b.units[static_cast<size_t>(b.cur_unit)].debug_on != 0 ||
           (b.settings.debug_marked && b.cur_unit == marked_slot(b));
}

// The two below run a line the turn has just fetched: the turn has checked
// that the unit is alive and below its maximum damage, cur_unit is a slot
// and the line pointer stands on a line (below kMaxLines), and nothing
// since (fetching, preparing, reading variables) changes any of that. So
// they start the line without checking it again.

// do_action for a planned line, given its variables' values (each a plain
// number); `facts` are the line's facts for such values. For a unit that is
// neither in debug mode nor the marked unit of a battle with the debug
// display: the line is put together whenever anything could read it.
// Returns true when the line ended without anything reading its text (an
// "if value" that did not hold): cur_line does not hold it, and the caller
// puts it together (join_planned_words) if it is read before the next line
// replaces it.
bool do_planned(Battle& b, LinePlan& plan, const std::vector<std::string>& values, LineFacts& facts,
                ProgramIndex* index);

// do_action for a line whose facts line preparation holds: `facts` are of
// the running line's text as it stands (line_now). `index` is the running
// slot's program index when the caller has it at hand (null: looked up).
void do_action(Battle& b, LineFacts& facts, ProgramIndex* index = nullptr);

}  // namespace zentak
