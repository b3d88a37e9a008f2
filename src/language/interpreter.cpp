#include "language/interpreter.h"
#include "language/line_text.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstring>
#include <vector>

#include "actions/data_link.h"
#include "actions/scanning.h"
#include "actions/weapons.h"
#include "engine/click_loop.h"
#include "engine/host.h"
#include "engine/services.h"
#include "language/eval.h"
#include "language/program_index.h"
#include "language/unit_commands.h"
#include "language/variables.h"
#include "util/failure.h"
#include "util/numtext.h"
#include "util/text.h"

namespace zentak {

namespace {

// ------------------------------------------------------------ small text helpers

using line_text::has;
using line_text::trim_view;

// Characters from the 1-based position `from` to the end ("" beyond it).
// (Beyond the end it is the empty view at the end, so it still points into s.)
std::string_view from_pos(std::string_view s, size_t from) { return s.substr(std::min(from - 1, s.size())); }

// Words of a line cut at single blanks, the way the game cuts a line with
// one blank appended: every blank ends a word, so two blanks in a row give
// an empty word and the appended blank ends the last one.
struct Words {
    std::string_view line;
    size_t pos = 0;
    bool done = false;
    explicit Words(std::string_view l) : line(l) {}
    // The next word, or false when none remains.
    bool next(std::string_view& word, size_t* start = nullptr) {
        if (done) return false;
        if (start) *start = pos;
        // Words are short: a plain loop beats a library search here.
        size_t blank = pos;
        while (blank < line.size() && line[blank] != ' ') ++blank;
        word = line.substr(pos, blank - pos);
        if (blank == line.size()) {
            done = true;
        } else {
            pos = blank + 1;
        }
        return true;
    }
};

inline bool debugging(const Battle& b) { return b.units[static_cast<size_t>(b.cur_unit)].debug_on == 1; }

// The watch records only a unit in debug mode; the test is made here, so
// that every other unit's lines do not even call it.
inline void watch_text(Battle& b, std::string_view head, std::string_view tail) {
    if (debugging(b)) [[unlikely]] watch(b, head, tail);
}

// Scratch line of this thread (the "assign" lines built by math and cmath).
std::string& scratch_line() {
    thread_local std::string s;
    return s;
}

// ------------------------------------------------------------ then parts

// Runs `part` (a piece of cur_line) as a line of its own in a new pass.
Flow run_then(Battle& b, LineState& st, std::string_view part) {
    st.then_run = true;
    if (st.exact && st.exact->next_is_then) {
        // The part is the text its linked facts keep: run from there.
        const std::string& text = st.exact->next->text;
        b.cur_line_kept = &text;
        b.line_recognized = 0;
        watch_text(b, std::string_view(">>> condition met executing command: "), std::string_view(text));
        return Flow::Restart;
    }
    part = trim_view(part);
    const char* base = b.cur_line.data();
    if (b.cur_line_kept) {
        set_text(b.cur_line, part);  // a piece of the kept text
        b.cur_line_kept = nullptr;
    } else if (part.empty()) {
        b.cur_line.clear();
    } else if (part.data() < base || part.data() + part.size() > base + b.cur_line.size()) {
        b.cur_line.assign(part);
    } else {
        // The part moved to the front in place (shortening costs no call).
        char* const text = b.cur_line.data();
        std::memmove(text, part.data(), part.size());
        b.cur_line.resize(part.size());
    }
    b.line_recognized = 0;
    watch_text(b, std::string_view(">>> condition met executing command: "), std::string_view(b.cur_line));
    return Flow::Restart;
}

// ------------------------------------------------------------ fixed conditions

const UnitState& me(const Battle& b) { return b.units[static_cast<size_t>(b.cur_unit)]; }

bool missile_ready(const Battle& b) {
    const UnitState& u = me(b);
    return u.missile_live == 0 && u.ammo >= b.tables.ammo_cost[1] && u.fuel >= b.tables.fuel_cost[1];
}
bool grenade_ready(const Battle& b) {
    const UnitState& u = me(b);
    return u.grenade_live == 0 && u.ammo >= b.tables.ammo_cost[6] && u.fuel >= b.tables.fuel_cost[6];
}
bool missile_not_ready(const Battle& b) { return !missile_ready(b); }
bool grenade_not_ready(const Battle& b) { return !grenade_ready(b); }
bool bump_barrier(const Battle& b) { return me(b).bumped == 1; }
bool not_bump_barrier(const Battle& b) { return me(b).bumped == 0; }
template <int H> bool facing(const Battle& b) { return me(b).heading == H; }
template <int H> bool not_facing(const Battle& b) { return me(b).heading != H; }
bool shield_up(const Battle& b) { return me(b).shield == 1; }
bool shield_down(const Battle& b) { return me(b).shield == 0; }
template <int N> bool random_is(const Battle& b) { return me(b).random_value == N; }
// The scan result is one of a few words: compared with a length known here,
// the comparison needs no library call.
template <size_t N> bool found(const Battle& b, const char (&word)[N]) {
    const std::string& r = me(b).scan_result;
    return r.size() == N - 1 && std::memcmp(r.data(), word, N - 1) == 0;
}
bool found_barrier(const Battle& b) { return found(b, "barrier"); }
bool found_mine(const Battle& b) { return found(b, "mine"); }
bool found_enemy(const Battle& b) { return found(b, "enemy"); }
bool found_friend(const Battle& b) { return found(b, "friend"); }
bool found_flag(const Battle& b) { return found(b, "flag"); }
bool found_nothing(const Battle& b) { return found(b, "nothing"); }
bool no_ammo(const Battle& b) { return me(b).ammo <= 0; }

// ------------------------------------------------------------ fixed-layout comparisons

struct Comparison {
    size_t op_at, number_at, part_from;
    double (*left)(const Battle&);
    double (*right)(const Battle&, double number);
};

double cell_column(const Battle& b) { return cell_of(b, b.cur_unit).x; }
double cell_row(const Battle& b) { return cell_of(b, b.cur_unit).y; }
double damage_now(const Battle& b) { return me(b).damage; }
double fuel_now(const Battle& b) { return me(b).fuel; }
double ammo_now(const Battle& b) { return me(b).ammo; }
double plain_number(const Battle&, double n) { return n; }
double damage_percent(const Battle& b, double n) { return b.max_damage * n / 100; }
double fuel_percent(const Battle& b, double n) { return lead_num(b.settings.start_fuel) * n / 100; }

constexpr Comparison kCoordinateX{20, 22, 29, cell_column, plain_number};
constexpr Comparison kCoordinateY{20, 22, 29, cell_row, plain_number};
constexpr Comparison kDamageIs{14, 16, 23, damage_now, damage_percent};
constexpr Comparison kFuelIs{12, 14, 21, fuel_now, fuel_percent};
constexpr Comparison kAmmoIs{12, 14, 21, ammo_now, plain_number};

// Only the single character at the operator position counts: ">=" acts as ">".
Flow compare(Battle& b, LineState& st, std::string_view line, const Comparison& c) {
    b.line_recognized = 1;
    const char op = c.op_at <= line.size() ? line[c.op_at - 1] : '\0';
    const std::string_view digits = from_pos(line, c.number_at).substr(0, 2);
    const double left = c.left(b);
    const double right = c.right(b, lead_num(digits));
    bool holds = false;
    switch (op) {
        case '>': holds = left > right; break;
        case '<': holds = left < right; break;
        case '=': holds = left == right; break;
        default: return Flow::Next;
    }
    if (!holds) return Flow::Next;
    return run_then(b, st, from_pos(line, c.part_from));
}

template <const Comparison& C>
Flow cmd_compare(Battle& b, LineState& st, std::string_view line) {
    return compare(b, st, line, C);
}

// ------------------------------------------------------------ "if value"

// The comparison an "if value" operator asks for; None for a word that is
// no operator (the line then does nothing).
enum class Compare : uint8_t { None, Greater, Less, Equal, NotEqual, AtLeast, AtMost };

Compare compare_of(std::string_view op) {
    if (op.size() == 1) {
        switch (op[0]) {
            case '>': return Compare::Greater;
            case '<': return Compare::Less;
            case '=': return Compare::Equal;
            default: return Compare::None;
        }
    }
    if (op.size() != 2) return Compare::None;
    if (op == "<>") return Compare::NotEqual;
    if (op == ">=" || op == "=>") return Compare::AtLeast;
    if (op == "<=" || op == "=<") return Compare::AtMost;
    return Compare::None;
}

bool compare_holds(Compare op, double a, double c) {
    switch (op) {
        case Compare::Greater: return a > c;
        case Compare::Less: return a < c;
        case Compare::Equal: return a == c;
        case Compare::NotEqual: return a != c;
        case Compare::AtLeast: return a >= c;
        case Compare::AtMost: return a <= c;
        case Compare::None: break;
    }
    return false;
}

// "if value A op C then ...": where the part that runs when A compares with
// C as op asks starts (the seventh word, or the end of a line without one);
// npos when no part runs. A matter of the text alone.
size_t if_value_part(std::string_view line) {
    // One walk over the words; missing ones are "". Only A, op and C are
    // read, and where the seventh word starts.
    Words words(line);
    std::string_view skipped, a_word, op_word, c_word;
    if (line.size() > 8 && line[8] == ' ') {
        words.pos = 9;  // the line starts with "if value": its first two words are known
    } else {
        if (words.next(skipped)) words.next(skipped);
    }
    if (words.next(a_word) && words.next(op_word)) words.next(c_word);
    const Compare op = compare_of(op_word);
    if (op == Compare::None) return std::string_view::npos;
    const double a = lead_num(a_word);
    const double c = lead_num(c_word);
    if (!compare_holds(op, a, c)) return std::string_view::npos;
    size_t start = line.size();
    std::string_view seventh;
    size_t seventh_at = 0;
    if (words.next(skipped) && words.next(seventh, &seventh_at)) start = seventh_at;
    return start;
}

Flow cmd_if_value(Battle& b, LineState& st, std::string_view line) {
    b.line_recognized = 1;
    // A text of its own compares the same way every time: its facts keep
    // the outcome.
    LineFacts* const exact = st.exact;
    size_t from = 0;
    if (exact && exact->if_value >= 0) {
        if (exact->if_value == 0) return Flow::Next;
        from = exact->then_from;
    } else {
        from = if_value_part(line);
        if (exact) {
            exact->if_value = from == std::string_view::npos ? 0 : 1;
            exact->then_from = from == std::string_view::npos ? 0 : static_cast<uint32_t>(from);
        }
        if (from == std::string_view::npos) return Flow::Next;
    }
    return run_then(b, st, line.substr(from));
}

// ------------------------------------------------------------ jumps and subroutines

// The running unit's program index, following its lines as they stand.
const ProgramIndex& index_of(const Battle& b, LineState& st) {
    if (!st.index) return program_index(b, b.cur_unit);
    st.index->follow(st.program->code_lines);
    return *st.index;
}

// The first line (1..2000) whose trimmed text is the label followed by ":".
int find_label(const Battle& b, LineState& st, std::string_view name) { return index_of(b, st).label(name); }

Flow cmd_goto(Battle& b, LineState& st, std::string_view line) {
    b.line_recognized = 1;
    const int target = find_label(b, st, trim_view(from_pos(line, 6)));
    if (target == 0) return Flow::EndCall;
    b.program().line_ptr = static_cast<int16_t>(target);
    return Flow::Next;
}

Flow cmd_gosub(Battle& b, LineState& st, std::string_view line) {
    b.line_recognized = 1;
    UnitProgram& p = b.program();
    // The call is counted before it can fail, so after a 101st nested call
    // every later "return" fails as well.
    const int depth = p.gosub_depth + 1;
    p.gosub_depth = static_cast<int16_t>(std::min(depth, 101));
    if (depth > 100) throw StepFailure("gosub nested too deep");
    p.return_stack[static_cast<size_t>(depth)] = p.line_ptr;
    const std::string_view name = trim_view(from_pos(line, 7));
    const int target = find_label(b, st, name);
    if (target == 0) {
        watch_text(b, std::string_view("Subroutine not found! > "), name);
        return Flow::EndCall;
    }
    p.line_ptr = static_cast<int16_t>(target + 1);
    watch_text(b, std::string_view("Executing Subroutine > "), std::string_view(p.code_lines[static_cast<size_t>(target)]));
    return Flow::Next;
}

Flow cmd_return(Battle& b, LineState&, std::string_view) {
    b.line_recognized = 1;
    UnitProgram& p = b.program();
    if (p.gosub_depth < 1 || p.gosub_depth > 100) throw StepFailure("return without gosub");
    p.line_ptr = p.return_stack[static_cast<size_t>(p.gosub_depth)];
    --p.gosub_depth;
    if (debugging(b)) watch(b, ">>> returning to line: " + plain_text(p.line_ptr));
    return Flow::Next;
}

// ------------------------------------------------------------ variables and arithmetic

// Stores `value` in the variable `name` (v1..vz, h1..hz); other names store nothing.
void store_variable(Battle& b, std::string_view name, std::string_view value) {
    if (name.size() != 2) return;
    const int index = variable_index(name[1]);
    if (index == 0) return;
    if (name[0] == 'v') {
        set_text(b.program().user_vars[static_cast<size_t>(index)], value);
    } else if (name[0] == 'h') {
        // Every row of the unit's team takes the value; without a row it is lost.
        const std::string& code = b.unit().iff_code;
        for (int row = 1; row <= kMaxUnits; ++row) {
            auto& r = b.hive_vars[static_cast<size_t>(row)];
            if (r[1] == code) set_text(r[static_cast<size_t>(index + 1)], value);
        }
    }
}

Flow cmd_assign(Battle& b, LineState&, std::string_view line) {
    b.line_recognized = 1;
    store_variable(b, from_pos(line, 8).substr(0, 2), from_pos(line, 11));
    return Flow::Next;
}

// A whole number of up to 15 digits (n): written as its digits in every
// form, and read back as exactly that number.
bool whole_number(double r, long long& n) {
    if (!(std::fabs(r) < 1e15)) return false;
    n = static_cast<long long>(r);
    return static_cast<double>(n) == r;
}

// Number text of a "math" result: the short form with no zero before the point.
void put_short(std::string& out, double r) {
    long long n = 0;
    if (whole_number(r, n)) {
        append_number(out, n);
    } else {
        out += short_text(r);
    }
}

// A "math" operand: its text, or a result of the line already worked out.
// A whole result of up to 15 digits is written as its digits, which read
// back as exactly that number, so it is kept as the number; any other
// result is read back from its text, as written.
struct MathOperand {
    std::string_view text;
    bool whole = false;
    double value = 0;
    double read() const { return whole ? value : lead_num(text); }
};

// The operands and operators of a "math" line from its fourth word on,
// `take` giving the next word (false when none is left). Strictly left to
// right, each result written back as text in place of the right operand,
// which the next operator then reads again. True when an operator was
// applied (result set).
template <class Take>
bool walk_math(Take take, double& result) {
    thread_local std::string value_text;  // the operand that holds a result written back
    MathOperand operand;
    std::string_view op;
    bool applied = false;
    if (!take(operand.text)) return false;
    for (;;) {
        if (!take(op)) break;
        std::string_view rhs;
        const bool has_rhs = take(rhs);
        if (op.size() == 1 && (op[0] == '+' || op[0] == '-' || op[0] == '*' || op[0] == '/')) {
            const double x = operand.read();
            const double y = lead_num(rhs);
            switch (op[0]) {
                case '+': result = x + y; break;
                case '-': result = x - y; break;
                case '*': result = x * y; break;
                default:
                    if (y == 0) throw StepFailure("division by zero");
                    result = x / y;
                    break;
            }
            if (!std::isfinite(result)) throw StepFailure("overflow");
            applied = true;
            long long whole = 0;
            if (whole_number(result, whole)) {
                operand.whole = true;
                operand.value = static_cast<double>(whole);
            } else {
                value_text.clear();
                put_short(value_text, result);
                operand.whole = false;
                operand.text = value_text;
            }
        } else {
            operand.whole = false;
            operand.text = rhs;
        }
        if (!has_rhs) break;
    }
    return applied;
}

Flow cmd_math(Battle& b, LineState&, std::string_view line) {
    b.line_recognized = 1;
    Words words(line);
    std::string_view w, variable;
    words.next(w);          // "math"
    words.next(variable);   // the variable
    words.next(w);          // "=" (not checked)
    double result = 0;
    const bool applied = walk_math([&](std::string_view& word) { return words.next(word); }, result);
    std::string& next = scratch_line();
    set_text(next, "assign ");
    next.append(variable);
    next += ' ';
    if (applied)
        put_short(next, result);
    else
        next += '0';
    b.cur_line.swap(next);
    b.cur_line_kept = nullptr;
    return Flow::Restart;
}

// Number text of a "cmath" result: the general form. A whole number of up to
// 15 digits reads the same in every form, so it skips the formatter.
void put_general(std::string& out, double r) {
    long long n = 0;
    if (whole_number(r, n)) {
        append_number(out, n);
    } else {
        out += general_text(r);
    }
}

Flow cmd_cmath(Battle& b, LineState&, std::string_view line) {
    b.line_recognized = 1;
    const std::string variable(from_pos(line, 7).substr(0, 2));
    thread_local std::string expression;  // kept: no allocation per line
    expression.assign(trim_view(from_pos(line, 12)));
    double value = 0;
    if (!eval_expression(b, expression, value)) {
        watch_text(b, std::string_view(">>> Unable to evaluate that expression: "), line_now(b));
        return Flow::Next;
    }
    std::string& next = scratch_line();
    set_text(next, "assign ");
    next += variable;
    next += ' ';
    put_general(next, value);
    b.cur_line.swap(next);
    b.cur_line_kept = nullptr;
    return Flow::Restart;
}

// ------------------------------------------------------------ other commands

Flow cmd_data_link(Battle& b, LineState&, std::string_view) {
    dlink(b);  // the data link accepts its own lines
    return Flow::Next;
}

Flow cmd_debug_on(Battle& b, LineState&, std::string_view) {
    b.line_recognized = 1;
    // Switched on first, so the player sees the watch start with this entry.
    b.unit().debug_on = 1;
    watch(b, "Debug mode on for " + b.unit().unit_name);
    return Flow::Next;
}

Flow cmd_debug_off(Battle& b, LineState&, std::string_view) {
    b.line_recognized = 1;
    b.unit().debug_on = 0;
    return Flow::Next;
}

Flow cmd_scan(Battle& b, LineState& st, std::string_view) {
    if (st.scan_command < 0)
        scan_turned_away(b.unit());  // what the scanner would do with the line
    else
        scan_by_command(b, st.scan_command);
    b.line_recognized = 1;
    return Flow::Next;
}

// ------------------------------------------------------------ the command chain

enum class Match { Whole, Prefix, Anywhere };

struct ChainRow {
    std::string_view text;
    Match match;
    Flow (*run)(Battle&, LineState&, std::string_view);  // a command, or
    bool (*holds)(const Battle&);                         // a fixed condition
    size_t part_from;                                     // with its "then" part
};

constexpr ChainRow command(std::string_view text, Match m, Flow (*run)(Battle&, LineState&, std::string_view)) {
    return {text, m, run, nullptr, 0};
}
constexpr ChainRow condition(std::string_view text, bool (*holds)(const Battle&), size_t part_from) {
    return {text, Match::Prefix, nullptr, holds, part_from};
}

// The chain in its order. Every test that matches acts and the chain goes
// on; only a "then" part that runs, "math" and a successful "cmath" start a
// new pass with the rewritten line.
constexpr ChainRow kChain[] = {
    command("move forward", Match::Whole, cmd_move_forward),
    command("move backward", Match::Whole, cmd_move_backward),
    command("assign", Match::Prefix, cmd_assign),
    command("lay mines on", Match::Whole, cmd_lay_mines_on),
    command("launch missile", Match::Whole, cmd_launch_missile),
    command("launch grenade", Match::Whole, cmd_launch_grenade),
    command("set grenade fuse", Match::Prefix, cmd_set_grenade_fuse),
    condition("if missile ready then", missile_ready, 23),
    condition("if missile not ready then", missile_not_ready, 27),
    condition("if grenade ready then", grenade_ready, 23),
    condition("if grenade not ready then", grenade_not_ready, 27),
    command("lay mines off", Match::Whole, cmd_lay_mines_off),
    command("turn right", Match::Whole, cmd_turn_right),
    command("turn left", Match::Whole, cmd_turn_left),
    condition("if bump barrier then", bump_barrier, 22),
    condition("if not bump barrier then", not_bump_barrier, 26),
    command("goto", Match::Prefix, cmd_goto),
    command("gosub", Match::Prefix, cmd_gosub),
    command("return", Match::Prefix, cmd_return),
    command("iff code", Match::Prefix, cmd_iff_code),
    command("data link", Match::Prefix, cmd_data_link),
    command("generate random", Match::Whole, cmd_generate_random),
    command("raise shield", Match::Whole, cmd_raise_shield),
    command("lower shield", Match::Whole, cmd_lower_shield),
    command("beep", Match::Whole, cmd_beep),
    command("cloak on", Match::Whole, cmd_cloak_on),
    command("cloak off", Match::Whole, cmd_cloak_off),
    command("if value", Match::Prefix, cmd_if_value),
    command("debug on", Match::Whole, cmd_debug_on),
    command("debug off", Match::Whole, cmd_debug_off),
    command("math", Match::Prefix, cmd_math),
    command("cmath", Match::Prefix, cmd_cmath),
    condition("if facing north then", facing<1>, 22),
    condition("if facing east then", facing<2>, 21),
    condition("if facing south then", facing<3>, 22),
    condition("if facing west then", facing<4>, 21),
    condition("if not facing north then", not_facing<1>, 26),
    condition("if not facing east then", not_facing<2>, 25),
    condition("if not facing south then", not_facing<3>, 26),
    condition("if not facing west then", not_facing<4>, 25),
    command("if x coordinate is", Match::Prefix, cmd_compare<kCoordinateX>),
    command("if y coordinate is", Match::Prefix, cmd_compare<kCoordinateY>),
    condition("if shield is up then", shield_up, 22),
    condition("if shield is down then", shield_down, 24),
    command("attempt repairs", Match::Whole, cmd_attempt_repairs),
    command("if damage is", Match::Prefix, cmd_compare<kDamageIs>),
    command("if fuel is", Match::Prefix, cmd_compare<kFuelIs>),
    command("if ammo is", Match::Prefix, cmd_compare<kAmmoIs>),
    condition("if random is 1 then", random_is<1>, 21),
    condition("if random is 2 then", random_is<2>, 21),
    condition("if random is 3 then", random_is<3>, 21),
    condition("if random is 4 then", random_is<4>, 21),
    command("scan", Match::Anywhere, cmd_scan),
    condition("if scan found barrier then", found_barrier, 28),
    condition("if scan found mine then", found_mine, 25),
    condition("if scan found enemy then", found_enemy, 26),
    condition("if scan found friend then", found_friend, 27),
    condition("if scan found flag then", found_flag, 25),
    condition("if scan found nothing then", found_nothing, 28),
    condition("if no ammo then", no_ammo, 17),
};
constexpr size_t kChainSize = std::size(kChain);

// The rows a line can match, in chain order, found by the line's first and
// fourth characters: every whole-line and prefix text has at least four, so
// a line tries only the few rows that share both; the "anywhere" rows are in
// every list.
uint16_t row_key(std::string_view text) {
    return static_cast<uint16_t>(static_cast<unsigned char>(text[0]) << 8 | static_cast<unsigned char>(text[3]));
}

struct ChainIndex {
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> keyed;  // sorted by key
    std::vector<uint8_t> anywhere_only;

