/*
 * Turns syntax.dat text and program text into the editor's decisions: completion entries and the
 * completed input, Verify colour runs, the line label, and the e-mail transfer text with its
 * import. load_syntax_entries reads the file and hands its text to syntax_entries, whose list
 * complete then searches in order. verify_runs compares words against VerifyWords::standard, built
 * once from the keyword texts and the variable names. view_encrypted reads a file and wraps it
 * with transfer_text; import_encrypted writes whatever it is given, and the header check is left
 * to import_acceptable.
 */
#include "language/editor_rules.h"

#include "language/variables.h"
#include "util/files.h"
#include "util/text.h"

namespace zentak {

// ------------------------------------------------------------ completion

std::vector<std::string> syntax_entries(std::string_view file_data) {
    // The list is kept as one text, every line followed by "*", and split
    // at "*" again: a "*" inside a line therefore splits it too.
    std::string joined;
    for (const std::string& line : split_lines(file_data)) {
        std::string t = line;
        if (!t.empty() && t.back() == '\r') t.pop_back();  // a lone CR at the end
        joined += trim(t);
        joined += '*';
    }
    std::vector<std::string> entries;
    size_t start = 0;
    for (size_t i = 0; i < joined.size(); ++i) {
        if (joined[i] != '*') continue;
        // Consecutive "*" and empty lines give empty pieces, which are skipped: lines "ab" and ""
        // join to "ab**" and give only "ab".
        if (i > start) entries.push_back(joined.substr(start, i - start));
        start = i + 1;
    }
    return entries;
}

std::vector<std::string> load_syntax_entries(const std::string& home) {
    auto data = read_file(resolve_path(home, "syntax.dat"), kMaxSettingsBytes);
    if (!data) return {};
    return syntax_entries(*data);
}

bool completion_key(int key_code) { return key_code > 48; }

std::optional<Completion> complete(const std::vector<std::string>& entries, std::string_view input,
                                   size_t selection_start, size_t selection_length) {
    if (input.empty()) return std::nullopt;
    for (const std::string& entry : entries) {
        // The entry must begin with the input's first character, but the input may sit anywhere in
        // it: with entry "fire weapon", input "fi" matches and so does "fire".
        if (entry.empty() || entry[0] != input[0]) continue;
        if (entry.find(input) == std::string::npos) continue;
        // Clamping keeps both substr calls inside the input: input "fir" with selection_start 5
        // becomes start 3, length 0.
        selection_start = std::min(selection_start, input.size());
        selection_length = std::min(selection_length, input.size() - selection_start);
        std::string kept(input.substr(0, selection_start));
        kept += input.substr(selection_start + selection_length);
        const size_t n = kept.size();
        // select_from is the kept length, so the added tail is selected: input "fir" against "fire
        // weapon" gives "fire weapon" with select_from 3. A kept text longer than the entry comes
        // back unchanged.
        if (n > entry.size()) return Completion{kept, n};  // nothing left to add
        return Completion{kept + entry.substr(n), n};
    }
    return std::nullopt;
}

// ------------------------------------------------------------ Verify

namespace {

// The texts are joined and split at blanks, so a phrase such as "lay mines" gives the separate
// keywords "lay" and "mines".
constexpr const char* kKeywordTexts[] = {
    " ; scan assign attempt repairs author beep cloak on off cmath cross corner data link command debug ",
    " discharge energy fire weapon generate random gosub goto gps x y ammo is > < = bump barrier not ",
    " damage facing north south east west fuel grenade ready missile no found ",
    " enemy friend flag mine nothing shield up down if then end coordinate value <> >= <= + - * / iff code ",
    " launch lay mines long range lower shield math move forward backward name password queen raise return ",
    " right left perimeter position relative self destruct set fuse turn ",
};

void add_words(std::unordered_set<std::string>& set, std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        size_t j = i;
        while (j < text.size() && text[j] != ' ') ++j;
        if (j > i) set.insert(lower(text.substr(i, j - i)));
        i = j;
    }
}

VerifyWords make_standard_words() {
    VerifyWords w;
    std::string keywords;
    for (const char* t : kKeywordTexts) keywords += t;  // joined in order
    add_words(w.keywords, keywords);

    const std::string letters = "0123456789abcdefghijklmnopqrstuvwxyz";
    // Four prefixes times 36 characters give 144 names, from "v0" to "~hz".
    for (const char* prefix : {"v", "~v", "h", "~h"})
        for (char c : letters) w.variables.insert(std::string(prefix) + c);
    for (const std::string_view name : system_variable_names()) {
        // The four grenade entries were never added to the list.
        if (name == "#damset19" || name == "#damset20" || name == "#damset21" || name == "#damset22") continue;
        w.variables.insert(lower(name));
    }
    return w;
}

}  // namespace

