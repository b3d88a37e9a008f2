// The help viewers' RTF reader: what our own generator writes, what word
// processors add around it, and broken files that must still show their text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/rtf.h"

namespace zentak::help {
namespace {

// The colour table's first entry is empty, so \cf1 means red 0, green 0, blue 128 and \cf0 means
// no colour. Font \f1 is declared with the modern family, which is what the code paragraph below
// expects to read as monospace.
const char* const kHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0"
    "{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}"
    "{\\colortbl;\\red0\\green0\\blue128;\\red0\\green128\\blue0;}";

// Four paragraphs test paragraph properties (space, alignment, indents) and the character runs
// inside them, each set by a different control word.
TEST(RtfReader, FormattingOfOurManuals) {
    const std::string rtf = std::string(kHeader) +
                            "\\pard\\qc\\sb240\\sa120\\b\\fs32\\cf1 Title\\b0\\fs24\\cf0\\par\n"
                            "\\pard Plain \\i italic\\i0  and \\ul under\\ulnone .\\par\n"
                            "\\pard\\li567\\fi-283 indented\\par\n"
                            "\\pard\\li360{\\f1\\fs20 move forward}\\par}";
    const Document d = parse_rtf(rtf);
    ASSERT_EQ(d.paragraphs.size(), 4u);

    const Paragraph& title = d.paragraphs[0];
    EXPECT_EQ(title.text(), "Title");
    ASSERT_EQ(title.runs.size(), 1u);
    EXPECT_TRUE(title.runs[0].format.bold);
    // \fs counts half points, and the reader keeps that unit: \fs32 stays 32 rather than becoming
    // 16 points.
    EXPECT_EQ(title.runs[0].format.half_points, 32);
    EXPECT_TRUE(title.runs[0].format.has_colour);
    // Red 0, green 0, blue 128 pack as 0x000080, so blue takes the low byte.
    EXPECT_EQ(title.runs[0].format.colour, 0x000080u);
    EXPECT_EQ(title.space_before, 240);
    EXPECT_EQ(title.space_after, 120);
    EXPECT_EQ(title.align, Align::Centre);

    const Paragraph& plain = d.paragraphs[1];
    EXPECT_EQ(plain.text(), "Plain italic and under.");
    // Five runs: "Plain ", "italic", " and ", "under", ".". The space after a control word only
    // ends the word, so the two spaces after \i0 leave one space of text.
    ASSERT_EQ(plain.runs.size(), 5u);
    EXPECT_FALSE(plain.runs[0].format.bold);
    // Character formatting carries past \par. The \b0\fs24\cf0 at the end of the title leave this
    // paragraph plain, at 24 half points and without colour.
    EXPECT_EQ(plain.runs[0].format.half_points, 24);
    EXPECT_FALSE(plain.runs[0].format.has_colour);
    EXPECT_TRUE(plain.runs[1].format.italic);
    EXPECT_EQ(plain.runs[1].text, "italic");
    EXPECT_TRUE(plain.runs[3].format.underline);
    EXPECT_FALSE(plain.runs[4].format.underline);
    EXPECT_EQ(plain.space_before, 0);  // \pard resets what the title set
    EXPECT_EQ(plain.align, Align::Left);

    // Both indents keep their twip values as written, including the negative first-line indent.
    EXPECT_EQ(d.paragraphs[2].left_indent, 567);
    EXPECT_EQ(d.paragraphs[2].first_indent, -283);

    const Paragraph& code = d.paragraphs[3];
    ASSERT_EQ(code.runs.size(), 1u);
    EXPECT_TRUE(code.runs[0].format.monospace);
    // \fs20 and \f1 are set inside the braces, so they apply only to the text of that group.
    EXPECT_EQ(code.runs[0].format.half_points, 20);
    EXPECT_EQ(code.left_indent, 360);

    // plain_text joins paragraphs with a single line feed and adds none after the last one.
    EXPECT_EQ(d.plain_text(), "Title\nPlain italic and under.\nindented\nmove forward");
}

// A group's formatting ends with the group; escapes and special characters.
TEST(RtfReader, GroupsEscapesAndCharacters) {
    const Document d = parse_rtf(
        "{\\rtf1\\ansi {\\b bold} back\\par "
        "a\\{b\\}c\\\\d\\par "
        "caf\\'e9 \\u8364?x \\uc0\\u9731 y\\par "
        "tab\\tab end\\line next\\par "
        "\\ldblquote q\\rdblquote\\~\\emdash\\par}");
    ASSERT_EQ(d.paragraphs.size(), 5u);
    // The group's \b ends at its closing brace, so " back" is a second run that is not bold. The
    // space after \ansi is consumed as a delimiter and does not show.
    EXPECT_EQ(d.paragraphs[0].text(), "bold back");
    EXPECT_TRUE(d.paragraphs[0].runs[0].format.bold);
    EXPECT_FALSE(d.paragraphs[0].runs[1].format.bold);
    EXPECT_EQ(d.paragraphs[1].text(), "a{b}c\\d");
    EXPECT_EQ(d.paragraphs[2].text(), "caf\xC3\xA9 \xE2\x82\xACx \xE2\x98\x83y");
    // \tab and \line become a tab and a line feed inside the same paragraph, not paragraph breaks.
    EXPECT_EQ(d.paragraphs[3].text(), "tab\tend\nnext");
    EXPECT_EQ(d.paragraphs[4].text(), "\xE2\x80\x9Cq\xE2\x80\x9D\xC2\xA0\xE2\x80\x94");
}

// What a word processor writes around the text: style sheets, document
// information, pictures, fields and unknown \* destinations show nothing;
// a field's result shows.
TEST(RtfReader, SkipsWhatItDoesNotShow) {
    const Document d = parse_rtf(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}"
        "{\\stylesheet{\\s0 Normal;}}{\\info{\\title Secret}{\\author Nobody}}"
        "{\\*\\generator Writer 9;}{\\*\\unknowndest hidden {\\b nested}}"
        "{\\pict\\pngblip 89504e47}"
        "\\pard Visible {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}} text"
        "\\bin4 {}\\\\ after\\par}");
    ASSERT_EQ(d.paragraphs.size(), 1u);
    // Only the field's \fldrslt shows; \fldinst does not. \bin4 swallows the four bytes after its
    // delimiting space (both braces and both backslashes), so they neither change the group depth
    // nor appear in the text.
    EXPECT_EQ(d.paragraphs[0].text(), "Visible link text after");
}

// A file that is not RTF at all (hold.txt) shows as its lines.
TEST(RtfReader, PlainTextShowsAsLines) {
    // Input without an RTF header splits on its line ends. The trailing CR LF adds no fifth
    // paragraph, and the lone upper-half byte comes out as a two-byte UTF-8 sequence.
    const Document d = parse_rtf("First line\r\nSecond \xE9\r\n\r\nFourth\r\n");
    ASSERT_EQ(d.paragraphs.size(), 4u);
    EXPECT_EQ(d.paragraphs[1].text(), "Second \xC3\xA9");
    EXPECT_EQ(d.paragraphs[2].text(), "");
    EXPECT_EQ(d.plain_text(), "First line\nSecond \xC3\xA9\n\nFourth");
}

// Broken input: each row must give at least the text it names, and never
// crash or hang (the sanitizer build checks memory on the same rows).
struct Broken {
    // Becomes the test's name once its spaces are replaced by underscores.
    const char* name;
    std::string rtf;
    const char* shows;  // text that must be read ("" = anything)
};

// Wraps inner in depth nested groups inside the header group. The 100000-level row checks that
// such depth neither crashes nor hangs.
std::string deep_nesting(size_t depth, const std::string& inner) {
    return "{\\rtf1 " + std::string(depth, '{') + inner + std::string(depth, '}') + "}";
}

// Byte i is (i * 7919 + 13) mod 256. Because 7919 is odd, every 256 consecutive i give each byte
// value once, so 4096 bytes give each value 16 times. No closing brace follows.
std::string junk() {
    std::string s = "{\\rtf1 ok ";
    for (int i = 0; i < 4096; ++i) s += static_cast<char>((i * 7919 + 13) % 256);
    return s;
}

const std::vector<Broken>& broken_rows() {
    // Each shows entry is looked for as a substring of plain_text. The colour row expects "color"
    // because "col" and "or" join once \cf-5 and its space are consumed. The nul row passes its
    // length of 15 so the NUL stays in the input and must vanish between a and b.
    static const std::vector<Broken> rows = {
        {"unclosed groups", "{\\rtf1 {\\b bold {\\i deeper text", "deeper text"},
        {"extra closing braces", "{\\rtf1 one}}}} two}\\par three", "one"},
        {"truncated control word", "{\\rtf1 text\\", "text"},
        {"truncated unicode", "{\\rtf1 before\\u", "before"},
        {"truncated unicode number", "{\\rtf1 before\\u-", "before"},
        {"unicode out of range", "{\\rtf1 a\\u99999999999999999999?b", "a"},
        {"negative unicode", "{\\rtf1 a\\u-4064?b", "a"},
        {"truncated hex", "{\\rtf1 caf\\'e", "caf"},
        {"hex without digits", "{\\rtf1 x\\'zz y", "x"},
        {"huge font size", "{\\rtf1 \\fs99999999999999999 big", "big"},
        {"huge indent", "{\\rtf1 \\li-99999999999999 \\fi99999999999 far\\par}", "far"},
        {"colour index past the table", "{\\rtf1 {\\colortbl;\\red1;}\\cf999 col\\cf-5 or", "color"},
        {"bin past the end", "{\\rtf1 seen\\bin999999999 unseen", "seen"},
        {"negative bin", "{\\rtf1 seen\\bin-5 also", "also"},
        {"overlong control word", "{\\rtf1 " + std::string(5000, 'a').insert(0, "\\") + " tail", "tail"},
        {"unclosed font table", "{\\rtf1{\\fonttbl{\\f0 Arial", ""},
        {"unclosed skipped destination", "{\\rtf1 shown{\\*\\x hidden", "shown"},
        {"deep nesting", deep_nesting(100000, "core"), "core"},
        {"binary junk", junk(), "ok"},
        {"nul bytes", std::string("{\\rtf1 a\0b\\par}", 15), "ab"},
        {"only a header", "{\\rtf1", ""},
        {"empty", "", ""},
    };
    return rows;
}

class BrokenRtf : public ::testing::TestWithParam<size_t> {};

TEST_P(BrokenRtf, ShowsWhatCouldBeRead) {
    const Broken& row = broken_rows()[GetParam()];
    const Document d = parse_rtf(row.rtf);
    const std::string text = d.plain_text();
    // An empty shows entry checks only that parsing returns and that run sizes stay in range.
    if (*row.shows) {
        EXPECT_NE(text.find(row.shows), std::string::npos) << row.name << ": " << text.substr(0, 200);
    }
    for (const Paragraph& p : d.paragraphs)
        for (const help::Run& r : p.runs) {
            // Whatever \fs said, every run must end up between 2 and 3276 half points, so the
            // huge-font row cannot carry an overflowed size to the viewer.
            EXPECT_GE(r.format.half_points, 2) << row.name;
            EXPECT_LE(r.format.half_points, 3276) << row.name;
        }
}

// The range's end must equal the number of rows (22 here). A row added without raising it is never
// run.
INSTANTIATE_TEST_SUITE_P(Rows, BrokenRtf, ::testing::Range<size_t>(0, 22),
                         [](const ::testing::TestParamInfo<size_t>& i) {
                             // Test names accept only letters, digits and underscores, so each
                             // space in a row name becomes an underscore.
                             std::string n = broken_rows()[i.param].name;
                             for (char& c : n)
                                 if (c == ' ') c = '_';
                             return n;
                         });

}  // namespace
}  // namespace zentak::help
