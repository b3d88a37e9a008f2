/*
 * Writes one random program text from a seed, drawing every choice from a single SplitMix stream
 * so the same seed and options give the same lines. Writer::program sets a line target and the
 * label and subroutine names, then emits header lines, a body of statements until the line count
 * reaches the target, the leftover labels, a jump back to the first label, and the subroutines.
 * Each statement kind calls smaller producers (simple_command, condition, math, cmath, assign,
 * expression), which all share the one stream d_, so the order of draws fixes the text. The
 * options switch command families on or off and decide whether odd spacing, capitals and broken
 * lines appear.
 */
#include "support/random_program.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace zentak::testing {
namespace {

// splitmix64: small, fast and the same everywhere.
class Draw : public SplitMix {
public:
    using SplitMix::SplitMix;
    // Each entry has an equal chance, so an entry listed twice, as in several tables below, is
    // drawn twice as often.
    template <size_t N>
    std::string_view pick(const std::array<std::string_view, N>& from) {
        return from[static_cast<size_t>(below(static_cast<int>(N)))];
    }
};

constexpr std::array<std::string_view, 10> kUserVars = {"v1", "v2", "v3", "v4", "v5",
                                                        "v0", "va", "vb", "vx", "vy"};
constexpr std::array<std::string_view, 4> kHiveVars = {"h1", "h2", "ha", "hz"};
// Several names appear twice, which doubles their chance of being picked.
constexpr std::array<std::string_view, 54> kSystemVars = {
    "#cur_fuel",  "#max_fuel",     "#cur_ammo",     "#set_ammo",     "#cur_life",    "#max_life",
    "#cur_head",  "#cur_score",    "#strat_x",      "#strat_y",      "#random",      "#burn",
    "#damset1",   "#damset2",      "#damset4",      "#damset9",      "#damset18",    "#damset19",
    "#damset22",  "#alive",        "#scan",         "#shield",       "#heatlevel",   "#overheatoff",
    "#snodeoff",  "#smartclickoff", "#bloodmodeon", "#lastvorkinon", "#overheatset", "#cloakstatus",
    "#x_pos",     "#y_pos",        "#enemy_d",      "#enemy_h",      "#enemy_x",     "#enemy_y",
    "#friend_d",  "#friend_h",     "#friend_x",     "#friend_y",     "#inbound",     "#x_pos",
    "#y_pos",     "#enemy_x",      "#enemy_y",      "#cur_head",     "#cur_fuel",    "#cur_ammo",
    "#cur_life",  "#random",       "#scan",         "#inbound",      "#no_such_var", "#damset20"};
// "red" appears twice, which makes it the likeliest team, so units often share a code.
constexpr std::array<std::string_view, 5> kTeams = {"red", "blue", "red", "green", "wolves"};

// Every draw is a statement of its own, never one of several operands of
// "+" (or of a call): the language leaves the order of those open, and g++
// and clang++ take them in opposite orders, which gave two programs for one
// seed. Where a line holds several drawn parts, the later parts are drawn
// first: the order in which the programs were first made (the battle corpus
// keeps digests of their battles), now written down.
class Writer {
public:
    // Holds a reference to the options, so they must outlive the Writer; random_program keeps them
    // alive for its one call.
    Writer(uint64_t seed, const RandomProgramOptions& o) : d_(seed), o_(o) {}

