/*
 * Tests parse_command_line, which picks the /S, /B, /M, /3D, /E and /? switches out of a command
 * line, along with the help text listing them. It also tests an unattended run, which applies the
 * parsed switches to a Battle and fights the scenario without a player. Switch values are
 * upper-cased. The unattended tests check which settings get ticked, which files appear in the
 * battle folder and which outcome unattended_run reports.
 */
#include "config/command_line.h"

#include <gtest/gtest.h>

#include "config/settings.h"

#include "engine/host.h"
#include "support/test_support.h"
#include "util/files.h"
#include "util/text.h"

namespace zentak {
namespace {

// One command line and the CommandLine it must parse to. In order, the fields are the /E file, the
// /S file, the /B file, the /M file, the /3D file, bm3d and help.
struct LineCase {
    const char* line;
    CommandLine expected;
};

TEST(CommandLine, SwitchesAreUpperCasedAndEndAtTheNextBlank) {
    // A value ends at the first blank, so "/S:my duel.scn" keeps only MY. Switch letters match in
    // either case. Any /3D sets bm3d to -1, even with no file after it, and an empty line gives
    // all defaults.
    const LineCase cases[] = {
        {"/s:duel.scn /b:out.txt", {"", "DUEL.SCN", "OUT.TXT", "", "", 0, false}},
        {"/S:my duel.scn", {"", "MY", "", "", "", 0, false}},
        {"/m:movie.rec /3D:film.r3d /S:X.SCN", {"", "X.SCN", "", "MOVIE.REC", "FILM.R3D", -1, false}},
        {"/3d:", {"", "", "", "", "", -1, false}},
        {"/e:maps\\hunter.ai", {"MAPS\\HUNTER.AI", "", "", "", "", 0, false}},
        {"/?", {"", "", "", "", "", 0, true}},
        {"", {"", "", "", "", "", 0, false}},
    };
    for (const LineCase& c : cases) {
        CommandLine got = parse_command_line(c.line);
        EXPECT_EQ(got.openeditfile, c.expected.openeditfile) << c.line;
        EXPECT_EQ(got.scenariofile, c.expected.scenariofile) << c.line;
        EXPECT_EQ(got.battlerecord, c.expected.battlerecord) << c.line;
        EXPECT_EQ(got.movierecord, c.expected.movierecord) << c.line;
        EXPECT_EQ(got.movierecord3d, c.expected.movierecord3d) << c.line;
        EXPECT_EQ(got.bm3d, c.expected.bm3d) << c.line;
        EXPECT_EQ(got.help, c.expected.help) << c.line;
    }
}

TEST(CommandLine, HelpMessage) {
    EXPECT_EQ(command_line_help(),
              "ZENTAK.EXE\r\n\r\nCommand line switches:\r\n/S: scenario file\r\n/B: battle summary file\r\n"
              "/M: 2D movie recording file\r\n/E: file to open in editor\r\n/3D: 3D battle recording file\r\n"
              "/?  this help dialog");
}

// An unattended run with upper-cased names from the command line finds the
// lower-case files of a case-sensitive file system.
TEST(UnattendedRun, ScenarioIsFoughtAndTheSummarySavedToTheBFile) {
    NullHost host;
    Battle b(host);
    b.home = zentak::testing::battle_home("unattended");
    read_startup_files(b);
    // The leading program name is passed over; /s, /b and /m set the scenario, summary and movie
    // files, each upper-cased.
    apply_command_line(b, parse_command_line("zentak /s:skirmish.scn /b:result.txt /m:film.rec"));
    EXPECT_EQ(unattended_run(b), RunOutcome::Ran);
    EXPECT_TRUE(b.settings.save_2d);
    EXPECT_EQ(b.settings.rec_file, "FILM.REC");
    // The summary is saved under the upper-cased name RESULT.TXT in the battle folder, as the
    // summary text plus CRLF.
    auto saved = read_file(b.home + "/RESULT.TXT");
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(*saved, b.summary_text + "\r\n");
    EXPECT_TRUE(contains(*saved, "Battle Results:"));
    EXPECT_TRUE(file_exists(b.home + "/FILM.REC"));
    // 3DBattle.dat also appears after the run, though no /3D switch was given.
    EXPECT_TRUE(file_exists(b.home + "/3DBattle.dat"));
}

TEST(UnattendedRun, WithoutAScenarioOnlyTheRecordingsAreTicked) {
    NullHost host;
    Battle b(host);
    b.home = zentak::testing::temp_dir("unattended-none");
    apply_command_line(b, parse_command_line("/B:ALONE.TXT /3D:keep.r3d"));
    // Without /S nothing is fought. /3D still ticks save_3d and records KEEP.R3D, and the summary
    // file named by /B is never written.
    EXPECT_EQ(unattended_run(b), RunOutcome::NoScenario);
    EXPECT_TRUE(b.settings.save_3d);
    EXPECT_EQ(b.settings.r3d_file, "KEEP.R3D");
    EXPECT_FALSE(file_exists(b.home + "/ALONE.TXT"));
}

TEST(UnattendedRun, MissingScenarioShowsAMessageNamingIt) {
    NullHost host;
    Battle b(host);
    b.home = zentak::testing::temp_dir("unattended-missing");
    apply_command_line(b, parse_command_line("/S:GONE.SCN"));
    // The named scenario is not in the folder, so the outcome says so and the host gets one
    // message holding its name.
    EXPECT_EQ(unattended_run(b), RunOutcome::ScenarioMissing);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(contains(host.messages[0], "GONE.SCN"));
}

}  // namespace
}  // namespace zentak
