#include "language/ai_file.h"

#include <algorithm>
#include <array>
#include <vector>

#include "config/config_ini.h"
#include "config/settings.h"
#include "engine/host.h"
#include "util/failure.h"
#include "util/files.h"
#include "util/numtext.h"
#include "util/text.h"

namespace zentak {

namespace {

struct DecipheredProgram;
std::vector<DecipheredProgram>& deciphered_programs();

// Position of every byte in the pair alphabet, -1 for bytes outside it.
constexpr std::array<int, 256> make_pair_positions() {
    std::array<int, 256> pos{};
    for (int& p : pos) p = -1;
    for (size_t d = 0; d < kPairAlphabet.size(); ++d) pos[static_cast<unsigned char>(kPairAlphabet[d])] = static_cast<int>(d);
    return pos;
}
constexpr std::array<int, 256> kPairPosition = make_pair_positions();

// 100 distinct characters, none a digit or a blank: a final digit must be
// told apart from an alphabet character, and blanks do not survive copying.
constexpr bool pair_alphabet_sound() {
    if (kPairAlphabet.size() != 100) return false;
    for (size_t d = 0; d < kPairAlphabet.size(); ++d) {
        char c = kPairAlphabet[d];
        if ((c >= '0' && c <= '9') || c == ' ') return false;
        if (kPairPosition[static_cast<unsigned char>(c)] != static_cast<int>(d)) return false;
    }
    return true;
}
static_assert(pair_alphabet_sound(), "the pair alphabet must hold 100 distinct non-digit, non-blank characters");
static_assert(kKeyPhrase.size() == 26);
static_assert(kLowBias >= 100 && kLowBias <= 999);
static_assert(kMasterPassword.size() == 5);

constexpr int kLowFieldWidth = 4;
constexpr int kLowFieldsPerLine = 15;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Lines of a file as views into it. CR LF, LF and a lone CR all end a line,
// so files that passed through other systems still read.
std::vector<std::string_view> file_lines(std::string_view data) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < data.size(); ++i) {
        if (data[i] != '\r' && data[i] != '\n') continue;
        lines.push_back(data.substr(start, i - start));
        if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < data.size()) lines.push_back(data.substr(start));
    return lines;
}

// The lines after the header line, and which header it was.
struct AiSource {
    AiLayout layout = AiLayout::Keyed;
    std::vector<std::string_view> body;
};

std::optional<AiSource> find_header(std::string_view data) {
    std::vector<std::string_view> lines = file_lines(data);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string h = lower(trim_ws(lines[i]));
        if (h != kHeaderKeyed && h != kHeaderLow) continue;
        AiSource src;
        src.layout = h == kHeaderLow ? AiLayout::Low : AiLayout::Keyed;
        src.body.assign(lines.begin() + static_cast<long>(i) + 1, lines.end());
        return src;
    }
    return std::nullopt;
}

std::string join(const std::vector<std::string_view>& lines) {
    size_t n = 0;
    for (std::string_view l : lines) n += l.size();
    std::string out;
    out.reserve(n);
    for (std::string_view l : lines) out += l;
    return out;
}

// The low layout's bytes, one per field; a blank field gives byte 0. Empty
// when the offset line is missing or a field is not a byte.
std::optional<std::string> low_decode(const std::vector<std::string_view>& body) {
    if (body.empty()) return std::nullopt;
    double r = 0;
    try {
        r = lead_num(body[0]) - kLowBias;
    } catch (const StepFailure&) {
        return std::nullopt;
    }
    std::string out;
    out.reserve((body.size() - 1) * kLowFieldsPerLine);
    for (size_t i = 1; i < body.size(); ++i) {
        std::string_view line = body[i];
        for (size_t f = 0; f < kLowFieldsPerLine; ++f) {
            size_t at = f * kLowFieldWidth;
            std::string_view field = at < line.size() ? line.substr(at, kLowFieldWidth) : std::string_view();
            if (trim(field).empty()) {
                out.push_back('\0');
                continue;
            }
            double code = 0;
            try {
                code = round_half_even(lead_num(field) - r);
            } catch (const StepFailure&) {
                return std::nullopt;
            }
            if (!(code >= 0 && code <= 255)) return std::nullopt;
            out.push_back(static_cast<char>(static_cast<unsigned char>(code)));
        }
    }
    return out;
}

// The loader leaves the writer's surrounding line ends out of what the
// editor shows, so loading and saving again does not grow the program.
std::string trim_program(std::string_view s) {
    auto edge = [](char c) { return c == ' ' || c == '\r' || c == '\n'; };
    size_t i = 0, n = s.size();
    while (i < n && edge(s[i])) ++i;
    while (n > i && edge(s[n - 1])) --n;
    return std::string(s.substr(i, n - i));
}

