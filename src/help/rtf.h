#pragma once
// A reader for rich text files (RTF): the subset our manuals use, and enough
// of the rest that a file saved by any word processor still shows its text.
// It builds a neutral document (paragraphs of formatted runs) that the game
// turns into its own text view. Bad or cut-off input gives what could be
// read; the reader never fails.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zentak::help {

struct RunFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool monospace = false;  // the run's font is a fixed-pitch one (code)
    int half_points = 24;    // font size in half points (24 = 12 pt)
    bool has_colour = false;
    uint32_t colour = 0;     // 0xRRGGBB when has_colour
    bool operator==(const RunFormat&) const = default;
};

struct Run {
    std::string text;  // UTF-8
    RunFormat format;
};

enum class Align { Left, Centre, Right, Justify };

struct Paragraph {
    std::vector<Run> runs;
    Align align = Align::Left;
    int left_indent = 0;   // twips
    int first_indent = 0;  // twips, relative to the left indent
    int space_before = 0;  // twips
    int space_after = 0;   // twips
    std::string text() const;
};

struct Document {
    std::vector<Paragraph> paragraphs;
    // Paragraph texts joined by LF: the text the viewers search in.
    std::string plain_text() const;
};

// Reads RTF bytes. Text outside any "{\rtf" group is read as well, so a
// plain text file shows as plain paragraphs.
Document parse_rtf(std::string_view rtf);

}  // namespace zentak::help