    std::string program() {
        // If max_lines is below min_lines, the range collapses to min_lines; with the defaults
        // 30..120 the target is one of 91 values. The count can pass the target, since one
        // statement may add several lines and the tail lines follow.
        const int target = d_.between(o_.min_lines, std::max(o_.min_lines, o_.max_lines));
        // Labels the program jumps to; some are placed, some are missing.
        const int labels = d_.between(1, 5);
        // Half the names get an "x", giving for example "l0" or "l1x"; all names exist before the
        // body, so goto and assign lines can refer to them.
        for (int i = 0; i < labels; ++i) labels_.push_back("l" + std::to_string(i) + (d_.percent(50) ? "x" : ""));
        const int subs = d_.between(0, 3);
        for (int i = 0; i < subs; ++i) subs_.push_back("sub" + std::to_string(i));

        // The name is drawn into n before word() makes its own draw, which keeps the draw order
        // fixed.
        if (d_.percent(85)) {
            const std::string n = name();
            line(word("name") + " " + n);
        }
        if (d_.percent(60)) {
            const int k = d_.below(1000);
            line(word("author") + " Random " + std::to_string(k));
        }
        if (o_.iff && d_.percent(35)) line("iff code " + std::string(d_.pick(kTeams)));
        if (o_.debug && d_.percent(20)) line("debug on");
        if (o_.queen && d_.percent(8)) line("queen");
        // Label 0 is always placed first, so the closing goto always has a target.
        line(label_line(labels_[0]));

        size_t next_label = 1;
        while (static_cast<int>(lines_.size()) < target) {
            // Spread the remaining labels over the body.
            if (next_label < labels_.size() && d_.percent(8)) {
                line(label_line(labels_[next_label++]));
                continue;
            }
            statement(0);
        }
        // Each label not yet placed is kept with a 70% chance; a skipped one is still named by
        // goto and assign lines but never appears, which gives jumps to missing labels.
        while (next_label < labels_.size())
            if (d_.percent(70)) line(label_line(labels_[next_label++])); else ++next_label;
        // The body loops back to the top, and the subroutines follow it, so they run only through
        // gosub.
        line("goto " + labels_[0]);
        for (const std::string& s : subs_) {
            line(label_line(s));
            const int body = d_.between(1, 6);
            for (int i = 0; i < body; ++i) statement(1);
            line(word("return"));
        }
        if (d_.percent(30)) line("; end of program");

        std::string text;
        // Each line ends in CR LF, the form the program loader takes.
        for (const std::string& l : lines_) text += l + "\r\n";
        return text;
    }

private:
    Draw d_;
    const RandomProgramOptions& o_;
    std::vector<std::string> lines_;
    std::vector<std::string> labels_;
    std::vector<std::string> subs_;

    void line(std::string l) {
        // With malformed on, about one line in 17 gets extra tabs and blanks; because this happens
        // in line(), output from every producer can be spaced.
        if (o_.malformed && d_.percent(6)) l = spaced(l);
        lines_.push_back(std::move(l));
    }

    // Tabs, leading blanks and runs of blanks, which never change a line.
    std::string spaced(const std::string& l) {
        // The result always starts with two blanks or a tab, gets a 30% chance of an extra tab or
        // two blanks after each space, and a 30% chance of a trailing blank, so "turn left" may
        // come out with a tab inside it and a blank at the end.
        std::string out = d_.percent(50) ? "  " : "\t";
        for (char c : l) {
            out += c;
            if (c == ' ' && d_.percent(30)) out += d_.percent(50) ? "\t" : "  ";
        }
        if (d_.percent(30)) out += " ";
        return out;
    }

    // A command word, now and then in capitals (lines are lower-cased before
    // they run).
    std::string word(std::string_view w) {
        std::string s(w);
        if (o_.malformed && d_.percent(5))
            for (char& c : s) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        return s;
    }

    std::string label_line(const std::string& l) {
        // Only under malformed can a label pass through word() and come out in capitals.
        if (o_.malformed && d_.percent(10)) return word(l) + ":";
        return l + ":";
    }

    std::string name() {
        constexpr std::array<std::string_view, 8> names = {"Rex", "Bolt", "Tin Can", "Gizmo",
                                                           "A very long robot name", "Zap", "Q", "Nut"};
        return std::string(d_.pick(names));
    }

    std::string user_var() { return std::string(d_.pick(kUserVars)); }
    std::string any_var() {
        if (d_.percent(25)) return std::string(d_.pick(kHiveVars));
        return user_var();
    }

    std::string number() {
        // There are twelve equal cases: 7 of 12 give a plain 0..49, and the others give a negative
        // number, a decimal, a large value or letters when malformed, or a hexadecimal literal.
        switch (d_.below(12)) {
            case 0: return "-" + std::to_string(d_.between(1, 40));
            case 1: {
                // The fraction is drawn before the whole part; neither is padded, so a whole part
                // of 3 with fraction 5 gives "3.5".
                const int fraction = d_.below(100);
                return std::to_string(d_.below(10)) + "." + std::to_string(fraction);
            }
            case 2: return o_.malformed ? "99999" : "7";
            case 3: return o_.malformed ? "abc" : "3";
            case 4: return "&H" + std::string(d_.percent(50) ? "1F" : "A");
            default: return std::to_string(d_.below(50));
        }
    }

