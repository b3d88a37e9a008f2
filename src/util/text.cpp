/*
 * Holds the byte-level text rules of the core: blank trimming, Windows-1252 case mapping, 1-based
 * substrings, line splitting and line-end normalizing, and conversion between Windows-1252 and
 * UTF-8. Every function works on bytes and returns a new string, except lower_in_place, which
 * rewrites its argument. It does so through a table built from lower_char, so lower,
 * lower_in_place and lower_char always agree.
 */
#include "util/text.h"

#include <array>
#include <cstdint>

namespace zentak {

std::string trim_left(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return std::string(s.substr(i));
}

std::string trim_right(std::string_view s) {
    size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return std::string(s.substr(0, n));
}

std::string trim(std::string_view s) { return std::string(trim_view(s)); }

// Leading whitespace is skipped first and the trailing loop stops at i, so an input that is all
// whitespace gives an empty string.
std::string trim_ws(std::string_view s) {
    auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t i = 0, n = s.size();
    while (i < n && ws(s[i])) ++i;
    while (n > i && ws(s[n - 1])) --n;
    return std::string(s.substr(i, n - i));
}

// The inverse of lower_char: each range and special case there appears here shifted back, and
// 0xD7/0xF7 are left out on both sides.
char upper_char(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 32);
    switch (u) {
        case 0x9A: return static_cast<char>(0x8A);
        case 0x9C: return static_cast<char>(0x8C);
        case 0x9E: return static_cast<char>(0x8E);
        case 0xFF: return static_cast<char>(0x9F);
        default: return c;
    }
}

std::string lower(std::string_view s) {
    std::string r(s);
    lower_in_place(r);
    return r;
}

void lower_in_place(std::string& s) {
    // lower_char as a table: lines are lowered character by character.
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = lower_char(static_cast<char>(i));
        return t;
    }();
    for (char& c : s) c = table[static_cast<unsigned char>(c)];
}

std::string upper(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = upper_char(c);
    return r;
}

bool contains(std::string_view hay, std::string_view needle) {
    return hay.find(needle) != std::string_view::npos;
}

// substr clips to the length of s, so a prefix longer than s compares unequal instead of throwing.
bool starts_with(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// The size test comes first: without it, s.size() - suffix.size() would wrap around and substr
// would throw.
bool ends_with(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Example: mid("abcdef", 3, 2) gives start 2 and "cd". A start1 of 0 or less reads from the first
// character, a negative count reads to the end, and a count past the end stops at the end.
std::string mid(std::string_view s, long start1, long count) {
    if (start1 < 1) start1 = 1;
    auto start = static_cast<size_t>(start1 - 1);
    if (start >= s.size() || count == 0) return {};
    if (count < 0) return std::string(s.substr(start));
    return std::string(s.substr(start, static_cast<size_t>(count)));
}

std::string left(std::string_view s, long count) {
    if (count <= 0) return {};
    return std::string(s.substr(0, static_cast<size_t>(count)));
}

std::string right(std::string_view s, long count) {
    if (count <= 0) return {};
    auto n = static_cast<size_t>(count);
    if (n >= s.size()) return std::string(s);
    return std::string(s.substr(s.size() - n));
}

// Example: fit("abcdef", 3) is "abc", and fit("ab", 4) is "ab" plus two blanks.
std::string fit(std::string_view s, long n) {
    if (n <= 0) return {};
    std::string r(s.substr(0, static_cast<size_t>(n)));
    r.resize(static_cast<size_t>(n), ' ');
    return r;
}

std::vector<std::string> split_lines(std::string_view text) {
    // Each line is cut out whole (the files read at every battle start are
    // split here): a line ends at LF, a CR before it is dropped, and a last
    // line without LF counts unless it is empty (or only a CR).
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        const bool last = end == std::string_view::npos;
        if (last) end = text.size();
        size_t cut = end;
        if (cut > from && text[cut - 1] == '\r') --cut;
        // Trace for "a\r\n\nb": "a" with its CR dropped, then "" from the second LF, then "b". A
        // text ending in LF adds no empty line, because from then equals the size and the loop
        // stops.
        if (!last || cut > from) lines.emplace_back(text.substr(from, cut - from));
        from = end + 1;
    }
    return lines;
}

std::string to_crlf(std::string_view text) {
    std::string r;
    r.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            r += "\r\n";
            // A CR LF pair is consumed as one line end, so it does not become two.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            r += "\r\n";
        } else {
            r.push_back(c);
        }
    }
    return r;
}

std::string replace_all(std::string s, std::string_view from, std::string_view to) {
    if (from.empty()) return s;
    size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        // Scanning resumes after the inserted text, so replace_all("aa", "a", "aa") ends as "aaaa"
        // instead of looping forever.
        pos += to.size();
    }
    return s;
}

namespace {
// Code points of Windows-1252 bytes 0x80..0x9F (0 = unassigned, kept as C1).
const uint16_t kHigh[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// Writes one to three bytes; the callers pass only byte values or kHigh entries, all below
// 0x10000.
void put_utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}
}  // namespace

std::string cp1252_to_utf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char ch : s) {
        auto u = static_cast<unsigned char>(ch);
        uint32_t cp = u;
        // ASCII and bytes 0xA0..0xFF keep their value as code point; for example, 0xE9 comes out
        // as 0xC3 0xA9.
        if (u >= 0x80 && u < 0xA0 && kHigh[u - 0x80] != 0) cp = kHigh[u - 0x80];
        put_utf8(out, cp);
    }
    return out;
}

std::string utf8_to_cp1252(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        auto u = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        size_t len;
        if (u < 0x80) {
            cp = u;
            len = 1;
        } else if ((u & 0xE0) == 0xC0 && i + 1 < s.size()) {
            cp = ((u & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
            len = 2;
        } else if ((u & 0xF0) == 0xE0 && i + 2 < s.size()) {
            cp = ((u & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
            len = 3;
        } else if ((u & 0xF8) == 0xF0 && i + 3 < s.size()) {
            cp = 0x110000;  // outside the code page
            len = 4;
        } else {
            out.push_back(static_cast<char>(u));  // not UTF-8: keep the byte
            ++i;
            continue;
        }
        i += len;
        // Code points equal to a byte value are written straight. Anything else is looked up in
        // kHigh, where index k means byte 0x80 + k, and '?' stands for a code point with no byte,
        // including every four-byte sequence.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out.push_back(static_cast<char>(cp));
            continue;
        }
        char mapped = '?';
        for (int k = 0; k < 32; ++k) {
            if (kHigh[k] == cp) {
                mapped = static_cast<char>(0x80 + k);
                break;
            }
        }
        // C1 code points, such as those cp1252_to_utf8 writes for the unassigned bytes, go back to
        // the same byte, so those bytes round-trip.
        if (cp >= 0x80 && cp < 0xA0) mapped = static_cast<char>(cp);
        out.push_back(mapped);
    }
    return out;
}

}  // namespace zentak