// A setting of zentak_config.ini, or the built-in value when it is absent
// or blank.
std::string setting_or(const Battle& b, const char* key, std::string_view builtin) {
    auto v = config_value(b.home, key);
    if (v && !v->empty()) return *v;
    return std::string(builtin);
}

std::string corrupt_message(const std::string& path) {
    return "A.I. File corruption detected or file not found: " + path;
}

std::string compiling_caption(int c) { return "Zentak - Compiling AI: " + plain_text(c); }

// Reads one slot's file into its lines. `shown` is the line count the list
// label shows. False when the file cannot be used.
// Deciphered programs of this thread, kept while a tournament or a match
// loads the same files battle after battle: keyed by the key phrase, the
// line cap and the whole file text, so a changed file is deciphered anew.
struct DecipheredProgram {
    std::string key;
    int cap = 0;
    std::string data;
    std::vector<std::string> lines;  // 1..n as the loader stores them (0 unused)
    int count = 0;
};

const DecipheredProgram* kept_program(const std::string& key, int cap, const std::string& data) {
    for (const DecipheredProgram& p : deciphered_programs())
        if (p.cap == cap && p.data.size() == data.size() && p.key == key && p.data == data) return &p;
    return nullptr;
}

std::vector<DecipheredProgram>& deciphered_programs() {
    thread_local std::vector<DecipheredProgram> kept;
    return kept;
}

bool read_program(Battle& b, int slot, int c, const std::string& key, int& shown) {
    UnitState& u = b.units[static_cast<size_t>(slot)];
    std::vector<std::string>& lines = b.programs[static_cast<size_t>(slot)].code_lines.edit();
    const int cap = std::clamp<int>(b.max_lines, 1, kMaxLines);

    auto data = read_file(resolve_path(b.home, u.ai_file), kMaxProgramBytes);
    if (!data) return false;
    auto src = find_header(*data);
    if (!src) return false;

    int count = 0;
    std::string cur;
    if (src->layout == AiLayout::Keyed) {
        if (const DecipheredProgram* kept = kept_program(key, cap, *data)) {
            std::copy(kept->lines.begin() + 1, kept->lines.end(), lines.begin() + 1);
            shown = kept->count - 1;
            return true;
        }
        // A body that cannot be deciphered (another key phrase, junk) is a
        // corrupt file like any other, not an empty program.
        auto plain = cipher_decode_checked(join(src->body), key);
        if (!plain) return false;
        DecipheredProgram made;
        made.lines.resize(2);
        int n = 1;
        for (char ch : *plain) {
            if (ch == '\r') continue;
            if (ch == '\n') {
                made.lines[static_cast<size_t>(n)] = std::move(cur);
                cur.clear();
                ++count;
                if (n < cap) {
                    ++n;  // past the last line everything lands on it
                    made.lines.resize(static_cast<size_t>(n) + 1);
                }
                continue;
            }
            cur.push_back(ch);
        }
        made.lines.resize(std::min<size_t>(made.lines.size(), static_cast<size_t>(cap) + 1));
        std::copy(made.lines.begin() + 1, made.lines.end(), lines.begin() + 1);
        made.key = key;
        made.cap = cap;
        made.data = std::move(*data);
        made.count = count;
        auto& kept = deciphered_programs();
        if (kept.size() >= 32) kept.erase(kept.begin());
        kept.push_back(std::move(made));
    } else {
        auto bytes = low_decode(src->body);
        if (!bytes) return false;
        for (char ch : *bytes) {
            if (ch == '\r') {
                if (++count > cap) return false;
                lines[static_cast<size_t>(count)] = std::move(cur);
                cur.clear();
                b.host->set_text(UiText::WindowCaption, compiling_caption(c) + " line: " + plain_text(count));
                continue;
            }
            if (ch == '\n') continue;
            cur.push_back(ch);
        }
    }
    shown = count - 1;  // the writer's leading empty line is not the player's
    return true;
}

}  // namespace

std::string key_phrase(const Battle& b) { return setting_or(b, "keyphrase=", kKeyPhrase); }

std::string master_password(const Battle& b) { return setting_or(b, "masterpassword=", kMasterPassword); }

