#include "language/read_code.h"

#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

#include "actions/projectiles.h"
#include "engine/host.h"
#include "engine/services.h"
#include "language/interpreter.h"
#include "language/line_text.h"
#include "language/program_index.h"
#include "language/variables.h"
#include "util/failure.h"
#include "util/numtext.h"
#include "util/text.h"

namespace zentak {

namespace {

constexpr int kMaxBlocks = 50;
constexpr int kMaxWords = 100;

// Scratch texts of this thread, kept so that preparing a line allocates
// nothing once they have grown. `text` is the line being prepared; the
// failure path reports how far it got.
struct Scratch {
    std::string text, work, word, value;
    std::vector<std::string> values;  // of a pieced line's variables
    // The text prepared so far, for the failure path: `text`, or the kept
    // text of a line used again without a copy.
    const std::string* prepared = &text;
    // A planned line whose text nothing read (an "if value" that did not
    // hold): cur_line gets it from the plan and `values` only if it is read
    // before the next line replaces it (see join_unjoined).
    const LinePlan* unjoined = nullptr;
};
Scratch& scratch() {
    thread_local Scratch s;
    return s;
}

// cur_line given the text of a planned line that left it unjoined.
void join_unjoined(Battle& b, Scratch& s) {
    if (!s.unjoined) return;
    join_planned_words(*s.unjoined, s.values, b.cur_line);
    s.unjoined = nullptr;
}

using line_text::has_nocase;
using line_text::same_nocase;
using line_text::starts_nocase;
using line_text::trim_view;

// Tabs become blanks (when asked) and every run of blanks one blank.
void fold_blanks(const std::string& in, std::string& out, bool tabs) {
    out.resize(in.size());
    // Plain pointers: writes through a char pointer could alias the strings'
    // own fields, which would make the compiler reload them for every char.
    const char* p = in.data();
    const char* const end = p + in.size();
    char* const begin = out.data();
    char* o = begin;
    char prev = '\0';
    while (p != end) {
        char c = *p++;
        if (tabs && c == '\t') c = ' ';
        if (c == ' ' && prev == ' ') continue;
        *o++ = c;
        prev = c;
    }
    out.resize(static_cast<size_t>(o - begin));
}

void empty_blocks(UnitProgram& p) {
    for (int i = 1; i <= kMaxBlocks; ++i) p.if_stack[static_cast<size_t>(i)].clear();
    p.if_depth = 0;
}

// What a line did to the open blocks.
enum class BlockStep {
    Kept,       // nothing (it may have joined the innermost block's text)
    Opened,     // it opened a block
    ClosedOne,  // "end if" closed the innermost block
    ClosedAll,  // a label closed every block
};

// Labels close every open block; "end if" closes one; a line ending with
// "then" opens one; a line inside blocks carries the innermost block's text.
BlockStep blocks(Battle& b, std::string& t) {
    UnitProgram& p = b.program();
    if (t.find(':') != std::string::npos) {
        if (p.if_depth == 0) return BlockStep::Kept;
        empty_blocks(p);
        return BlockStep::ClosedAll;
    }
    BlockStep step = BlockStep::Kept;
    std::string_view tv = trim_view(t);
    if (same_nocase(tv, "end if") || same_nocase(tv, "endif")) {
        b.line_recognized = 1;
        if (p.if_depth < 1 || p.if_depth > kMaxBlocks) throw StepFailure("end if without a block");
        p.if_stack[static_cast<size_t>(p.if_depth)].clear();
        --p.if_depth;
        step = BlockStep::ClosedOne;
    }
    if (p.if_depth > 0 && p.if_depth <= kMaxBlocks) {
        // Both texts are folded already, so only the seam can hold two
        // blanks; joining them with one keeps the whole line folded.
        const std::string& top = p.if_stack[static_cast<size_t>(p.if_depth)];
        const bool top_blank = !top.empty() && top.back() == ' ';
        const bool line_blank = !t.empty() && t.front() == ' ';
        if (top_blank && line_blank) t.erase(0, 1);
        if (!top_blank && !line_blank) t.insert(0, 1, ' ');
        t.insert(0, top);
    }
    tv = trim_view(t);
    if (tv.size() > 4 && same_nocase(tv.substr(tv.size() - 4), "then")) {
        if (p.if_depth >= kMaxBlocks) throw StepFailure("more than 50 blocks");
        ++p.if_depth;
        p.if_stack[static_cast<size_t>(p.if_depth)] = t;
        if (step == BlockStep::Kept) step = BlockStep::Opened;
    }
    return step;
}

// In "math" and "cmath" lines every operator gets a blank before it, so that
// "2+3" becomes "2 +3" (the player writes the blank after it).
// Returns true when it inserted anything.
bool space_operators(std::string& t, std::string& work) {
    if (!has_nocase(t, "math")) return false;
    work.clear();
    for (char c : t) {
        switch (c) {
            case '#': case '~': case '^': case '(': case ')': case '*': case '+': case '-': case '/':
                work.push_back(' ');
                break;
            default:
                break;
        }
        work.push_back(c);
    }
    const bool spaced = work.size() != t.size();
    t.swap(work);
    return spaced;
}

// Replaces every word that names a variable by its value; the words are
// joined again, each after one blank.
void substitute(Battle& b, std::string& t, Scratch& s) {
    if (line_text::find_variable_mark(t) == std::string_view::npos) return;
    t.push_back(' ');
    // The words joined again, each after one blank, are a blank and the line
    // itself: so only the replaced words are put in anew, and the stretches
    // of plain words between them are copied whole.
    std::string& out = s.work;
    out.assign(1, ' ');
    size_t copied = 0;  // t is in out up to here
    int count = 0;
    size_t pos = 0;
    for (;;) {
        const size_t blank = t.find(' ', pos);
        if (blank == std::string::npos) break;
        const std::string_view word(t.data() + pos, blank - pos);
        const size_t word_at = pos;
        pos = blank + 1;
        // The words are not kept one by one (nothing reads them once the
        // line is joined again); only their number is limited.
        if (++count > kMaxWords) throw StepFailure("more than 100 words");
        if (!word.empty() && (word[0] == '~' || word[0] == '#')) {
            s.word.assign(word);
            const auto& lt = line_text::lower_table();
            for (char& c : s.word) c = line_text::lower_fast(lt, c);
            s.value.clear();
            if (append_variable(b, s.word, s.value)) {
                out.append(t, copied, word_at - copied);
                out += s.value;
                copied = blank;
            }
        }
    }
    out.append(t, copied, t.size() - 1 - copied);  // all but the blank added above
    t.swap(out);
}

// "name", "author" and "queen" lines, read from the prepared text.
void declarations(Battle& b, const std::string& t) {
    const std::string_view tv = trim_view(t);
    if (tv.empty()) return;
    const char first = line_text::lower_fast(line_text::lower_table(), tv[0]);
    if (first != 'n' && first != 'a' && first != 'q') return;
    UnitState& u = b.unit();
    if (starts_nocase(tv, "name")) {
        char slot[16];
        std::snprintf(slot, sizeof slot, "#%02d ", b.cur_unit);
        u.unit_name = slot + mid(t, 6, 10);
        b.line_recognized = 1;
    } else if (starts_nocase(tv, "author")) {
        u.author = mid(t, 8, 30);
        b.line_recognized = 1;
    } else if (same_nocase(tv, "queen")) {
        b.line_recognized = 1;
        if (u.is_queen == 0) log_event(b, b.cur_unit, " has mutated into a Queen Vorkin. ");
        u.is_queen = -1;
        if (b.cell_w != 0 && b.cell_h != 0)
            savemove(b, "C", b.cur_unit - 1, "Q", to_int16(static_cast<double>(u.pos_x) / b.cell_w),
                     to_int16(static_cast<double>(u.pos_y) / b.cell_h));
    }
}

enum class Fetched { Line, Idle };

// A prepared line (trimmed, lower case) that "name", "author" or "queen"
// acts on, read as `declarations` reads it.
bool might_declare(const std::string& final_text) {
    return final_text.starts_with("name") || final_text.starts_with("author") || final_text == "queen";
}

// Finds the next line that is neither blank nor a comment (`fetched` points to
// it; the caller copies it into cur_line when the line is prepared afresh).
// A program with no such line leaves the unit idle for the turn.
Fetched fetch(Battle& b, UnitProgram& p, ProgramIndex& index, const std::string*& fetched) {
    b.line_recognized = 0;
    const int last = static_cast<int>(p.code_lines.size()) - 1;  // 2002
    if (last < 2) return Fetched::Idle;
    index.follow(p.code_lines);
    for (int looked = 0;; ++looked) {
        if (p.line_ptr >= kMaxLines || p.line_ptr >= last || p.line_ptr < 1) [[unlikely]] {
            p.line_ptr = 1;
            empty_blocks(p);
        }
        if (looked >= kMaxLines - 1) [[unlikely]] return Fetched::Idle;  // every line 1..2001 seen
        if (!index.skipped_known(static_cast<size_t>(p.line_ptr))) {
            fetched = &p.code_lines[static_cast<size_t>(p.line_ptr)];
            return Fetched::Line;
        }
        ++p.line_ptr;
    }
}

// A stretch of the prepared text followed by a variable, for lines whose
// substitution is a few appends.
struct Piece {
    uint32_t from = 0, size = 0;      // the stretch of `text` before the word
    uint32_t word_at = 0, word_size = 0;  // the word, kept as written when it names no team row
    VariableRef variable;
};

// Preparing a line up to the substitution of variables depends only on its
// text and on the block it joins, and programs run the same lines over and
// over: so the result is kept per program line and used again while the line,
// the number of open blocks and the innermost block's text (for "end if" also
// the block under it) are unchanged; what the line did to the blocks is done
// again.
struct PreparedLine {
    bool valid = false;
    int depth = 0;             // open blocks when it was prepared
    uint64_t stamp = 0;        // of the program's lines it was last found to fit
    std::string raw;           // the program line
    std::string top;           // the innermost block's text (depth > 0)
    std::string below;         // the block under it, for "end if" (depth > 1)
    std::string text;          // folded, joined to the block, operators spaced
    BlockStep step = BlockStep::Kept;
    std::string block_text;    // the text of the block it opens
    bool has_variables = false;
    bool declares = false;     // no variables, and a "name", "author" or "queen" line
    bool simple = false;       // valid, no variables, no declaration, no block step
    // With variables: the text as stretches and variables, when substituting
    // cannot fail and the line cannot be a declaration (never without).
    bool pieced = false;
    std::vector<Piece> pieces;
    uint32_t tail_from = 0;    // the stretch after the last variable
    std::string lower_text;    // text in lower case
    // The final text last put together (pieced lines that run the whole
    // way) and the values it was put together from: while the values stay
    // the same (a block's test of a slowly changing number), the line runs
    // from it without putting it together again.
    bool final_kept = false;
    std::string final;
    std::vector<std::string> final_values;
    // The facts of exactly `final` (found once it is used a second time):
    // facts of one text link their "then" parts (see LineFacts::next_is_then).
    LineFacts final_facts;

