/*
 * Resolves the variable words of program lines and appends their values as text. User variables
 * live in the running program's user_vars. Team variables live in the hive row whose column 1
 * holds the unit's IFF code. System variables are rows of kSystemVariables, each holding a name, a
 * getter and an argument. find_variable turns a word into a VariableRef once, so a line that comes
 * round again skips the search, and append_variable reads the current value on every call.
 */
#include "language/variables.h"

#include <array>
#include <charconv>
#include <vector>

#include "actions/projectiles.h"
#include "actions/scanning.h"
#include "util/numtext.h"

namespace zentak {

// The loop keeps overwriting found, so the highest matching row wins. Row 0 is never checked and
// serves as "no match".
int hive_row_of(const Battle& b, std::string_view code) {
    // Several rows may carry one code (a row is claimed again once hive_next
    // stops at 10); the last of them is the team's row.
    int found = 0;
    for (int row = 1; row <= kMaxUnits; ++row)
        if (b.hive_vars[static_cast<size_t>(row)][1] == code) found = row;
    return found;
}

namespace {

using Getter = void (*)(Battle&, int, std::string&);

struct SystemVariable {
    std::string_view name;
    Getter get;
    int arg;
};

UnitState& me(Battle& b) { return b.unit(); }

void cur_fuel(Battle& b, int, std::string& out) { append_number(out, me(b).fuel); }
// These settings values are appended with += as they stand, not through append_number like the
// unit's fields.
void max_fuel(Battle& b, int, std::string& out) { out += b.settings.start_fuel; }
void cur_ammo(Battle& b, int, std::string& out) { append_number(out, me(b).ammo); }
void set_ammo(Battle& b, int, std::string& out) { out += b.settings.start_ammo; }
void cur_life(Battle& b, int, std::string& out) { append_number(out, me(b).damage); }
void max_life(Battle& b, int, std::string& out) { out += b.settings.max_damage; }
void cur_head(Battle& b, int, std::string& out) { append_number(out, me(b).heading); }
void cur_score(Battle& b, int, std::string& out) { append_number(out, me(b).score); }
void strat_x(Battle& b, int, std::string& out) { append_number(out, b.node_x); }
void strat_y(Battle& b, int, std::string& out) { append_number(out, b.node_y); }
void random_value(Battle& b, int, std::string& out) { append_number(out, me(b).random_value); }
void burn(Battle& b, int, std::string& out) { append_number(out, me(b).burn); }
// The float entry goes out through short_text_single, not append_number. entry is the table index
// from the row's arg.
void damset(Battle& b, int entry, std::string& out) {
    out += short_text_single(b.tables.damset[static_cast<size_t>(entry)]);
}
void alive(Battle& b, int, std::string& out) { append_number(out, b.alive_count); }

// The scan word as the number programs compare; an unknown word stays a word.
void scan_code(Battle& b, int, std::string& out) {
    static constexpr std::string_view words[] = {"nothing", "barrier", "enemy", "mine", "friend", "flag"};
    // A scan_result of "enemy" appends 2 and "flag" appends 5.
    const std::string& r = me(b).scan_result;
    for (int code = 0; code < 6; ++code)
        if (r == words[code]) {
            append_number(out, code);
            return;
        }
    out += r;
}

void shield(Battle& b, int, std::string& out) { append_number(out, me(b).shield); }
void heatlevel(Battle& b, int, std::string& out) { append_number(out, me(b).heat); }
// Settings switches and the cloak flag read as a single '1' or '0'. A cloak value of -1, set by
// cmd_cloak_on, reads as '1'.
void switch_on(bool on, std::string& out) { out += on ? '1' : '0'; }
void overheatoff(Battle& b, int, std::string& out) { switch_on(b.settings.overheat_off, out); }
void snodeoff(Battle& b, int, std::string& out) { switch_on(b.settings.node_off, out); }
void smartclickoff(Battle& b, int, std::string& out) { switch_on(b.settings.one_command_per_click, out); }
void bloodmodeon(Battle& b, int, std::string& out) { switch_on(b.settings.blood_mode, out); }
void lastvorkinon(Battle& b, int, std::string& out) { switch_on(b.settings.last_alive_bonus, out); }
void overheatset(Battle& b, int, std::string& out) { append_number(out, b.overheat_level); }
void cloakstatus(Battle& b, int, std::string& out) { switch_on(me(b).cloaked != 0, out); }
void x_pos(Battle& b, int, std::string& out) { append_number(out, cell_of(b, b.cur_unit).x); }
void y_pos(Battle& b, int, std::string& out) { append_number(out, cell_of(b, b.cur_unit).y); }

// Nearest enemy (mode 1) or friend (mode 2): arg = mode * 10 + field, the
// fields being damage, heading, column, row. Every use searches afresh.
void nearest(Battle& b, int arg, std::string& out) {
    // #enemy_x has arg 12: nearest_mode becomes 1 and field 2 gives the column. cscan runs on
    // every read and leaves its answer in nearest_unit. A slot outside 1..kMaxUnits reads as "0".
    b.nearest_mode = static_cast<int16_t>(arg / 10);
    cscan(b);
    const int slot = b.nearest_unit;
    if (slot < 1 || slot > kMaxUnits) {
        out += '0';
        return;
    }
    const UnitState& u = b.units[static_cast<size_t>(slot)];
    switch (arg % 10) {
        case 0: append_number(out, u.damage); break;
        case 1: append_number(out, u.heading); break;
        case 2: append_number(out, cell_of(b, slot).x); break;
        default: append_number(out, cell_of(b, slot).y); break;
    }
}

void inbound(Battle& b, int, std::string& out) { append_number(out, incoming(b)); }

// The system variables. #damset19..#damset22 read the grenade entries 21..24.
constexpr SystemVariable kSystemVariables[] = {
    {"#cur_fuel", cur_fuel, 0},
    {"#max_fuel", max_fuel, 0},
    {"#cur_ammo", cur_ammo, 0},
    {"#set_ammo", set_ammo, 0},
    {"#cur_life", cur_life, 0},
    {"#max_life", max_life, 0},
    {"#cur_head", cur_head, 0},
    {"#cur_score", cur_score, 0},
    {"#strat_x", strat_x, 0},
    {"#strat_y", strat_y, 0},
    {"#random", random_value, 0},
    {"#burn", burn, 0},
    {"#damset1", damset, 1},
    {"#damset2", damset, 2},
    {"#damset3", damset, 3},
    {"#damset4", damset, 4},
    {"#damset5", damset, 5},
    {"#damset6", damset, 6},
    {"#damset7", damset, 7},
    {"#damset8", damset, 8},
    {"#damset9", damset, 9},
    {"#damset10", damset, 10},
    {"#damset11", damset, 11},
    {"#damset12", damset, 12},
    {"#damset13", damset, 13},
    {"#damset14", damset, 14},
    {"#damset15", damset, 15},
    {"#damset16", damset, 16},
    {"#damset17", damset, 17},
    {"#damset18", damset, 18},
    {"#damset19", damset, 21},
    {"#damset20", damset, 22},
    {"#damset21", damset, 23},
    {"#damset22", damset, 24},
    {"#alive", alive, 0},
    {"#scan", scan_code, 0},
    {"#shield", shield, 0},
    {"#heatlevel", heatlevel, 0},
    {"#overheatoff", overheatoff, 0},
    {"#snodeoff", snodeoff, 0},
    {"#smartclickoff", smartclickoff, 0},
    {"#bloodmodeon", bloodmodeon, 0},
    {"#lastvorkinon", lastvorkinon, 0},
    {"#overheatset", overheatset, 0},
    {"#cloakstatus", cloakstatus, 0},
    {"#x_pos", x_pos, 0},
    {"#y_pos", y_pos, 0},
    {"#enemy_d", nearest, 10},
    {"#enemy_h", nearest, 11},
    {"#enemy_x", nearest, 12},
    {"#enemy_y", nearest, 13},
    {"#friend_d", nearest, 20},
    {"#friend_h", nearest, 21},
    {"#friend_x", nearest, 22},
    {"#friend_y", nearest, 23},
    {"#inbound", inbound, 0},
};

// The system variables by the letter after "#", gathered once: a lookup
// compares only the few names that share it.
const std::vector<const SystemVariable*>& system_variables_after(char letter) {
    // The buckets are built on first use by a static local, which C++ initializes once. The 256
    // vectors cover every char value, and the cast to unsigned char keeps letters above 127 from
    // indexing below 0. Bucket 'c' holds the five #cur_ names and #cloakstatus.
    static const auto by_letter = [] {
        std::array<std::vector<const SystemVariable*>, 256> t;
        for (const SystemVariable& v : kSystemVariables) t[static_cast<unsigned char>(v.name[1])].push_back(&v);
        return t;
    }();
    return by_letter[static_cast<unsigned char>(letter)];
}

}  // namespace

// Copies the names in table order on every call.
std::vector<std::string_view> system_variable_names() {
    std::vector<std::string_view> names;
    for (const SystemVariable& v : kSystemVariables) names.push_back(v.name);
    return names;
}

VariableRef find_variable(std::string_view word) {
    VariableRef v;
    // A three-character word "~vX" or "~hX" passes X through variable_index: "~va" is user
    // variable 11 and "~h0" is team variable 10. An unknown letter, or a second character other
    // than v or h, names nothing.
    if (word.size() == 3 && word[0] == '~') {
        v.index = variable_index(word[2]);
        if (v.index == 0) return {};
        if (word[1] == 'v') v.kind = VariableRef::Kind::User;
        else if (word[1] == 'h') v.kind = VariableRef::Kind::Hive;
        else return {};
        return v;
    }
    // A "#" word needs a second character to pick its bucket, and only an exact match within that
    // bucket counts. So "#cur_fuelx" names nothing.
    if (word.size() < 2 || word[0] != '#') return {};
    for (const SystemVariable* s : system_variables_after(word[1]))
        if (s->name == word) {
            v.kind = VariableRef::Kind::System;
            v.system = s;
            return v;
        }
    return {};
}

bool append_variable(Battle& b, const VariableRef& v, std::string& out) {
    switch (v.kind) {
        case VariableRef::Kind::User:
            // User variables belong to the running program and are indexed directly by 1..36.
            out += b.program().user_vars[static_cast<size_t>(v.index)];
            return true;
        case VariableRef::Kind::Hive: {
            // The team's row is looked up every time: codes change.
            const int row = hive_row_of(b, b.unit().iff_code);
            // A unit whose code owns no row reads nothing, and the call returns false.
            if (row == 0) return false;
            // The column is index + 1 because column 1 holds the code: ~h1 reads column 2 and ~hz
            // (index 36) reads column 37.
            out += b.hive_vars[static_cast<size_t>(row)][static_cast<size_t>(v.index + 1)];
            return true;
        }
        case VariableRef::Kind::System: {
            // system points into kSystemVariables and is set only by find_variable, so the cast
            // restores its type. The getter receives the row's arg, for example 21 for #damset19.
            const auto* s = static_cast<const SystemVariable*>(v.system);
            s->get(b, s->arg, out);
            return true;
        }
        case VariableRef::Kind::None: break;
    }
    return false;
}

// Looks the word up afresh on every call; the VariableRef overload is for words found before.
bool append_variable(Battle& b, std::string_view word, std::string& out) {
    return append_variable(b, find_variable(word), out);
}

}  // namespace zentak