std::string cipher_encode(const std::string& plain, const std::string& key) {
    if (key.empty()) return plain;
    // Three digits per character, then two digits per output character.
    std::string digits;
    digits.reserve(plain.size() * 3);
    size_t k = 0;
    for (char ch : plain) {
        int s = static_cast<unsigned char>(ch) + static_cast<unsigned char>(key[k]);
        digits.push_back(static_cast<char>('0' + s / 100));
        digits.push_back(static_cast<char>('0' + s / 10 % 10));
        digits.push_back(static_cast<char>('0' + s % 10));
        if (++k == key.size()) k = 0;
    }
    std::string out;
    out.reserve(digits.size() / 2 + 1);
    size_t i = 0;
    for (; i + 1 < digits.size(); i += 2) out.push_back(kPairAlphabet[static_cast<size_t>((digits[i] - '0') * 10 + (digits[i + 1] - '0'))]);
    if (i < digits.size()) out.push_back(digits[i]);  // an odd count ends in the digit itself
    return out;
}

std::optional<std::string> cipher_decode_checked(std::string_view cipher, const std::string& key) {
    if (key.empty()) return std::nullopt;
    std::string digits;
    digits.reserve(cipher.size() * 2);
    for (size_t i = 0; i < cipher.size(); ++i) {
        char ch = cipher[i];
        if (i + 1 == cipher.size() && is_digit(ch)) {
            digits.push_back(ch);
            continue;
        }
        int d = kPairPosition[static_cast<unsigned char>(ch)];
        if (d < 0) return std::nullopt;  // not cipher text at all
        digits.push_back(static_cast<char>('0' + d / 10));
        digits.push_back(static_cast<char>('0' + d % 10));
    }
    if (digits.size() % 3 != 0) return std::nullopt;
    std::string plain;
    plain.reserve(digits.size() / 3);
    size_t k = 0;
    for (size_t i = 0; i < digits.size(); i += 3) {
        int v = (digits[i] - '0') * 100 + (digits[i + 1] - '0') * 10 + (digits[i + 2] - '0');
        v -= static_cast<unsigned char>(key[k]);
        if (v < 0 || v > 255) return std::nullopt;  // a wrong key fails as a whole
        plain.push_back(static_cast<char>(static_cast<unsigned char>(v)));
        if (++k == key.size()) k = 0;
    }
    return plain;
}

std::string cipher_decode(const std::string& cipher, const std::string& key) {
    auto plain = cipher_decode_checked(cipher, key);
    return plain ? *plain : cipher;
}

std::string low_encode(Battle& b, const std::string& text) {
    b.rng.reseed_from_clock(b.host->clock());
    int r = static_cast<int>(int_floor(20 * b.rng.next() + 1));
    std::string plain = trim_right(text);
    plain += CRLF;
    std::string out = std::string(kHeaderLow) + "\r\n" + sign_text(kLowBias + r) + "\r\n";
    out.reserve(out.size() + plain.size() * kLowFieldWidth + plain.size() / kLowFieldsPerLine * 2 + 2);
    int on_line = 0;
    for (char ch : plain) {
        out += fit(sign_text(r + static_cast<unsigned char>(ch)), kLowFieldWidth);
        if (++on_line == kLowFieldsPerLine) {
            out += CRLF;
            on_line = 0;
        }
    }
    if (on_line > 0) out += CRLF;
    return out;
}

std::string cut_cipher_lines(std::string_view cipher) {
    std::string out;
    out.reserve(cipher.size() + (cipher.size() / kCipherLineWidth + 1) * 2);
    for (size_t i = 0; i < cipher.size(); i += kCipherLineWidth) {
        out += cipher.substr(i, kCipherLineWidth);
        out += CRLF;
    }
    return out;
}

std::string keyed_encode(const std::string& text, const std::string& key) {
    return std::string(kHeaderKeyed) + "\r\n" + cut_cipher_lines(cipher_encode("\r\n" + text + "\r\n", key));
}