    // An operand of a condition, a math line or an assignment.
    std::string value() {
        // Out of six: two for a number, two for a system variable, one for "~" plus any variable,
        // and one for "~" plus a user variable.
        switch (d_.below(6)) {
            case 0: case 1: return number();
            case 2: return "~" + any_var();
            case 3: case 4: return std::string(d_.pick(kSystemVars));
            default: return "~" + user_var();
        }
    }

    std::string simple_command() {
        static constexpr std::array<std::string_view, 33> acts = {
            "move forward",   "move backward",  "turn right",      "turn left",      "lay mines on",
            "lay mines off",  "launch missile", "launch grenade",  "raise shield",   "lower shield",
            "beep",           "cloak on",       "cloak off",       "attempt repairs", "generate random",
            "fire weapon",    "discharge energy", "scan perimeter", "cross scan",    "corner scan",
            "scan forward",   "scan left",      "scan right",      "long range scan", "move forward",
            "turn right",     "fire weapon",    "scan forward",    "generate random", "move forward",
            "turn left",      "scan perimeter", "long range scan"};
        // k runs 0..99, and the thresholds split it into shares: 55 for plain actions, then small
        // bands for scans, the fuse, jumps and the rest. A band whose option is off, or gosub with
        // no subroutines, falls through to the next test, so k=77 with iff off reaches the data
        // link band if that is on; whatever is left ends in "beep".
        const int k = d_.below(100);
        if (k < 55) return word(d_.pick(acts));
        if (k < 60) return "scan position " + std::to_string(d_.below(10));
        if (k < 64) return "scan relative " + std::to_string(d_.below(10));
        if (k < 68) {
            // y is drawn before x; x lies in 0..45 and y in 0..32.
            const int y = d_.below(33);
            return "gps scan x " + std::to_string(d_.below(46)) + " y " + std::to_string(y);
        }
        if (k < 71) return "set grenade fuse " + number();
        if (k < 74) return "goto " + jump_target(labels_);
        if (k < 77 && !subs_.empty()) return "gosub " + jump_target(subs_);
        if (k < 79 && o_.iff) return "iff code " + std::string(d_.pick(kTeams));
        if (k < 84 && o_.data_link) return data_link();
        if (k < 86 && o_.debug) return d_.percent(50) ? "debug on" : "debug off";
        if (k < 87 && o_.self_destruct) return "self destruct";
        if (k < 90) return assign();
        if (k < 93) return math();
        if (k < 96) return cmath();
        if (k < 98 && o_.malformed) {
            constexpr std::array<std::string_view, 6> typos = {"mvoe forward", "turn around", "fire",
                                                                "scna forward", "return now", "beep beep"};
            return std::string(d_.pick(typos));
        }
        return "beep";
    }

    std::string jump_target(const std::vector<std::string>& names) {
        if (o_.malformed && d_.percent(8)) return "nowhere";
        // names is never empty here: labels_ holds at least one name, and gosub is tried only when
        // subs_ has some.
        return names[static_cast<size_t>(d_.below(static_cast<int>(names.size())))];
    }

    std::string data_link() {
        switch (d_.below(6)) {
            case 0: return "data link resource fuel " + std::to_string(d_.between(-20, 400));
            case 1: return "data link resource ammo " + std::to_string(d_.between(0, 30));
            case 2: return "data link resource oil 5";
            case 3: return "data link command debug on";
            case 4: return "data link something";
            // This recurses into simple_command, which may pick data_link again, so nested "data
            // link command data link command ..." lines can occur, with a quickly falling chance.
            default: return "data link command " + simple_command();
        }
    }

    std::string assign() {
        // The value may be a command word or a label, so a later line made
        // only of "~v" runs a command chosen at run time.
        std::string what;
        switch (d_.below(5)) {
            // The value is drawn before the variable, following the later-parts-first order.
            case 0: what = value(); return "assign " + any_var() + " " + what;
            case 1: what = d_.percent(50) ? "turn left" : "move forward"; return "assign " + user_var() + " " + what;
            case 2:
                // Storing a label as the value lets a later "goto ~v" or "gosub ~v" jump to it.
                what = labels_[static_cast<size_t>(d_.below(int(labels_.size())))];
                return "assign " + user_var() + " " + what;
            case 3: what = d_.percent(50) ? "enemy" : "scan forward"; return "assign " + user_var() + " " + what;
            default: what = std::to_string(d_.below(20)); return "assign " + any_var() + " " + what;
        }
    }

