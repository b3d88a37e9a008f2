// syntax.dat of any text, and what a player types into the editor's input
// box with any selection (cut by the byte 0xFF; the typed part's first two
// bytes are the selection's start and length). The completion list holds
// only pieces of the file; a completion keeps what was typed and selects
// only what it added; the start of any entry completes (to that entry or an
// earlier one), and asking again changes nothing. The same text coloured by
// Verify gives runs that lie in the text, in order, each a whole keyword,
// variable or comment.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "language/editor_rules.h"
#include "util/files.h"

using namespace zentak;

namespace {

std::string ascii_lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

const char* colour_name(VerifyColour c) {
    switch (c) {
        case VerifyColour::Blue: return "blue";
        case VerifyColour::Red: return "red";
        case VerifyColour::Green: return "green";
        case VerifyColour::Black: break;
    }
    return "black";
}

void check_completion(const std::vector<std::string>& entries, const std::string& input, size_t sel_start,
                      size_t sel_len) {
    const auto done = complete(entries, input, sel_start, sel_len);
    // An entry that could be completed to: same first character, holds the input.
    const std::string* first = nullptr;
    for (const std::string& e : entries)
        if (!input.empty() && !e.empty() && e[0] == input[0] && e.find(input) != std::string::npos) {
            first = &e;
            break;
        }
    FUZZ_CHECK(done.has_value() == (first != nullptr), input);
    if (!done) return;
    // What was typed, without the part the selection replaces, stays; the
    // rest of the text is the entry's tail and is what gets selected.
    const size_t from = std::min(sel_start, input.size());
    const std::string kept = input.substr(0, from) + input.substr(from + std::min(sel_len, input.size() - from));
    FUZZ_CHECK(done->select_from == kept.size() && done->select_from <= done->text.size(), done->text);
    FUZZ_CHECK(done->text.compare(0, kept.size(), kept) == 0, done->text);
    FUZZ_CHECK(done->text.size() == std::max(kept.size(), first->size()), done->text + " | " + *first);
    FUZZ_CHECK(done->text.compare(kept.size(), std::string::npos, *first, std::min(kept.size(), first->size())) == 0,
               done->text + " | " + *first);
    // A key that types nothing (F5, say) completes again with the tail still
    // selected: what was typed stays. When the typed text began the entry,
    // the text is that entry and stays it (matching takes the whole text,
    // selection included, so a text made from a match inside an entry may
    // match nothing then, and stays as it is).
    const auto again = complete(entries, done->text, done->select_from, done->text.size() - done->select_from);
    if (first->compare(0, kept.size(), kept) == 0)
        FUZZ_CHECK(done->text == *first && again && again->text == done->text, done->text);
    if (again)
        FUZZ_CHECK(again->select_from == done->select_from && again->text.compare(0, kept.size(), kept) == 0,
                   again->text);
}

void check_verify(const std::string& text) {
    const VerifyWords& words = VerifyWords::standard();
    const auto runs = verify_runs(text);
    size_t end = 0;
    VerifyColour before = VerifyColour::Black;
    for (const ColourRun& r : runs) {
        const std::string where = std::to_string(r.start) + "+" + std::to_string(r.length) + " " + colour_name(r.colour);
        FUZZ_CHECK(r.length > 0 && r.colour != VerifyColour::Black, where);
        FUZZ_CHECK(r.start >= end && r.start + r.length <= text.size(), where);
        FUZZ_CHECK(r.start > end || end == 0 || r.colour != before, where + " touches a run of its colour");
        end = r.start + r.length;
        before = r.colour;
        const std::string piece = text.substr(r.start, r.length);
        switch (r.colour) {
            case VerifyColour::Green:
                FUZZ_CHECK(piece[0] == ';' && end < text.size() && text[end] == '\r', where + " " + piece);
                break;
            case VerifyColour::Blue:
                FUZZ_CHECK(words.keywords.count(ascii_lower(piece)) && !words.variables.count(ascii_lower(piece)),
                           where + " " + piece);
                break;
            case VerifyColour::Red: FUZZ_CHECK(words.variables.count(ascii_lower(piece)), where + " " + piece); break;
            case VerifyColour::Black: break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto parts = fuzz::split_input(data, size, 2);
    const std::string& file = parts[0];

    const std::vector<std::string> entries = syntax_entries(file);
    for (const std::string& e : entries)
        FUZZ_CHECK(!e.empty() && e.find_first_of("*\n") == std::string::npos && file.find(e) != std::string::npos, e);
    // Read from the program folder, the list is the same.
    const std::string& home = fuzz::fuzz_home();
    FUZZ_CHECK(write_file_atomic(home + "/syntax.dat", file), "syntax.dat not written");
    FUZZ_CHECK(load_syntax_entries(home) == entries, "syntax.dat read back");

    // What the player typed, with its selection.
    const std::string& typed = parts[1];
    const size_t sel_start = typed.size() >= 2 ? static_cast<unsigned char>(typed[0]) : typed.size();
    const size_t sel_len = typed.size() >= 2 ? static_cast<unsigned char>(typed[1]) : 0;
    check_completion(entries, typed.size() >= 2 ? typed.substr(2) : typed, sel_start, sel_len);
    // The start of any entry, typed with the caret at the end, completes.
    for (size_t i = 0; i < entries.size() && i < 64; ++i) {
        const std::string& e = entries[i];
        for (size_t n = 1; n <= e.size() && n <= 6; ++n) {
            const std::string start = e.substr(0, n);
            const auto done = complete(entries, start, n, 0);
            FUZZ_CHECK(done && done->select_from == n && done->text.compare(0, n, start) == 0, start);
            check_completion(entries, start, n, 0);
        }
    }

    check_verify(file);
    check_verify(typed);
    return 0;
}
