// Splitting a file's text into lines: every reader of the game's files goes
// through it, so its treatment of the line ends is what the files mean.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/text.h"

using namespace zentak;

TEST(SplitLines, LineEndsAsTheFilesMeanThem) {
    struct Case { std::string text; std::vector<std::string> lines; };
    const Case cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\ntwo", {"one", "two"}},              // LF alone, and a last line without an end
        {"\r\n\r\n", {"", ""}},                    // empty lines count
        {"one\r\n\r", {"one"}},                    // a last line of only CR does not
        {"one\r\r\ntwo", {"one\r", "two"}},         // only the CR right before LF goes
        {"a\rb\r\n", {"a\rb"}},                    // a CR inside a line stays
        {"last\r", {"last"}},
        {"\n", {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(split_lines(c.text), c.lines) << "\"" << c.text << "\"";
}