    bool final_fits(const std::vector<std::string>& values) const {
        const size_t count = pieces.size();
        if (!final_kept || final_values.size() < count) return false;
        for (size_t k = 0; k < count; ++k)
            if (final_values[k] != values[k]) return false;
        return true;
    }
    // Facts that hold whenever every value is a plain number (the values
    // then stand where no text the chain looks for can reach them).
    bool number_facts_hold = false;
    LineFacts number_facts;
    // Without variables: the facts of the final text (trimmed, lower case),
    // which `facts.text` holds and a kept line runs from. With variables:
    // the facts of the last text the line became.
    LineFacts facts;
    // With number facts: what the line does, worked out from its words.
    LinePlan plan;

    // The line's text is known to be the same while the lines keep their
    // stamp; with a new stamp (another battle's copy of the same program, a
    // line changed elsewhere) the text is compared once.
    bool fits(const UnitProgram& p, const std::string& line) {
        if (!valid || depth != p.if_depth) return false;
        if (stamp != p.code_lines.stamp()) [[unlikely]] {
            if (raw != line) return false;
            stamp = p.code_lines.stamp();
        }
        return (depth == 0 || top == p.if_stack[static_cast<size_t>(depth)]) &&
               (step != BlockStep::ClosedOne || depth < 2 || below == p.if_stack[static_cast<size_t>(depth - 1)]);
    }
};

// What a turn looks up once: the slot's kept lines and program index. The
// lines are held by their first entry and the end of those made so far:
// the room for every line is reserved, so an entry never moves (the
// failure path and the interpreter can hold on to one while others are
// added), and a line's entry is found without working out the vector's size.
struct SlotKept {
    std::vector<PreparedLine>* lines;
    ProgramIndex* index;
    PreparedLine* first;
    PreparedLine* end;

