#pragma once
// The variables a program line can name: the unit's own ~v1..~vz, the team's
// ~h1..~hz and the "#" system variables. Line preparation replaces them by
// their values; "assign" stores into the first two kinds.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/battle.h"
#include "util/numtext.h"

namespace zentak {

// Index of a variable letter: "1".."9" give 1..9, "0" gives 10, "a".."z"
// give 11..36; anything else 0. A user variable lives in user_vars[index],
// a team variable in column index + 1 of its hive row.
inline int variable_index(char letter) {
    if (letter >= '1' && letter <= '9') return letter - '0';
    if (letter == '0') return 10;
    if (letter >= 'a' && letter <= 'z') return letter - 'a' + 11;
    return 0;
}

// The last hive row owned by `code`, or 0 when no row carries it.
int hive_row_of(const Battle& b, std::string_view code);

// Appends the value of the variable named by `word` (already lower-case) to
// `out` and returns true; returns false (and appends nothing) when the word
// names no variable, or names a team variable of a unit that owns no row.
bool append_variable(Battle& b, std::string_view word, std::string& out);

// A word that names a variable, looked up once for a line that comes round
// again: the unit's own variable, the team's, or a system variable.
struct VariableRef {
    enum class Kind : uint8_t { None, User, Hive, System };
    Kind kind = Kind::None;
    int index = 0;                 // user and team variables
    const void* system = nullptr;  // the system variable's entry
};

// What `word` (already lower-case) names; Kind::None for no variable.
VariableRef find_variable(std::string_view word);

// append_variable for a word found before.
bool append_variable(Battle& b, const VariableRef& v, std::string& out);

// The names of all system variables ("#cur_fuel", ...), in table order:
// the manuals and the editor list them.
std::vector<std::string_view> system_variable_names();

}  // namespace zentak