    ChainIndex() {
        std::vector<uint16_t> keys;
        for (const ChainRow& row : kChain)
            if (row.match != Match::Anywhere) keys.push_back(row_key(row.text));
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        for (uint16_t key : keys) {
            std::vector<uint8_t> rows;
            for (size_t i = 0; i < kChainSize; ++i)
                if (kChain[i].match == Match::Anywhere || row_key(kChain[i].text) == key)
                    rows.push_back(static_cast<uint8_t>(i));
            keyed.emplace_back(key, std::move(rows));
        }
        for (size_t i = 0; i < kChainSize; ++i)
            if (kChain[i].match == Match::Anywhere) anywhere_only.push_back(static_cast<uint8_t>(i));
    }
};

const std::vector<uint8_t>& rows_for(std::string_view line) {
    static const ChainIndex index;
    if (line.size() < 4) return index.anywhere_only;
    const uint16_t key = row_key(line);
    auto it = std::lower_bound(index.keyed.begin(), index.keyed.end(), key,
                               [](const auto& entry, uint16_t k) { return entry.first < k; });
    return it != index.keyed.end() && it->first == key ? it->second : index.anywhere_only;
}

bool matches(const ChainRow& row, std::string_view line) {
    const std::string_view text = row.text;
    if (row.match == Match::Anywhere) return has(line, text);
    // Most rows differ from the line in their last letter: test it before
    // comparing the whole text.
    if (line.size() < text.size() || line[text.size() - 1] != text.back()) return false;
    if (row.match == Match::Whole && line.size() != text.size()) return false;
    return line.substr(0, text.size()) == text;
}

// Runs the chain over cur_line, visiting only the rows its facts say it
// matches. Only a row that ends the pass (a "then" part, math, cmath) changes
// the line, so the facts hold for the whole pass.
[[gnu::always_inline]] inline Flow run_chain(Battle& b, LineState& st, const LineFacts& facts) {
    const std::string_view text = line_now(b);
    const std::string_view line = facts.trimmed ? text : trim_view(text);
    st.scan_command = facts.scan_command;
    for (const uint8_t i : facts.matched) {
        const ChainRow& row = kChain[i];
        Flow f = Flow::Next;
        if (row.run) {
            f = row.run(b, st, line);
        } else {
            b.line_recognized = 1;
            if (row.holds(b)) f = run_then(b, st, from_pos(line, row.part_from));
        }
        if (f != Flow::Next) return f;
    }
    return Flow::Next;
}

// ------------------------------------------------------------ the pass steps

[[gnu::noinline, gnu::cold]] void show_debug_display(Battle& b) {
    if (b.cur_unit != marked_slot(b)) return;
    settled_line(b);
    const UnitState& u = b.unit();
    if (has(b.cur_line, ":")) b.last_label_line = b.cur_line;
    DebugDisplay d;
    d.routine = b.last_label_line;
    d.command = b.cur_line;
    d.random = u.random_value;
    d.shield = u.shield == 1;
    d.scan = u.scan_result;
    b.host->debug_display(d);
}

// The display sits on the battle view and is shown only in debug mode.
inline void refresh_debug_display(Battle& b) {
    if (b.settings.debug_marked) [[unlikely]] show_debug_display(b);
}

// The password line; false when the player's answer refuses the battle.
[[gnu::noinline, gnu::cold]] bool ask_password(Battle& b) {
    b.line_recognized = 1;
    if (!b.settings.debug_marked || b.cur_unit != marked_slot(b)) return true;
    const std::string answer = b.host->input("This Vorkin is password protected.. Enter Password to continue:", "");
    if (answer == trim(from_pos(trim_view(line_now(b)), 10))) return true;
    b.host->message("Debug on: Password Required! Security and file passwords do not match. Battle Terminating.",
                    MessageIcon::Exclamation);
    b.battle_active = 0;
    return false;
}

inline bool password_line(Battle& b, bool holds_password) { return !holds_password || ask_password(b); }

// What the error classes look for in a line.
struct LineMarks {
    bool colon = false, has_if = false, then = false, iff_code = false, end_if = false;
};

// What the error classes look for in a line, found in one pass.
LineMarks marks_of(std::string_view line) {
    LineMarks m;
    for (size_t i = 0; i < line.size(); ++i) {
        const std::string_view rest = line.substr(i);
        switch (line[i]) {
            case ':': m.colon = true; break;
            case 'i':
                if (rest.starts_with("if")) m.has_if = true;
                if (rest.starts_with("iff code")) m.iff_code = true;
                break;
            case 't':
                if (rest.starts_with("then")) m.then = true;
                break;
            case 'e':
                if (rest.starts_with("end if") || rest.starts_with("endif")) m.end_if = true;
                break;
            default: break;
        }
    }
    return m;
}

// Error classes of the final line; later rules win.
[[gnu::always_inline]] inline void classify(Battle& b, LineState& st, const LineFacts& facts) {
    // The facts hold the rules that read the text (the line's own class);
    // a line that gives none keeps the class its commands gave.
    int16_t cls = facts.text_class >= 0 ? facts.text_class : b.line_recognized;
    const UnitProgram& p = *st.program;
    // The next program line (or the jump's target) uses a variable in a plain "if".
    if (p.line_ptr >= 1 && index_of(b, st).variable_if(static_cast<size_t>(p.line_ptr))) [[unlikely]] cls = 3;
    if (facts.class_one_last) [[unlikely]] cls = 1;
    b.line_recognized = cls;

    if (st.unit->debug_on != 1) [[likely]] return;
    switch (cls) {
        case 0: watch(b, "??? Unrecognized command ??? >>> ", line_now(b)); break;
        case 2: watch(b, "??? IF statement missing THEN ??? >>> ", line_now(b)); break;
        case 3:
            watch(b, "??? Advanced IF statement missing variables without VALUE keyword  on or near this line ??? >>> ",
                  line_now(b));
            break;
        default: break;
    }
}

// The facts of the text a line became in its next pass.
[[gnu::always_inline]] inline LineFacts& next_facts(LineFacts& facts, const std::string& line) {
    LineFacts* next = facts.next.get();
    // Mostly the text they were found for: told here, without a call.
    if (next && next->found && next->text == line) return *next;
    if (!next) facts.next = std::make_unique<LineFacts>();
    facts.next_is_then = false;  // they may be found for another text now
    return facts_for_text(*facts.next, line);
}

// What every pass does before the chain: the host gets a turn, the watch
// hears the line, the unit is put on its cell, ammunition and damage are
// capped.
[[gnu::always_inline]] inline void pass_start_after_yield(Battle& b, LineState& st) {
    UnitState& u = *st.unit;
    put_on_cell(b, u, st.slot);
    if (u.ammo > 99) [[unlikely]] u.ammo = 99;
    if (u.damage > 99) [[unlikely]] u.damage = 99;
}

[[gnu::always_inline]] inline void pass_start(Battle& b, LineState& st) {
    b.host->yield();
    if (st.unit->debug_on != 0) [[unlikely]] watch(b, line_now(b));
    pass_start_after_yield(b, st);
}

// What a line that ran to its end does last.
[[gnu::always_inline]] inline void finish_line(Battle& b, LineState& st, const LineFacts& facts) {
    if (facts.weapon) [[unlikely]] weapon(b);
    redraw_after_command(b, st);
    classify(b, st, facts);
}

// The passes of a line from `known` on; `started` when the first pass's
// start (pass_start) was done already.
[[gnu::always_inline]] inline void run_passes(Battle& b, LineState& st, LineFacts* known, bool started) {
    st.exact = b.cur_line_kept == &known->text ? known : nullptr;
    for (;;) {
        if (!started) pass_start(b, st);
        started = false;
        if (!password_line(b, known->password)) [[unlikely]] return;
        refresh_debug_display(b);
        const Flow f = run_chain(b, st, *known);
        if (f == Flow::Restart) {
            LineFacts* const parent = known;
            if (st.then_run && parent == st.exact && parent->next_is_then) {
                known = parent->next.get();  // run_then pointed the line at its text
            } else {
                known = &next_facts(*parent, b.cur_line);
                // The "then" part of a text of its own is the same text
                // every time: its facts, found for exactly it, are linked.
                if (st.then_run && parent == st.exact && known == parent->next.get() && known->text == b.cur_line)
                    parent->next_is_then = true;
            }
            st.then_run = false;
            st.exact = b.cur_line_kept == &known->text ? known : nullptr;
            continue;
        }
        if (f == Flow::EndCall) return;
        break;
    }
    finish_line(b, st, *known);
}

// ------------------------------------------------------------ planned lines

size_t chain_row(Flow (*run)(Battle&, LineState&, std::string_view)) {
    for (size_t i = 0; i < kChainSize; ++i)
        if (kChain[i].run == run) return i;
    return kChainSize;
}

bool only_row(const LineFacts& f, Flow (*run)(Battle&, LineState&, std::string_view)) {
    return f.found && f.matched.size() == 1 && f.matched[0] == chain_row(run);
}

std::string_view word_text(const LinePlan& plan, size_t i, const std::vector<std::string>& values) {
    const PlannedWord& w = plan.words[i];
    return w.piece < 0 ? std::string_view(w.text) : std::string_view(values[static_cast<size_t>(w.piece)]);
}

// cmd_math's walk over the planned words from the fourth on.
bool planned_math(const LinePlan& plan, const std::vector<std::string>& values, double& result) {
    size_t next = 3;
    return walk_math(
        [&](std::string_view& w) {
            if (next >= plan.words.size()) return false;
            w = word_text(plan, next++, values);
            return true;
        },
        result);
}

// cmd_cmath's expression of a planned line with these values: its final
// text from the twelfth character on (the plan holds that stretch fixed up
// to the first value), trimmed.
void planned_expression(const LinePlan& plan, const std::vector<std::string>& values, std::string& out) {
    out.assign(plan.stretches[0], 11, std::string::npos);
    for (size_t k = 1; k < plan.stretches.size(); ++k) {
        out += values[k - 1];
        out += plan.stretches[k];
    }
    trim_in_place(out);
}

// cmath, as cmd_cmath reads it: the expression from the twelfth character
// on, evaluated into result; false when it cannot be. (Out of line: math
// lines run past it.)
[[gnu::noinline]] bool planned_cmath(Battle& b, const LinePlan& plan, const std::vector<std::string>& values,
                                     double& result) {
    thread_local std::string expression;  // kept: no allocation per line
    planned_expression(plan, values, expression);
    return eval_expression(b, expression, result);
}

// True when the line's text was left unjoined (see do_planned).
bool run_planned(Battle& b, LineState& st, LinePlan& plan, const std::vector<std::string>& values, LineFacts& facts) {
    UnitState& u = *st.unit;
    b.host->yield();
    if (unit_watched(b)) {
        // The host's turn changed what is watched: the whole way from here.
        join_planned_words(plan, values, b.cur_line);
        if (u.debug_on != 0) watch(b, b.cur_line);
        pass_start_after_yield(b, st);
        run_passes(b, st, &facts, true);
        return false;
    }
    pass_start_after_yield(b, st);
    if (plan.kind == LinePlan::Kind::IfValue) {
        b.line_recognized = 1;
        const double a = lead_num(word_text(plan, 2, values));
        const double c = lead_num(word_text(plan, 4, values));
        if (!compare_holds(static_cast<Compare>(plan.compare), a, c)) {
            // Nothing the line still does reads its text (the unit is not
            // watched): it is put together only if a failure reports it.
            try {
                finish_line(b, st, facts);
            } catch (const StepFailure&) {
                join_planned_words(plan, values, b.cur_line);
                throw;
            }
            return true;
        }
        // The "then" part's facts keep exactly its text: the line runs
        // from there.
        b.cur_line_kept = &plan.then_facts.text;
        b.line_recognized = 0;
        run_passes(b, st, &plan.then_facts, false);
        return false;
    }
    // math or cmath, then the "assign" line it turns into
    b.line_recognized = 1;
    const bool cmath = plan.kind == LinePlan::Kind::Cmath;
    double result = 0;
    bool applied = false;  // math: an operator was applied; cmath: evaluated
    try {
        applied = cmath ? planned_cmath(b, plan, values, result) : planned_math(plan, values, result);
        // Nothing reads the text of a cmath line that cannot be evaluated
        // (the unit is not watched): it is put together only if a failure
        // reports it.
        if (cmath && !applied) finish_line(b, st, facts);
    } catch (const StepFailure&) {
        join_planned_words(plan, values, b.cur_line);
        throw;
    }
    if (cmath && !applied) return true;
    b.cur_line.assign(plan.assign_head);
    if (cmath)
        put_general(b.cur_line, result);
    else if (applied)
        put_short(b.cur_line, result);
    else
        b.cur_line += '0';
    const std::string_view value = std::string_view(b.cur_line).substr(plan.assign_head.size());
    if (!plain_number_text(value)) {
        run_passes(b, st, &next_facts(facts, b.cur_line), false);
        return false;
    }
    pass_start(b, st);
    refresh_debug_display(b);
    b.line_recognized = 1;
    store_variable(b, std::string_view(plan.assign_head).substr(7, 2), value);
    finish_line(b, st, plan.assign_facts);
    return false;
}

// The state of a line of the running unit (cur_unit a slot).
[[gnu::always_inline]] inline LineState running_line(Battle& b, ProgramIndex* index) {
    LineState st;
    st.slot = b.cur_unit;
    st.unit = &b.units[static_cast<size_t>(st.slot)];
    st.program = &b.programs[static_cast<size_t>(st.slot)];
    st.index = index;
    return st;
}


}  // namespace

namespace {

// The start of every line: a dead unit does nothing, a unit at its maximum
// damage dies instead, and the line counter moves on. False when the line
// is not to run.
[[gnu::always_inline]] inline bool line_starts(Battle& b) {
    if (b.cur_unit < 1 || b.cur_unit > kMaxUnits) return false;
    UnitState& u = b.unit();
    if (u.is_dead != 0) return false;
    if (u.damage >= b.max_damage) {
        run_step([&] { unit_dies(b, b.cur_unit); });
        return false;
    }
    UnitProgram& p = b.program();
    p.line_ptr = static_cast<int16_t>(std::min(p.line_ptr + 1, 32767));
    if (p.line_ptr > kMaxLines) return false;
    ++b.lines_run;
    return true;
}

// The start of a line the turn fetched (see do_action with facts): only the
// line counter moves on, as line_starts moves it for such a line.
[[gnu::always_inline]] inline void fetched_line_starts(Battle& b, LineState& st) {
    UnitProgram& p = *st.program;
    assert(st.slot >= 1 && st.slot <= kMaxUnits && st.unit->is_dead == 0 && st.unit->damage < b.max_damage &&
           p.line_ptr >= 0 && p.line_ptr < kMaxLines);
    ++p.line_ptr;
    ++b.lines_run;
}

// A line abandoned where it failed (nothing is undone): the watch hears of it.
[[gnu::cold]] void line_failed(Battle& b) {
    const UnitState& u = b.unit();
    if (u.debug_on != 0) watch(b, u.unit_name + " Fatal error >> ", line_now(b));
}

[[gnu::always_inline]] inline void run_line(Battle& b, LineState& st, LineFacts& facts) {
    try {
        run_passes(b, st, &facts, false);
    } catch (const StepFailure&) {
        line_failed(b);
    }
}

}  // namespace

void find_line_facts(std::string_view text, LineFacts& f) {
    f.text.assign(text);
    f.next_is_then = false;
    f.if_value = -1;
    const std::string_view t = trim_view(text);
    f.found = true;
    f.matched.clear();
    size_t prefix = 4;  // the candidates are chosen by the first and fourth characters
    for (const uint8_t i : rows_for(t)) {
        if (matches(kChain[i], t)) f.matched.push_back(i);
        if (kChain[i].match != Match::Anywhere) prefix = std::max(prefix, kChain[i].text.size());
    }
    f.password = has(text, "password");
    // The scan row matches anywhere; which scan command the line names (if
    // any) depends on its letters, which every text these facts hold for
    // shares (they differ in numbers only).
    f.scan_command = std::find(f.matched.begin(), f.matched.end(), chain_row(cmd_scan)) != f.matched.end()
                         ? static_cast<int8_t>(scan_command_of(t))
                         : -1;
    // The weapon acts on whole lines only; every other line skips it. (A
    // text these facts also hold for differs in a number, which no
    // weapon's line has.)
    f.weapon = weapon_line(t);
    f.trimmed = t.size() == text.size();
    const LineMarks m = marks_of(text);
    f.text_class = m.has_if ? (m.then ? 1 : 2) : (t.empty() || m.colon || t == "end if") ? 1 : -1;
    f.class_one_last = m.iff_code || m.end_if;
    f.fixed_prefix = t.size() == text.size() ? static_cast<uint32_t>(prefix) : UINT32_MAX;
    f.number_from = 0;
    const size_t blank = text.rfind(' ');
    if (t.size() == text.size() && blank != std::string_view::npos && blank + 1 >= prefix &&
        plain_number_text(text.substr(blank + 1)))
        f.number_from = static_cast<uint32_t>(blank + 1);
}

LineFacts& facts_for_text(LineFacts& f, const std::string& text) {
    if (f.found) {
        if (f.text == text) return f;
        const size_t k = f.number_from;
        if (k != 0 && text.size() > k && text.compare(0, k, f.text, 0, k) == 0 &&
            plain_number_text(std::string_view(text).substr(k)))
            return f;
    }
    find_line_facts(text, f);
    return f;
}

void do_action(Battle& b) {
    settled_line(b);
    if (!line_starts(b)) return;
    // Without the facts of line preparation: the last text's facts are kept.
    thread_local LineFacts last;
    LineState st = running_line(b, nullptr);
    run_line(b, st, facts_for_text(last, b.cur_line));
}

void plan_line(const LineFacts& facts, std::vector<PlannedWord> words, LinePlan& plan) {
    plan.kind = LinePlan::Kind::None;
    plan.words = std::move(words);
    if (facts.password || facts.weapon) return;
    const std::vector<PlannedWord>& w = plan.words;
    // The words joined by single blanks, as they were cut, with the values
    // (the k-th variable word is value k) between fixed stretches.
    plan.stretches.assign(1, std::string());
    for (size_t i = 0; i < w.size(); ++i) {
        if (i != 0) plan.stretches.back() += ' ';
        if (w[i].piece < 0) {
            plan.stretches.back() += w[i].text;
        } else {
            if (w[i].piece != static_cast<int>(plan.stretches.size()) - 1) return;  // out of order: no plan
            plan.stretches.emplace_back();
        }
    }
    // The "assign" line of math and cmath: the variable must be a fixed text
    // naming a variable, so the line differs from one time to the next only
    // in its number.
    const auto plan_assign = [&plan](const std::string& var) {
        if (var.size() != 2 || (var[0] != 'v' && var[0] != 'h') || variable_index(var[1]) == 0) return false;
        plan.assign_head = "assign " + var + " ";
        find_line_facts(plan.assign_head + "0", plan.assign_facts);
        const LineFacts& a = plan.assign_facts;
        return only_row(a, cmd_assign) && !a.password && !a.weapon && a.number_from == plan.assign_head.size();
    };
    if (only_row(facts, cmd_math)) {
        // "math vX = ...": the variable is the second word.
        if (w.size() < 2 || w[1].piece >= 0 || !plan_assign(w[1].text)) return;
        plan.kind = LinePlan::Kind::Math;
    } else if (only_row(facts, cmd_cmath)) {
        // "cmath vX = ...": the variable is read at the seventh and eighth
        // characters and the expression from the twelfth: both stand in the
        // fixed stretch before the first value.
        if (plan.stretches[0].size() < 11 || !plan_assign(plan.stretches[0].substr(6, 2))) return;
        plan.kind = LinePlan::Kind::Cmath;
    } else if (only_row(facts, cmd_if_value)) {
        // A fixed operator and a fixed "then" part.
        if (w.size() < 5 || w[3].piece >= 0) return;
        const Compare op = compare_of(w[3].text);
        if (op == Compare::None) return;
        std::string part;
        for (size_t i = 6; i < w.size(); ++i) {
            if (w[i].piece >= 0) return;
            if (i > 6) part += ' ';
            part += w[i].text;
        }
        plan.then_text.assign(trim_view(part));
        find_line_facts(plan.then_text, plan.then_facts);
        plan.compare = static_cast<uint8_t>(op);
        plan.kind = LinePlan::Kind::IfValue;
    }
}

void join_planned_words(const LinePlan& plan, const std::vector<std::string>& values, std::string& out) {
    out.assign(plan.stretches[0]);
    for (size_t k = 1; k < plan.stretches.size(); ++k) {
        out += values[k - 1];
        out += plan.stretches[k];
    }
}

bool do_planned(Battle& b, LinePlan& plan, const std::vector<std::string>& values, LineFacts& facts,
                ProgramIndex* index) {
    LineState st = running_line(b, index);
    fetched_line_starts(b, st);
    try {
        return run_planned(b, st, plan, values, facts);
    } catch (const StepFailure&) {
        line_failed(b);
    }
    return false;
}

void do_action(Battle& b, LineFacts& facts, ProgramIndex* index) {
    LineState st = running_line(b, index);
    fetched_line_starts(b, st);
    run_line(b, st, facts);
}

}  // namespace zentak
