#pragma once
// "Check": the editor's dry battle. The program runs alone in an open arena
// through the real line preparation and interpreter, with the debug watch
// on, and every line that raised an error class or failed is reported with
// the watch's message. Lines the run never reaches are not judged.
#include <string>
#include <vector>

namespace zentak {

inline constexpr int kCheckClicks = 300;

struct CheckMark {
    int line = 0;         // 1-based line of the editor's text
    std::string message;  // the watch's message (the first one of that line)
    bool operator==(const CheckMark&) const = default;
};

struct CheckReport {
    std::vector<CheckMark> marks;  // by line, one per line
    int clicks = 0;                // clicks run (fewer when the unit died)
    long long lines_run = 0;       // program lines the interpreter performed
};

// Runs `text` (the editor's text, CR LF or LF line ends) for up to `clicks`
// clicks as the only unit of a battle under the settings and tables of the
// program folder `home` ("" for the built-in values).
CheckReport check_program(const std::string& home, const std::string& text, int clicks = kCheckClicks);

}  // namespace zentak