const VerifyWords& VerifyWords::standard() {
    // Built on the first call and shared by every later caller.
    static const VerifyWords words = make_standard_words();
    return words;
}

std::vector<ColourRun> verify_runs(std::string_view text, const VerifyWords& words) {
    // One colour per byte, filled in the walk's order (a later colouring
    // wins, as it did over the control), then gathered into runs.
    std::vector<VerifyColour> colour(text.size(), VerifyColour::Black);
    size_t word_start = 0;
    bool in_comment = false;
    size_t comment_start = 0;
    std::string word;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ') continue;
        if (c == ';') {  // every ";" starts a comment there, a second one too
            in_comment = true;
            comment_start = i;
        }
        // A word starts after a blank, LF or tab. After CR LF the LF case applies, so the first
        // character of each line starts a word.
        if (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\n' || text[i - 1] == '\t') word_start = i;
        const bool last = i + 1 == text.size();
        const char next = last ? '\0' : text[i + 1];
        // Example: for "Fire v1\r\n", at i=3 the next character is a blank, so "fire" is looked up
        // and bytes 0..3 turn blue. At i=6 the next character is CR, so "v1" turns red.
        if (!last && (next == ' ' || next == '\r')) {
            word.assign(text.substr(word_start, i + 1 - word_start));
            for (char& ch : word)
                if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
            VerifyColour wc = VerifyColour::Black;
            if (words.keywords.count(word)) wc = VerifyColour::Blue;
            // The variable lookup comes second, so a word in both lists is red.
            if (words.variables.count(word)) wc = VerifyColour::Red;
            if (wc != VerifyColour::Black)
                for (size_t k = word_start; k <= i; ++k) colour[k] = wc;
        }
        // The comment is painted only at the character before CR. It overwrites any word colours
        // from the ";" onward, so a keyword inside a comment ends up green.
        if (!last && next == '\r' && in_comment) {
            for (size_t k = comment_start; k <= i; ++k) colour[k] = VerifyColour::Green;
        }
        if (c == '\r') in_comment = false;
    }

    std::vector<ColourRun> runs;
    // Equal neighbouring colours merge into one run, and black runs are dropped, so the runs never
    // overlap.
    for (size_t i = 0; i < colour.size();) {
        size_t j = i;
        while (j < colour.size() && colour[j] == colour[i]) ++j;
        if (colour[i] != VerifyColour::Black) runs.push_back({i, j - i, colour[i]});
        i = j;
    }
    return runs;
}

// ------------------------------------------------------------ line label

std::string line_label(long long line) {
    std::string digits = std::to_string(line < 0 ? -line : line);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit that has a multiple of three digits from it to the end:
        // 1234567 gets commas before its positions 1 and 4, giving "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return std::string("Line: ") + (line < 0 ? "-" : "") + grouped;
}

// ------------------------------------------------------------ transfer text

std::string transfer_text(std::string_view file_data) {
    std::string out = std::string(kTransferLine1) + "\r\n" + kTransferLine2 + "\r\n\r\n";
    // Room for the file plus about one extra CR LF byte per 40 bytes, so most files need no
    // regrowth.
    out.reserve(out.size() + file_data.size() + file_data.size() / 40 + 2);
    // Every line as the file holds it; CR LF, LF and a lone CR all end one.
    size_t start = 0;
    for (size_t i = 0; i < file_data.size(); ++i) {
        if (file_data[i] != '\r' && file_data[i] != '\n') continue;
        out += file_data.substr(start, i - start);
        out += CRLF;
        // CR LF counts as one line end, while "\n\n" gives an empty line: "a\r\nb" becomes
        // "a\r\nb\r\n".
        if (file_data[i] == '\r' && i + 1 < file_data.size() && file_data[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // A last line without an end still gets CR LF.
    if (start < file_data.size()) {
        out += file_data.substr(start);
        out += CRLF;
    }
    return out;
}

std::optional<std::string> view_encrypted(const std::string& home, const std::string& path) {
    // A blank path gives nothing before any read is tried.
    if (trim(path).empty()) return std::nullopt;
    auto data = read_file(resolve_path(home, path));
    if (!data) return std::nullopt;
    return transfer_text(*data);
}

bool import_acceptable(std::string_view pasted) {
    return pasted.find("<v4ai>") != std::string_view::npos || pasted.find("<start>") != std::string_view::npos;
}

// The extra CR LF ends the last line even when the pasted text already ends with a line end.
std::string import_file_data(std::string_view pasted) { return to_crlf(pasted) + "\r\n"; }

bool import_encrypted(const std::string& home, const std::string& path, std::string_view pasted) {
    if (trim(path).empty()) return false;
    return write_file_atomic(resolve_path(home, path), import_file_data(pasted));
}

}  // namespace zentak
