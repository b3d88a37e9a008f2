// "Check": the dry battle that finds the lines raising an error class.
#include "language/program_check.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/host.h"
#include "language/ai_file.h"
#include "support/test_support.h"
#include "util/files.h"

namespace zentak {
namespace {

// Collects each mark's line in report order, so a test compares the whole list in one EXPECT_EQ,
// and a program with no mark gives an empty vector.
std::vector<int> marked_lines(const CheckReport& r) {
    std::vector<int> lines;
    for (const CheckMark& m : r.marks) lines.push_back(m.line);
    return lines;
}

// One program to check, with the lines it must mark, counted from the program text's first line
// (the third line "move forwrd" gives {3}). A null first_message skips the message check.
struct CheckCase {
    const char* name;
    const char* program;
    std::vector<int> lines;       // the marked lines
    const char* first_message;    // start of the first mark's message
};

TEST(Check, MarksTheLinesOfDeliberateMistakes) {
    const CheckCase cases[] = {
        {"unknown command", "start:\nmove forward\nmove forwrd\ngoto start\n", {3},
         "??? Unrecognized command ??? >>> move forwrd"},
        {"if without then", "start:\nif scan found enemy fire weapon\nturn right\ngoto start\n", {2},
         "??? IF statement missing THEN ??? >>> if scan found enemy fire weapon"},
        {"expression that cannot be evaluated", "top:\ncmath v1 = ( 3 +\nturn left\ngoto top\n", {2},
         ">>> Unable to evaluate that expression: "},
        {"missing subroutine", "top:\ngosub nowhere\nturn left\ngoto top\n", {2}, "Subroutine not found! > "},
        {"two mistakes", "top:\nfly north\nturn left\njump\ngoto top\n", {2, 4}, "??? Unrecognized command ??? >>> fly north"},
        {"a sound program", "; circle\nname Circler\ntop:\nscan forward\nif scan found enemy then fire weapon\n"
                            "if bump barrier then turn right\nmove forward\ngoto top\n", {}, nullptr},
        {"comment lines are not commands", ";; notes\n; more\nloop:\nturn left\ngoto loop\n", {}, nullptr},
    };
    // Each case is checked for 50 clicks. The first argument is empty here, where the sample test
    // passes ZENTAK_DATA.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CheckReport r = check_program("", c.program, 50);
        EXPECT_EQ(marked_lines(r), c.lines);
        // The ASSERT stops the case before marks[0] is read when nothing was marked.
        if (c.first_message) {
            ASSERT_FALSE(r.marks.empty());
            EXPECT_TRUE(r.marks[0].message.starts_with(c.first_message)) << r.marks[0].message;
        }
        // Every case, the sound programs too, must have run at least one line, so an empty report
        // cannot come from a check that never ran.
        EXPECT_GT(r.lines_run, 0);
    }
}

// "wiggle" is the fourth line: each \r\n pair is one line break, and the comment lines count
// toward the number.
TEST(Check, LinesAreCountedFromTheEditorsFirstLineWithCrLf) {
    const CheckReport r = check_program("", "; one\r\n; two\r\nloop:\r\nwiggle\r\ngoto loop", 20);
    EXPECT_EQ(marked_lines(r), std::vector<int>{4});
}

TEST(Check, MistakeAfterDebugOffIsStillFound) {
    const CheckReport r = check_program("", "debug off\nloop:\nturn left\nspin\ngoto loop\n", 20);
    EXPECT_EQ(marked_lines(r), std::vector<int>{4});
}

// An endless loop uses every click it is given. "self destruct" ends the unit, and the report then
// shows fewer clicks than were asked for.
TEST(Check, RunsItsClicksAndStopsWhenTheUnitDies) {
    EXPECT_EQ(check_program("", "loop:\nturn left\ngoto loop\n", 120).clicks, 120);
    const CheckReport r = check_program("", "self destruct\nbogus\n", 120);
    EXPECT_LT(r.clicks, 120);
}

TEST(Check, ShippedSamplesHaveNoMarkedLine) {
    // Under the shipped settings and tables, as a player checks them.
    NullHost host;
    Battle b(host);
    b.home = ZENTAK_DATA;
    int checked = 0;
    // Only .ai files are checked. They are loaded as the editor loads them, then checked with the
    // default click count.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(ZENTAK_DATA) + "/vorkins")) {
        if (entry.path().extension() != ".ai") continue;
        const EditorText t = load_ai_text(b, entry.path().string());
        ASSERT_EQ(t.status, EditorLoad::Ok) << entry.path();
        const CheckReport r = check_program(ZENTAK_DATA, t.text);
        // gtest builds the streamed message only when the expectation fails, which is when marks
        // is non-empty, so marks[0] exists there.
        EXPECT_TRUE(r.marks.empty()) << entry.path() << ": line " << r.marks[0].line << " " << r.marks[0].message;
        EXPECT_GT(r.lines_run, 100) << entry.path();
        ++checked;
    }
    // At least three samples must be found, so an empty or missing directory cannot pass.
    EXPECT_GE(checked, 3);
}

TEST(Check, SameProgramSameReport) {
    const char* program = "top:\ngenerate random\nif value #random > 50 then turn right\nfoo bar\nmove forward\ngoto top\n";
    const CheckReport a = check_program(ZENTAK_DATA, program, 80);
    const CheckReport b = check_program(ZENTAK_DATA, program, 80);
    EXPECT_EQ(a.marks, b.marks);
    EXPECT_EQ(a.lines_run, b.lines_run);
    EXPECT_EQ(marked_lines(a), std::vector<int>{4});
}

}  // namespace
}  // namespace zentak