    std::string math() {
        static constexpr std::array<std::string_view, 4> ops = {"+", "-", "*", "/"};
        // The first operand is drawn before the target variable, and each later operand before its
        // operator.
        const std::string first = value();
        const std::string var = any_var();
        std::string s = word("math") + " " + var + " = " + first;
        // There are zero to three more terms, so "math v1 = 4" on its own is possible.
        const int terms = d_.below(4);
        for (int i = 0; i < terms; ++i) {
            const bool tight = d_.percent(30);  // «2+3»: the blank before the operator is inserted
            const std::string operand = value();
            s += (tight ? "" : " ") + std::string(d_.pick(ops)) + (tight ? "" : " ") + operand;
        }
        return s;
    }

    // depth bounds the recursion: only below depth 3 can an operand open a parenthesis, a function
    // call or "not". Word operators carry their own blanks, so the joined text has double blanks
    // around them, as in "3  mod  4".
    std::string expression(int depth) {
        static constexpr std::array<std::string_view, 17> ops = {
            "+", "-", "*", "/", "\\", "^", " mod ", "=", "<", ">", "<>", "<=", ">=", " and ", " or ", " xor ", " eqv "};
        static constexpr std::array<std::string_view, 13> functions = {
            "abs", "atn", "cos", "exp", "fix", "int", "log", "rnd", "sgn", "sin", "sqr", "tan", "foo"};
        auto operand = [&]() -> std::string {
            // At depth 3 the recursive cases 0, 1 and 3 fall to a plain number 0..29, as do 7..9
            // at any depth.
            const int k = d_.below(10);
            if (depth < 3 && k == 0) return "(" + expression(depth + 1) + ")";
            if (depth < 3 && k == 1) {
                // The inner expression is drawn before the function name.
                const std::string inner = expression(depth + 1);
                return std::string(d_.pick(functions)) + "(" + inner + ")";
            }
            if (k == 2) return "-" + std::to_string(d_.below(9));
            if (k == 3 && depth < 3) return "not " + expression(depth + 1);
            if (k == 4) return "." + std::to_string(d_.below(10));
            if (k == 5) return std::string(d_.pick(kSystemVars));
            if (k == 6) return "~" + any_var();
            return std::to_string(d_.below(30));
        };
        std::string s = operand();
        const int terms = d_.below(3);
        for (int i = 0; i < terms; ++i) {
            const std::string right = operand();
            s += " " + std::string(d_.pick(ops)) + " " + right;
        }
        // Under malformed, and only at the top level, a stray number or an "imp 1" tail may be
        // appended; both can land on one line.
        if (depth == 0 && d_.percent(3) && o_.malformed) s += " 2";  // a token left over
        if (depth == 0 && d_.percent(3) && o_.malformed) s += " imp 1";
        return s;
    }

    std::string cmath() {
        const std::string var = any_var();
        // This short form skips word() and the blanks around "=".
        if (o_.malformed && d_.percent(5)) return "cmath " + var + "=3";
        const std::string e = expression(0);
        return word("cmath") + " " + var + " = " + e;
    }

    std::string comparison_op(bool value_form) {
        // value_form picks among nine operators for "if value" lines, and otherwise among five for
        // "is" lines.
        if (value_form) {
            constexpr std::array<std::string_view, 9> ops = {">", "<", "=", "<>", ">=", "<=", "=>", "=<", "!"};
            return std::string(d_.pick(ops));
        }
        constexpr std::array<std::string_view, 5> ops = {">", "<", "=", ">=", "?"};
        return std::string(d_.pick(ops));
    }