bool open_ai(Battle& b) {
    Host& host = *b.host;
    if (!b.redo) {
        // The programs of the last load serve again.
        host.show(UiPanel::LoadPanel, false);
        host.show(UiPanel::BattleFrame, true);
        return true;
    }
    const std::string key = key_phrase(b);
    std::array<bool, kMaxUnits + 1> loaded_from_file{};
    std::array<int, kMaxUnits + 1> shown_count{};
    std::string list_label = b.load_list.empty() ? std::string("Vorkins Participating:") : b.load_list;

    int s = 1;
    for (int c = 1; c <= kMaxUnits; ++c) {
        if (b.battle_active == 0) {
            host.show(UiPanel::LoadPanel, false);
            return false;
        }
        host.set_text(UiText::WindowCaption, compiling_caption(c));
        b.load_progress += 10;
        host.set_progress(b.load_progress);

        // A blank slot ends the list: s stays, so every later pass sees it.
        UnitState& u = b.units[static_cast<size_t>(s)];
        if (!trim(u.ai_file).empty()) {
            ProgramLines& lines = b.programs[static_cast<size_t>(s)].code_lines;
            lines.assign(std::vector<std::string>(kMaxLines + 1));
            list_label += "\r\n" + lower(u.ai_file);
            host.set_text(UiText::LoadList, list_label);

            int twin = 0;
            for (int j = 1; j < s && twin == 0; ++j)
                if (loaded_from_file[static_cast<size_t>(j)] && b.units[static_cast<size_t>(j)].ai_file == u.ai_file) twin = j;
            if (twin > 0) {
                lines = b.programs[static_cast<size_t>(twin)].code_lines;
                shown_count[static_cast<size_t>(s)] = shown_count[static_cast<size_t>(twin)];
            } else {
                loaded_from_file[static_cast<size_t>(s)] = true;
                if (!read_program(b, s, c, key, shown_count[static_cast<size_t>(s)])) {
                    // One bad file refuses the battle start; the setup stays.
                    host.message(corrupt_message(u.ai_file), MessageIcon::Critical);
                    b.battle_active = 0;
                    return false;
                }
            }
            list_label += " (" + plain_text(shown_count[static_cast<size_t>(s)]) + " lines)";
            host.set_text(UiText::LoadList, list_label);
            ++s;
        }
        host.yield();
    }
    b.unit_count = static_cast<int16_t>(s - 1);
    host.show(UiPanel::LoadPanel, false);
    host.show(UiPanel::BattleFrame, true);
    b.redo = false;
    return true;
}

std::string getpassword(Battle& b) { return b.host->input("Password required:"); }

EditorText load_ai_text(Battle& b, const std::string& path) {
    auto error = [](std::string reason) { return EditorText{EditorLoad::Error, "Error loading file...", std::move(reason)}; };
    if (trim(path).empty()) return {};
    FileRead file = read_file_checked(resolve_path(b.home, path), kMaxProgramBytes);
    if (!file.data) return error(file.problem);
    auto src = find_header(*file.data);
    if (!src) return error(std::string("has no ") + kHeaderKeyed + " or " + kHeaderLow + " line: not an A.I. file");

    std::string text;
    std::string password;
    if (src->layout == AiLayout::Low) {
        auto bytes = low_decode(src->body);
        if (!bytes) return error("is corrupt: a number of its low layout is not a character");
        text.reserve(bytes->size());
        for (char ch : *bytes)
            if (ch != '\0') text.push_back(ch);
        // The last line that starts with the word counts.
        for (std::string_view line : file_lines(text)) {
            std::string t = trim(line);
            if (starts_with(lower(t), "password")) password = mid(t, 10);
        }
    } else {
        auto plain = cipher_decode_checked(join(src->body), key_phrase(b));
        if (!plain) return error("cannot be deciphered: corrupt, or written under another key phrase");
        text = std::move(*plain);
        // The first occurrence anywhere counts; the word after it is the password.
        size_t at = lower(text).find("password");
        if (at != std::string::npos && at + 9 < text.size()) {
            size_t from = at + 9;
            size_t end = text.find_first_of("\r\n", from);
            password = trim(std::string_view(text).substr(from, end == std::string::npos ? std::string::npos : end - from));
        }
    }

    if (!trim(password).empty()) {
        std::string typed = lower(trim(getpassword(b)));
        if (typed != lower(trim(master_password(b))) && typed != lower(trim(password)))
            return {EditorLoad::AccessDenied, "Access denied...", "the password is wrong"};
    }
    return {EditorLoad::Ok, trim_program(text)};
}

std::string getaifile(Battle& b, const std::string& path) { return load_ai_text(b, path).text; }

AiLayout save_layout(Battle& b) {
    auto v = config_value(b.home, "SaveAs=");
    return v && lower(trim(*v)) == "low" ? AiLayout::Low : AiLayout::Keyed;
}

bool save_ai_as(Battle& b, const std::string& path, const std::string& text, AiLayout layout) {
    if (trim(path).empty()) return false;
    std::string body = to_crlf(text);
    std::string data = layout == AiLayout::Low ? low_encode(b, "\r\n" + body) : keyed_encode(body, key_phrase(b));
    if (!write_file_atomic(resolve_path(b.home, path), data)) return false;
    b.redo = true;
    return true;
}

bool save_ai(Battle& b, const std::string& path, const std::string& text) {
    read_folders(b);  // Save refreshes `VorkinPath` from zentak_config.ini
    return save_ai_as(b, path, text, save_layout(b));
}

}  // namespace zentak
