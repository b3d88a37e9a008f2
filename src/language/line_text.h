#pragma once
// Small text tools for the per-line work of line preparation and the
// interpreter. They run for every line of every unit, so they work on views
// and never allocate.
#include <array>
#include <string_view>

#include "util/text.h"

namespace zentak::line_text {

// The game's lower-case mapping as a table.
inline const std::array<char, 256>& lower_table() {
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = lower_char(static_cast<char>(i));
        return t;
    }();
    return table;
}

inline char lower_fast(const std::array<char, 256>& t, char c) { return t[static_cast<unsigned char>(c)]; }

// Blanks only, as the game trims.
using zentak::trim_view;

// Equal to a lower-case text regardless of letter case.
inline bool same_nocase(std::string_view s, std::string_view lower_text) {
    if (s.size() != lower_text.size()) return false;
    const auto& t = lower_table();
    for (size_t i = 0; i < s.size(); ++i)
        if (lower_fast(t, s[i]) != lower_text[i]) return false;
    return true;
}

inline bool starts_nocase(std::string_view s, std::string_view lower_text) {
    return s.size() >= lower_text.size() && same_nocase(s.substr(0, lower_text.size()), lower_text);
}

// Holds a lower-case text anywhere, regardless of letter case. Candidates
// are found by searching for the first letter in both cases.
inline bool has_nocase(std::string_view hay, std::string_view lower_needle) {
    if (lower_needle.empty()) return true;
    if (lower_needle.size() > hay.size()) return false;
    const auto& t = lower_table();
    const char first = lower_needle[0];
    const char first_upper = upper_char(first);
    const std::string_view rest = lower_needle.substr(1);
    for (const char c : {first, first_upper}) {
        for (size_t i = hay.find(c); i != std::string_view::npos && i + lower_needle.size() <= hay.size();
             i = hay.find(c, i + 1)) {
            size_t k = 0;
            while (k < rest.size() && lower_fast(t, hay[i + 1 + k]) == rest[k]) ++k;
            if (k == rest.size()) return true;
        }
        if (first_upper == first) break;
    }
    return false;
}

// Position of the first "~" or "#" at or after `from` (npos when none).
inline size_t find_variable_mark(std::string_view s, size_t from = 0) {
    const size_t tilde = s.find('~', from);
    const size_t hash = s.find('#', from);
    return tilde < hash ? tilde : hash;
}

inline bool has(std::string_view hay, std::string_view needle) { return hay.find(needle) != std::string_view::npos; }

}  // namespace zentak::line_text