    std::string condition() {
        static constexpr std::array<std::string_view, 26> fixed = {
            "if missile ready then",   "if missile not ready then", "if grenade ready then",
            "if grenade not ready then", "if bump barrier then",    "if not bump barrier then",
            "if facing north then",    "if facing east then",       "if facing south then",
            "if facing west then",     "if not facing north then",  "if not facing east then",
            "if not facing south then", "if not facing west then",  "if shield is up then",
            "if shield is down then",  "if random is 1 then",       "if random is 2 then",
            "if random is 3 then",     "if random is 4 then",       "if scan found barrier then",
            "if scan found mine then", "if scan found enemy then",  "if scan found friend then",
            "if scan found flag then", "if scan found nothing then"};
        // Out of 100: 40 go to fixed tests, 4 to "no ammo" and 18 to "if value", then bands of 5
        // or 6 go to coordinates, damage, fuel and ammo. The remainder, including the malformed
        // band when malformed is off, goes back to the fixed list.
        const int k = d_.below(100);
        if (k < 40) return std::string(d_.pick(fixed));
        if (k < 44) return "if no ammo then";
        if (k < 62) {
            // The draw order is right operand, then operator, then left operand inside the return.
            const std::string right = value();
            const std::string op = comparison_op(true);
            return "if value " + value() + " " + op + " " + right + " then";
        }
        // "if <what> is <op> <n> then", the number drawn before the operator.
        auto is = [&](const char* what, int below) {
            const std::string n = std::to_string(d_.below(below));
            return "if " + std::string(what) + " is " + comparison_op(false) + " " + n + " then";
        };
        // Bounds: x below 45, y below 32, damage and fuel below 100, ammo below 30.
        if (k < 67) return is("x coordinate", 45);
        if (k < 72) return is("y coordinate", 32);
        if (k < 78) return is("damage", 100);
        if (k < 84) return is("fuel", 100);
        if (k < 90) return is("ammo", 30);
        if (o_.malformed && k < 94) return "if ~" + user_var() + " > 3 then";  // advanced if without "value"
        return std::string(d_.pick(fixed));
    }

    void statement(int depth) {
        // k 0..99 chooses the kind: 38 for a simple command, 24 for a one-line if, 10 for a block,
        // then run-time commands, math, cmath, assign, comments and optional lines. At depth 3 the
        // block band falls to the next test, so k=65 there gives a run-time command; bands whose
        // option is off fall further down and end in a simple command.
        const int k = d_.below(100);
        if (k < 38) {
            line(simple_command());
        } else if (k < 62) {
            // A condition with its "then" part, now and then two in a row.
            std::string s = condition() + " ";
            // A 15% chance adds a second condition, giving "if ... then if ... then move forward".
            if (d_.percent(15)) s += condition() + " ";
            line(s + simple_command());
        } else if (k < 72 && depth < 3) {
            // A block: its condition is tested again for every line in it.
            line(condition());
            // Blocks open only below depth 3, so at most three nest from the body and two inside a
            // subroutine, whose statements start at depth 1.
            const int body = d_.between(1, 5);
            for (int i = 0; i < body; ++i) statement(depth + 1);
            line(d_.percent(70) ? "end if" : word("endif"));
        } else if (k < 76) {
            // A command or label chosen at run time.
            const std::string v = user_var();
            if (d_.percent(50)) {
                line("assign " + v + " " + (d_.percent(50) ? "turn right" : "scan forward"));
                // The lone "~v" line runs the command stored on the line before.
                line("~" + v);
            } else {
                line("assign " + v + " " + labels_[static_cast<size_t>(d_.below(int(labels_.size())))]);
                line((d_.percent(70) ? "goto ~" : "gosub ~") + v);
            }
        } else if (k < 82) {
            line(math());
        } else if (k < 87) {
            line(cmath());
        } else if (k < 90) {
            line(assign());
        } else if (k < 92) {
            // A blank or comment line still counts toward the target.
            line(d_.percent(50) ? "; a comment" : "");
        } else if (k < 94 && o_.passwords) {
            line("password " + std::string(d_.percent(50) ? "secret" : "Gizmo"));
        } else if (k < 95 && o_.queen) {
            line(d_.percent(70) ? "queen" : "queen yes");
        } else if (k < 97 && o_.malformed) {
            constexpr std::array<std::string_view, 4> odd = {"if facing north move forward", "end if",
                                                              "return", "if value 1 = 1 then"};
            line(std::string(d_.pick(odd)));
        } else {
            line(simple_command());
        }
    }
};

}  // namespace

std::string random_program(uint64_t seed, const RandomProgramOptions& options) {
    // Each call builds a fresh Writer, so no state carries over between calls.
    return Writer(seed, options).program();
}

}  // namespace zentak::testing
