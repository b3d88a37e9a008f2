#pragma once
// The program editor's rules: completion from syntax.dat, the Verify
// colouring walk, the line label, and the e-mail transfer text of an A.I.
// file with its import. The editor windows only show what these decide.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace zentak {

// ------------------------------------------------------------ completion

// The completion list from the text of syntax.dat: every line trimmed and
// followed by "*", the whole split at "*" again (so a line holding "*" gives
// two entries). Empty entries are left out; they never match anyway.
std::vector<std::string> syntax_entries(std::string_view file_data);
// The list of "syntax.dat" in the program folder; empty when it is missing,
// not a regular file or larger than a settings file (kMaxSettingsBytes).
std::vector<std::string> load_syntax_entries(const std::string& home);

// Completion runs on the release of a key whose (Windows) key code is above
// 48: not Backspace, Delete, Space, the arrows or 0.
bool completion_key(int key_code);

struct Completion {
    std::string text;        // the whole new input text
    size_t select_from = 0;  // the completed tail, selected to the end
};
// The first entry whose first character is the input's and which holds the
// input (case-sensitive): the input without its selected part, followed by
// the entry's last (entry length - that length) characters. Nothing for an
// empty input or no match.
std::optional<Completion> complete(const std::vector<std::string>& entries, std::string_view input,
                                   size_t selection_start = 0, size_t selection_length = 0);

// ------------------------------------------------------------ Verify

enum class VerifyColour { Black, Blue, Red, Green };

// A stretch of text coloured by Verify: `length` bytes from `start`.
struct ColourRun {
    size_t start = 0;
    size_t length = 0;
    VerifyColour colour = VerifyColour::Black;
    bool operator==(const ColourRun&) const = default;
};

// The word lists Verify compares against, lower-case.
struct VerifyWords {
    std::unordered_set<std::string> keywords;
    std::unordered_set<std::string> variables;
    // The game's lists: the keyword texts, the user and team variables with
    // and without "~", and the system variables but "#damset19".."#damset22".
    static const VerifyWords& standard();
};

// The colouring of `text` (CR LF line ends, as the core keeps program text):
// the runs that are not black, in order, none overlapping. A word is blue
// when it is a keyword, red when it is a variable (red wins), a comment is
// green from its ";" to the character before the CR. A word at the very end
// of the text, or followed by a tab, stays black, and so does a comment on a
// last line without a line end.
std::vector<ColourRun> verify_runs(std::string_view text, const VerifyWords& words = VerifyWords::standard());

// ------------------------------------------------------------ line label

// "Line: " and the 1-based line number with a thousands separator ("Line: 1,234").
std::string line_label(long long line);

// ------------------------------------------------------------ transfer text

inline constexpr const char* kTransferLine1 = "This is the encoded ASCII version of the specified A.I. File.";
inline constexpr const char* kTransferLine2 =
    "You may cut and paste this data into E-Mail messages etc. for A.I. File distribution.";

// The transfer text of an A.I. file's contents: the two explanation lines,
// an empty line, then every line of the file unchanged, each ended by CR LF.
std::string transfer_text(std::string_view file_data);
// The transfer text of a file; nothing when it cannot be read.
std::optional<std::string> view_encrypted(const std::string& home, const std::string& path);

// Pasted text is taken only when it holds "<v4ai>" or "<start>" exactly as
// written (an upper-case header is refused, though the loaders would read it).
bool import_acceptable(std::string_view pasted);
// What the import writes: the pasted text with CR LF line ends, followed by CR LF.
std::string import_file_data(std::string_view pasted);
// Writes the import through a temporary file and a rename, so a failed write
// leaves no half file. False when nothing could be written.
bool import_encrypted(const std::string& home, const std::string& path, std::string_view pasted);

}  // namespace zentak
