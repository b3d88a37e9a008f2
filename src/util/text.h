#pragma once
// Text rules shared by every subsystem. Texts are Windows-1252 bytes held in
// std::string; lines end with CR LF inside the core.
#include <string>
#include <string_view>
#include <vector>

namespace zentak {

inline constexpr std::string_view CRLF = "\r\n";

// Blanks only (the game's "trim" never removes tabs or line ends).
std::string trim(std::string_view s);
std::string trim_left(std::string_view s);
std::string trim_right(std::string_view s);
// Trims blanks, tabs, CR and LF.
std::string trim_ws(std::string_view s);
// The trimmed part of s (blanks only), without a copy: for the per-line work.
inline std::string_view trim_view(std::string_view s) {
    size_t i = 0, n = s.size();
    while (i < n && s[i] == ' ') ++i;
    while (n > i && s[n - 1] == ' ') --n;
    return s.substr(i, n - i);
}

// s trimmed where it stands (blanks only), without a second string.
inline void trim_in_place(std::string& s) {
    size_t end = s.size();
    while (end > 0 && s[end - 1] == ' ') --end;
    s.resize(end);
    size_t lead = 0;
    while (lead < s.size() && s[lead] == ' ') ++lead;
    if (lead != 0) s.erase(0, lead);
}

// s = v, for a v that is no part of s. Cheaper than assign, which has to
// allow for the overlap: variables and lines are set this way every line.
inline void set_text(std::string& s, std::string_view v) {
    s.clear();
    s.append(v.data(), v.size());
}

// Windows-1252 aware case mapping (ASCII letters plus the accented letters).
// Inline: lines are lowered character by character.
inline char lower_char(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z') return static_cast<char>(u + 32);
    if (u < 0x80) return c;
    if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<char>(u + 32);
    switch (u) {
        case 0x8A: return static_cast<char>(0x9A);
        case 0x8C: return static_cast<char>(0x9C);
        case 0x8E: return static_cast<char>(0x9E);
        case 0x9F: return static_cast<char>(0xFF);
        default: return c;
    }
}
char upper_char(char c);
std::string lower(std::string_view s);
// The same mapping on a text in place (no copy), for the per-line work.
void lower_in_place(std::string& s);
std::string upper(std::string_view s);

bool contains(std::string_view hay, std::string_view needle);
bool starts_with(std::string_view s, std::string_view prefix);
bool ends_with(std::string_view s, std::string_view suffix);

// 1-based substring in the manner of the rules ("characters 6..15",
// "from position 10"). Out-of-range positions give what exists, never throw.
std::string mid(std::string_view s, long start1, long count = -1);
std::string left(std::string_view s, long count);
std::string right(std::string_view s, long count);

// Left-aligned in a field of n characters, padded with blanks, cut at n.
std::string fit(std::string_view s, long n);

// Splits text at LF; a CR before the LF is dropped. A final line without LF is
// kept when not empty.
std::vector<std::string> split_lines(std::string_view text);
// Every line end (CR LF, lone LF, lone CR) becomes CR LF.
std::string to_crlf(std::string_view text);

std::string replace_all(std::string s, std::string_view from, std::string_view to);

// Windows-1252 <-> UTF-8, for the edges of the core (Qt, terminals).
std::string cp1252_to_utf8(std::string_view s);
std::string utf8_to_cp1252(std::string_view s);

}  // namespace zentak