    PreparedLine& line(int n) {
        PreparedLine* const at = first + n;
        if (at >= end) {
            lines->resize(static_cast<size_t>(n) + 1);
            end = first + n + 1;
        }
        return *at;
    }
};

SlotKept slot_kept(int slot) {
    thread_local std::array<std::vector<PreparedLine>, kMaxUnits + 1> kept;
    std::vector<PreparedLine>& lines = kept[static_cast<size_t>(slot)];
    if (lines.capacity() < kMaxLines + 2) lines.reserve(kMaxLines + 2);
    return {&lines, &slot_index(slot), lines.data(), lines.data() + lines.size()};
}

// The trimmed, lower-case text of t, which is what the interpreter reads.
void final_line(std::string& out, const std::string& t) {
    const std::string_view tv = trim_view(t);
    out.assign(tv);
    const auto& lt = line_text::lower_table();
    for (char& c : out) c = line_text::lower_fast(lt, c);
}

// The words of the final text, cut at every blank as the commands cut them,
// each a fixed text or one of the variables: `sample` is the final text with
// every value "0", `at` where each value stands in it. A value is a whole
// word, and with plain numbers it holds no blank, so every value stays one
// word.
std::vector<PlannedWord> planned_words(const std::string& sample, const std::vector<size_t>& at) {
    std::vector<PlannedWord> words;
    size_t start = 0, k = 0;
    for (;;) {
        size_t blank = sample.find(' ', start);
        if (blank == std::string::npos) blank = sample.size();
        PlannedWord w;
        if (k < at.size() && at[k] == start && blank - start == 1) {
            w.piece = static_cast<int>(k++);
        } else {
            w.text = sample.substr(start, blank - start);
        }
        words.push_back(std::move(w));
        if (blank == sample.size()) break;
        start = blank + 1;
    }
    if (k != at.size()) words.clear();  // not as expected: no plan
    return words;
}

// Cuts a text with variables into stretches and variables, the way
// `substitute` cuts it into words. Not for a line of more words than a line
// may hold (substituting it fails) or one whose first word could make it a
// declaration.
[[gnu::cold]] void find_pieces(PreparedLine& kept) {
    kept.pieces.clear();
    const std::string& t = kept.text;
    const std::string_view tv = trim_view(t);
    if (tv.empty()) return;
    // A declaration is told by the line's first characters: the stretch
    // before the first variable must settle that it is none.
    const size_t mark = line_text::find_variable_mark(tv);
    const std::string_view before = tv.substr(0, mark);
    if (before.size() < 6 || starts_nocase(before, "name") || starts_nocase(before, "author")) return;
    int count = 0;
    size_t copied = 0, pos = 0;
    for (;;) {
        size_t blank = t.find(' ', pos);
        if (blank == std::string::npos) blank = t.size();  // the blank substitute appends
        if (++count > kMaxWords) return;
        const std::string_view w(t.data() + pos, blank - pos);
        if (!w.empty() && (w[0] == '~' || w[0] == '#')) {
            const VariableRef v = find_variable(lower(w));
            if (v.kind != VariableRef::Kind::None) {
                Piece piece;
                piece.from = static_cast<uint32_t>(copied);
                piece.size = static_cast<uint32_t>(pos - copied);
                piece.word_at = static_cast<uint32_t>(pos);
                piece.word_size = static_cast<uint32_t>(w.size());
                piece.variable = v;
                kept.pieces.push_back(piece);
                copied = blank;
            }
        }
        if (blank == t.size()) break;
        pos = blank + 1;
    }
    kept.tail_from = static_cast<uint32_t>(copied);
    kept.lower_text = lower(t);
    kept.pieced = true;

    // The final text with every value "0", and where its values stand.
    std::string sample(1, ' ');
    std::vector<size_t> value_at;
    for (const Piece& piece : kept.pieces) {
        sample.append(t, piece.from, piece.size);
        value_at.push_back(sample.size());
        sample += '0';
    }
    sample.append(t, kept.tail_from, std::string::npos);
    const size_t lead = sample.find_first_not_of(' ');
    std::string final_sample;
    final_line(final_sample, sample);
    find_line_facts(final_sample, kept.number_facts);
    kept.number_facts_hold = lead != std::string::npos && !value_at.empty() &&
                             value_at[0] - lead >= kept.number_facts.fixed_prefix;
    kept.plan.kind = LinePlan::Kind::None;
    if (!kept.number_facts_hold) return;
    for (size_t& at : value_at) at -= lead;  // where they stand once trimmed
    plan_line(kept.number_facts, planned_words(final_sample, value_at), kept.plan);
}

// The values of a pieced line's variables, into `values`; a variable that
// names nothing (a team variable without a team row) stays as written. Fails
// as `substitute` does, leaving t as substitute leaves it. True when every
// value is a plain number.
bool collect_values(Battle& b, const UnitProgram& program, const PreparedLine& kept, std::string& t,
                    std::vector<std::string>& values) {
    // Sizes and places read once: the loop writes characters, which the
    // compiler must otherwise assume could change them.
    const size_t count = kept.pieces.size();
    const Piece* const pieces = kept.pieces.data();
    if (values.size() < count) values.resize(count);
    std::string* const value = values.data();
    bool numbers = true;
    try {
        for (size_t k = 0; k < count; ++k) {
            const Piece& piece = pieces[k];
            std::string& v = value[k];
            if (piece.variable.kind == VariableRef::Kind::User) {
                // The unit's own variables, most lines' values: copied here.
                v = program.user_vars[static_cast<size_t>(piece.variable.index)];
                if (numbers) numbers = plain_number_text(v);
                continue;
            }
            v.clear();
            if (!append_variable(b, piece.variable, v)) {
                v.assign(kept.text, piece.word_at, piece.word_size);
                numbers = false;
            } else if (numbers) {
                numbers = plain_number_text(v);
            }
        }
    } catch (const StepFailure&) {
        t.assign(kept.text);
        t.push_back(' ');
        throw;
    }
    return numbers;
}

// The final line (trimmed, lower case) of a pieced line with these values,
// into `final`, from the lowered stretches, so only the values are lowered.
void assemble_final(const PreparedLine& kept, const std::vector<std::string>& values, std::string& final) {
    final.clear();
    const auto& lt = line_text::lower_table();
    // Sizes and places read once (see collect_values); each value is
    // appended whole and lowered where it landed.
    const size_t count = kept.pieces.size();
    const Piece* const pieces = kept.pieces.data();
    const std::string* const value = values.data();
    const char* const lower_text = kept.lower_text.data();
    for (size_t k = 0; k < count; ++k) {
        final.append(lower_text + pieces[k].from, pieces[k].size);
        const size_t at = final.size();
        final.append(value[k]);
        char* const end = final.data() + final.size();
        for (char* c = final.data() + at; c != end; ++c) *c = line_text::lower_fast(lt, *c);
    }
    final.append(kept.lower_text, kept.tail_from, std::string::npos);
    trim_in_place(final);  // the stretch before the first value is never all blanks
}

// The substituted text of a pieced line as `substitute` makes it (one
// blank, then the stretches and the values), into t. Only the failure path
// reads it, and only for a unit in debug mode, so it is made only then.
[[gnu::cold]] void assemble_text(const PreparedLine& kept, const std::vector<std::string>& values, std::string& t) {
    t.assign(1, ' ');
    for (size_t k = 0; k < kept.pieces.size(); ++k) {
        t.append(kept.text, kept.pieces[k].from, kept.pieces[k].size);
        t += values[k];
    }
    t.append(kept.text, kept.tail_from, std::string::npos);
}

// Folds the fetched line (in cur_line) into t, joins it to the blocks and
// spaces the operators, and keeps the result when it can be used again.
[[gnu::cold]] void prepare(Battle& b, PreparedLine& kept, std::string& t, std::string& work) {
    UnitProgram& p = b.program();
    const int depth = p.if_depth;
    kept.valid = false;
    kept.pieced = false;
    kept.final_kept = false;
    // The blocks the preparation depends on, as they stand before it.
    if (depth > 0 && depth <= kMaxBlocks) kept.top = p.if_stack[static_cast<size_t>(depth)];
    if (depth > 1 && depth <= kMaxBlocks) kept.below = p.if_stack[static_cast<size_t>(depth - 1)];
    fold_blanks(b.cur_line, t, true);
    const BlockStep step = blocks(b, t);
    if (step == BlockStep::Opened) kept.block_text = t;
    // Blanks again: only the operator spacing can have made new runs.
    if (space_operators(t, work)) {
        fold_blanks(t, work, false);
        t.swap(work);
    }
    if (depth < 0 || depth > kMaxBlocks) return;
    if (step == BlockStep::ClosedOne && p.if_depth != depth - 1) return;
    kept.depth = depth;
    kept.stamp = p.code_lines.stamp();
    kept.raw = b.cur_line;
    kept.text = t;
    kept.step = step;
    kept.has_variables = line_text::find_variable_mark(t) != std::string_view::npos;
    if (kept.has_variables) {
        find_pieces(kept);  // the final text is made anew every time from the values
    } else {
        final_line(work, t);
        find_line_facts(work, kept.facts);
    }
    kept.declares = !kept.has_variables && might_declare(kept.facts.text);
    kept.simple = !kept.has_variables && !kept.declares && kept.step == BlockStep::Kept;
    kept.valid = true;
}

[[gnu::always_inline]] inline Fetched prepare_and_perform(Battle& b, UnitState& u, UnitProgram& p, SlotKept& slot,
                                                          Scratch& s) {
    const std::string* fetched = nullptr;
    if (fetch(b, p, *slot.index, fetched) == Fetched::Idle) return Fetched::Idle;
    // Every way from here gives cur_line (or the kept text) this line's text
    // before anything reads it: the last line's unjoined text is not needed.
    s.unjoined = nullptr;
    std::string& t = s.text;
    PreparedLine& kept = slot.line(p.line_ptr);
    const bool reused = kept.fits(p, *fetched);
    if (reused && kept.simple) {
        // The common case, taken first: a kept line without variables that
        // leaves the blocks alone and declares nothing. Its text is read
        // from where it is kept (copied into cur_line only if asked for).
        s.prepared = &kept.text;
        b.cur_line_kept = &kept.facts.text;
        do_action(b, kept.facts, slot.index);
        return Fetched::Line;
    }
    // Every way from here writes cur_line before anything reads it.
    b.cur_line_kept = nullptr;
    // cur_line holds the fetched line while anything can fail on the way
    // (the failure hands it over as it was); a kept line without variables
    // only fails in a declaration.
    const bool pieced = reused && kept.pieced;
    if (!reused || (kept.has_variables && !pieced) || kept.declares) b.cur_line = *fetched;
    if (reused) {
        // What the line did to the blocks when it was prepared, done again.
        switch (kept.step) {
            case BlockStep::Kept: break;
            case BlockStep::Opened:
                ++p.if_depth;
                p.if_stack[static_cast<size_t>(p.if_depth)] = kept.block_text;
                break;
            case BlockStep::ClosedOne:
                b.line_recognized = 1;
                p.if_stack[static_cast<size_t>(p.if_depth)].clear();
                --p.if_depth;
                break;
            case BlockStep::ClosedAll: empty_blocks(p); break;
        }
    } else {
        s.prepared = &t;
        prepare(b, kept, t, s.work);
    }
    if (kept.valid && !kept.has_variables) {
        // The kept text is what was prepared: no copy of it is made.
        s.prepared = &kept.text;
        if (kept.declares) declarations(b, kept.text);
        b.cur_line_kept = &kept.facts.text;
        do_action(b, kept.facts, slot.index);
        return Fetched::Line;
    }
    s.prepared = &t;
    if (kept.valid && kept.pieced) {
        bool numbers = false;
        try {
            numbers = collect_values(b, p, kept, t, s.values);
        } catch (const StepFailure&) {
            b.cur_line = *fetched;  // handed over as it was fetched
            throw;
        }
        const bool number_facts = numbers && kept.number_facts_hold;
        if (number_facts && kept.plan.kind != LinePlan::Kind::None && !unit_watched(b)) {
            if (do_planned(b, kept.plan, s.values, kept.number_facts, slot.index)) s.unjoined = &kept.plan;
        } else {
            if (kept.final_fits(s.values)) {
                if (!kept.final_facts.found) find_line_facts(kept.final, kept.final_facts);
                b.cur_line_kept = &kept.final_facts.text;
                do_action(b, kept.final_facts, slot.index);
            } else {
                assemble_final(kept, s.values, kept.final);
                // The values move with the text; the next line fills the
                // scratch values anew.
                kept.final_values.swap(s.values);
                kept.final_kept = true;
                kept.final_facts.found = false;
                b.cur_line_kept = &kept.final;
                do_action(b, number_facts ? kept.number_facts : facts_for_text(kept.facts, kept.final), slot.index);
            }
            if (u.debug_on != 0) assemble_text(kept, kept.final_values, t);
            return Fetched::Line;
        }
        // The failure path reports the substituted text of a unit in debug
        // mode (this line may have switched it on): it gets it only then.
        if (u.debug_on != 0) assemble_text(kept, s.values, t);
        return Fetched::Line;
    }
    // The whole way, for a line that is not kept or not cut into pieces.
    if (reused) t.assign(kept.text);
    substitute(b, t, s);
    declarations(b, t);
    final_line(b.cur_line, t);
    if (kept.valid) {
        do_action(b, facts_for_text(kept.facts, b.cur_line), slot.index);
    } else {
        thread_local LineFacts passing;  // a line prepared afresh every time
        do_action(b, facts_for_text(passing, b.cur_line), slot.index);
    }
    return Fetched::Line;
}

// A failure outside the interpreter ends the turn: the line is handed over
// once more as it stands, costs its tenth, and the watch hears of it.
[[gnu::cold]] void failed_turn(Battle& b) {
    join_unjoined(b, scratch());
    do_action(b);
    b.click_tenths = static_cast<int16_t>(b.click_tenths + 1);
    if (b.click_spent != 0) b.click_tenths = 10;
    if (b.click_tenths >= 10) {
        b.click_tenths = 0;
        b.click_spent = 0;
    }
    UnitState& u = b.unit();
    if (u.debug_on != 0)
        watch(b, u.unit_name + " Fatal error >> " + *scratch().prepared + " " + plain_text(b.click_tenths));
}

// The caption is built in a kept text, so a turn allocates nothing for it.
const std::string& window_caption(const Battle& b) {
    thread_local std::string caption;
    caption.assign("Zentak (");
    caption += b.click_label;
    caption += ") ";
    if (b.tournament_mode) {
        caption += "Tournament";
    } else {
        caption += "Battle: ";
        append_number(caption, b.battle_number);
        caption += " of ";
        caption += b.settings.battle_count;
    }
    return caption;
}

}  // namespace

void read_code(Battle& b) {
    b.click_spent = 0;
    b.click_tenths = 0;
    if (b.cur_unit < 1 || b.cur_unit > kMaxUnits) return;
    UnitState& u = b.unit();
    UnitProgram& p = b.program();
    const bool captions = b.host->shows_texts();  // the command line shows none
    const std::string* caption = captions ? &window_caption(b) : nullptr;  // until shown
    Scratch& s = scratch();
    s.text.clear();
    s.prepared = &s.text;
    SlotKept slot = slot_kept(b.cur_unit);
    // A line's text may still be where it is kept; the turn ends with it in
    // cur_line (the kept texts are this thread's and change with later turns).
    struct SettleAtEnd {
        Battle& b;
        Scratch& s;
        ~SettleAtEnd() {
            join_unjoined(b, s);
            settled_line(b);
        }
    } settle_at_end{b, s};
    while (b.click_tenths < 10) {
        // A dead unit runs no lines, and a cancelled battle runs no more.
        if (u.is_dead != 0 || b.battle_active == 0) [[unlikely]] break;
        Fetched got = Fetched::Line;
        try {
            if (u.missile_live == 1) [[unlikely]] mek_missile(b);
            if (caption) [[unlikely]] {
                // Nothing in a turn changes the caption: it is shown once,
                // before the turn's first line.
                b.host->set_text(UiText::WindowCaption, *caption);
                caption = nullptr;
            }
            if (u.damage >= b.max_damage) [[unlikely]] {
                join_unjoined(b, s);  // do_action(b) hands over cur_line as it stands
                do_action(b);  // the unit dies before it runs another line
                break;
            }
            got = prepare_and_perform(b, u, p, slot, s);
        } catch (const StepFailure&) {
            failed_turn(b);
            return;
        }
        if (got == Fetched::Idle) break;
        b.click_tenths = static_cast<int16_t>(b.click_tenths + 1);
        if (b.settings.one_command_per_click) b.click_spent = 1;
        if (b.click_spent != 0) b.click_tenths = 10;
    }
    b.click_spent = 0;
    b.click_tenths = 0;
}

}  // namespace zentak
