// zentak-cli run and tournament, run as a player runs them from a shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sys/wait.h>

#include "support/test_support.h"
#include "util/files.h"
#include "util/text.h"

namespace zentak {
namespace {

using zentak::testing::battle_home;
using zentak::testing::temp_dir;

// Unlike the mapcheck helper, this keeps standard output and standard error apart so tests can
// check each stream on its own.
struct Result {
    int status = -1;
    std::string out, err;
};

// Each call redirects both streams into a new folder named by an increasing counter, so one run's
// output files are never read by a later call; a missing output file reads as an empty string.
Result cli(const std::string& arguments) {
    static int counter = 0;
    const std::string dir = temp_dir("cli-out-" + std::to_string(counter++));
    const std::string command = std::string(ZENTAK_CLI) + " " + arguments + " >" + dir + "/out 2>" + dir + "/err";
    Result r;
    // On POSIX, std::system returns a wait status like pclose, so the same WIFEXITED check turns a
    // signal death into -1.
    int raw = std::system(command.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = read_file(dir + "/out").value_or("");
    r.err = read_file(dir + "/err").value_or("");
    return r;
}

// Compares with a golden file of tests/fixtures/battles; with the variable
// ZENTAK_UPDATE_GOLDEN set the golden file is rewritten instead.
void expect_golden(const std::string& name, const std::string& actual) {
    const std::string path = std::string(ZENTAK_FIXTURES) + "/battles/" + name;
    // With the variable set, the golden file is overwritten and nothing is compared, so the test
    // passes whatever the output is.
    if (std::getenv("ZENTAK_UPDATE_GOLDEN")) {
        write_file_atomic(path, actual);
        return;
    }
    auto golden = read_file(path);
    // A missing golden file stops only this helper call; the calling test goes on to its next
    // line.
    ASSERT_TRUE(golden.has_value()) << "missing golden file " << path;
    EXPECT_EQ(actual, *golden) << "differs from " << path;
}

struct UsageCase {
    const char* arguments;
    const char* says;
};

TEST(CliRun, UsageErrorsExitWithTwo) {
    const UsageCase cases[] = {
        {"run", "name the scenario file"},
        {"run a.scn b.scn", "only one scenario"},
        {"run a.scn --seed x1", "--seed needs a whole number"},
        {"run a.scn --summary", "--summary needs a file name"},
        {"run a.scn --fast", "unknown option --fast"},
        {"run a.scn --mark 11", "--mark needs a unit number"},
        {"run a.scn --mark x", "--mark needs a unit number"},
        {"tournament", "name the A.I. files"},
        {"tournament a.ai --home", "--home needs a folder"},
    };
    // Every usage error must exit with 2, name its own problem, and also print the general usage
    // line on standard error.
    for (const UsageCase& c : cases) {
        Result r = cli(c.arguments);
        EXPECT_EQ(r.status, 2) << c.arguments;
        EXPECT_TRUE(contains(r.err, c.says)) << c.arguments << ": " << r.err;
        EXPECT_TRUE(contains(r.err, "usage: zentak-cli")) << c.arguments;
    }
}

struct BadFileCase {
    const char* scenario_text;
    const char* names;
    const char* problem;
};

TEST(CliRun, UnusableFilesExitWithOneNamingTheFileAndTheProblem) {
    const BadFileCase cases[] = {
        {"title=x\r\nmap=nowhere.map\r\nunit=hunter.ai\r\n", "nowhere.map", "map file not found"},
        {"title=x\r\nmap=open.map\r\nunit=hunter.ai\r\nunit=ghost.ai\r\n", "ghost.ai", "A.I. file not found"},
        {"title=x\r\nmap=badsum.map\r\nunit=hunter.ai\r\n", "badsum.map",
         "CheckSum Failure: This map is bad or was not created with the map editor."},
        {"title=x\r\nmap=open.map\r\nunit=hunter.ai\r\nunit=open.map\r\n", "",
         "A.I. File corruption detected or file not found:"},
    };
    for (const BadFileCase& c : cases) {
        const std::string home = battle_home("cli-bad");
        // Scenario files use CRLF line ends and key=value lines, and each case replaces bad.scn
        // before running it from the home folder.
        write_file_atomic(home + "/bad.scn", c.scenario_text);
        Result r = cli("run bad.scn --home " + home);
        EXPECT_EQ(r.status, 1) << c.scenario_text;
        EXPECT_TRUE(contains(r.err, c.names)) << r.err;
        EXPECT_TRUE(contains(r.err, c.problem)) << r.err;
        // Exactly one newline means the whole report is one line, with nothing else on standard
        // error, and standard output must stay empty.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // A scenario file that cannot be read at all is reported with the program name as prefix,
    // checked here as the exact full text.
    Result missing = cli("run nosuch.scn --home " + battle_home("cli-missing"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "zentak-cli: nosuch.scn: cannot read the scenario file\n");
}

// Golden battles: four units on a map without start letters take the default
// cells; the programs draw no random numbers and the node is fixed or off.
TEST(CliRun, GoldenSkirmishSummaryAndScript) {
    const std::string home = battle_home("cli-skirmish");
    // A fixed seed and home folder make the summary on standard output and the 3DBattle.dat script
    // left in the home folder reproducible, so both can be compared byte for byte with golden
    // files.
    Result r = cli("run SKIRMISH.SCN --seed 1 --home " + home);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    expect_golden("skirmish.summary.txt", r.out);
    expect_golden("skirmish.3d.txt", read_file(home + "/3DBattle.dat").value_or(""));
}

TEST(CliRun, GoldenBloodModeWithLastAliveBonusSnapshotAndSettingsGrid) {
    const std::string home = battle_home("cli-bloody");
    // settings.dat with "Save map snapshot to summary (text)" and "Show battle
    // settings in summary" ticked besides the Text Only view.
    write_file_atomic(home + "/settings.dat", "0001100000010001001100000000\r\nsummary.txt\r\ncontest.txt\r\n");
    Result r = cli("run bloody.scn --seed 1 --home " + home);
    ASSERT_EQ(r.status, 0) << r.err;
    expect_golden("bloody.summary.txt", r.out);
}

// Three battles per start (the advanced settings' "m3" row): the totals
// block heads the three summaries.
TEST(CliRun, GoldenSeriesOfThreeBattles) {
    const std::string home = battle_home("cli-series");
    // Dereferencing without a check expects battle_home to have copied blob.dat into the home
    // folder.
    std::string blob = *read_file(home + "/blob.dat");
    const size_t row = blob.find("m3        Battles per start");
    ASSERT_NE(row, std::string::npos);
    // Replaces the ten characters that start 40 characters into the "m3" row with fit("3", 10),
    // which sets the number of battles per start to three.
    blob.replace(row + 40, 10, fit("3", 10));
    write_file_atomic(home + "/blob.dat", blob);
    Result r = cli("run skirmish.scn --seed 1 --home " + home);
    ASSERT_EQ(r.status, 0) << r.err;
    // With several battles the summary opens with the totals block, before the three single-battle
    // summaries.
    EXPECT_TRUE(starts_with(r.out, "\r\nMutiple Battle Total:\r\n"));
    expect_golden("series.summary.txt", r.out);
}

// The debug watch follows the marked unit only, and only once its own
// program has switched debugging on.
TEST(CliRun, MarkChoosesTheUnitTheDebugWatchFollows) {
    const std::string home = battle_home("cli-mark");
    ASSERT_TRUE(write_file_atomic(home + "/watcher.txt",
                                  "name Watcher\r\ndebug on\r\nlook:\r\nscan forward\r\ngoto look\r\n"));
    // The watcher's text program is encoded into watcher.ai first; its own "debug on" line is what
    // can make the watch show debug output.
    ASSERT_EQ(cli("encode " + home + "/watcher.txt " + home + "/watcher.ai --home " + home).status, 0);
    // sitter.ai is unit 1 and watcher.ai unit 2; a click limit of 3 keeps the battle short.
    ASSERT_TRUE(write_file_atomic(home + "/watch.scn",
                                  "title=Watch\r\nmap=open.map\r\nunit=sitter.ai\r\nunit=watcher.ai\r\n"
                                  "clicklimit=3\r\n"));
    const std::string out = temp_dir("cli-mark-out");
    for (const char* mark : {"1", "2"}) {
        const std::string watch = out + "/watch" + mark + ".txt";
        Result r = cli("run watch.scn --seed 5 --home " + home + " --summary " + out + "/s.txt --mark " + mark +
                       " --watch " + watch);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string text = read_file(watch).value_or("");
        // Only mark 2 selects the watcher; with mark 1 the watch file still carries its header but
        // none of the watcher's debug lines.
        const bool follows = std::string(mark) == "2";
        EXPECT_TRUE(starts_with(text, "CLICK  SC LINE COMMAND\r\n")) << text;
        EXPECT_EQ(contains(text, "Debug mode on for #02 Watcher"), follows) << mark << ": " << text;
        EXPECT_EQ(contains(text, ">>> scan identified: "), follows) << mark << ": " << text;
    }
}

TEST(CliRun, SameSeedGivesByteIdenticalSummaryScriptAndRecording) {
    std::string summary[2], script[2], film[2];
    for (int i = 0; i < 2; ++i) {
        const std::string home = battle_home("cli-same");
        const std::string out = temp_dir("cli-same-out");
        // The summary goes to a file, so standard output stays empty, and the relative name
        // film.rec lands in the home folder, where it is read back.
        Result r = cli("run " + home + "/skirmish.scn --seed 77 --home " + home + " --summary " + out +
                       "/result.txt --rec film.rec --watch " + out + "/watch.txt");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");  // the summary went to the file
        summary[i] = read_file(out + "/result.txt").value_or("");
        script[i] = read_file(home + "/3DBattle.dat").value_or("");
        film[i] = read_file(home + "/film.rec").value_or("");
        EXPECT_TRUE(file_exists(out + "/watch.txt"));
    }
    EXPECT_TRUE(contains(summary[0], "Battle Results:"));
    // Two runs in separate home folders with seed 77 must agree byte for byte on summary, 3D
    // script and recording.
    EXPECT_EQ(summary[0], summary[1]);
    EXPECT_FALSE(script[0].empty());
    EXPECT_EQ(script[0], script[1]);
    EXPECT_TRUE(starts_with(film[0], "open.map\r\n"));
    EXPECT_EQ(film[0], film[1]);
}

TEST(CliTournament, ElevenEntriesAreRefusedWithTheFairnessMessage) {
    const std::string home = battle_home("cli-tour-refuse");
    std::string files;
    // Eleven copies of the same file are enough, since the refusal depends on the number of
    // entries; the message begins with that number.
    for (int i = 0; i < 11; ++i) files += " hunter.ai";
    Result r = cli("tournament" + files + " --home " + home);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.err, "11 Please add at least one more Vorkin to even out the tournament")) << r.err;
}

TEST(CliTournament, EntriesFightItOutAndTheLogIsPrinted) {
    const std::string home = battle_home("cli-tour");
    // loadlist.dat names the map that tournament battles use when nothing else chooses one.
    write_file_atomic(home + "/loadlist.dat", "Default_Map=open.map\r\n");
    Result r = cli("tournament hunter.ai sitter.ai pacer.ai hunter.ai --seed 3 --randomize --home " + home);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(starts_with(r.out, "Tournament Battle: ")) << r.out;
    EXPECT_TRUE(contains(r.out, "Tournament Battle: 1\r\nBattle Results:\r\n"));
    EXPECT_TRUE(file_exists(home + "/contest.txt"));
    // tbattle.dat holds one line per entry, four here, with the repeated hunter.ai counted twice.
    EXPECT_EQ(split_lines(*read_file(home + "/tbattle.dat")).size(), 4u);
    Result missing = cli("tournament hunter.ai ghost.ai --home " + home);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "zentak-cli: ghost.ai: A.I. file not found\n");
}

// The log shows the last battle first; the 3D script left in the program
// folder is that battle's: the same final scores.
TEST(CliTournament, TheScriptLeftBehindIsTheLastBattles) {
    const std::string home = battle_home("cli-tour-script");
    write_file_atomic(home + "/loadlist.dat", "Default_Map=open.map\r\n");
    Result r = cli("tournament hunter.ai sitter.ai pacer.ai hunter.ai --seed 4 --home " + home);
    ASSERT_EQ(r.status, 0) << r.err;
    // Scores of the log's first battle: the numbers after "Score:" up to the next battle.
    std::vector<long> logged;
    // Searching from position 1 skips the heading at position 0, so next is the start of the
    // second battle, or npos when the log has only one battle, in which case substr takes the
    // whole output.
    const size_t next = r.out.find("Tournament Battle:", 1);
    const std::string first = r.out.substr(0, next);
    // Adding 6 skips the "Score:" label; strtol skips the blanks before the number.
    for (size_t at = first.find("Score:"); at != std::string::npos; at = first.find("Score:", at + 1))
        logged.push_back(std::strtol(first.c_str() + at + 6, nullptr, 10));
    // Scores of the script: the last number of each line after "final scores:".
    Result script = cli("script " + home + "/3DBattle.dat");
    ASSERT_EQ(script.status, 0) << script.err;
    std::vector<long> scripted;
    bool in_scores = false;
    for (const std::string& line : split_lines(script.out)) {
        if (line == "final scores:") {
            in_scores = true;
        } else if (in_scores) {
            // The score is read after the last space; a line with no space gives npos + 1, which
            // is 0, so the whole line is parsed.
            const size_t blank = line.find_last_of(' ');
            scripted.push_back(std::strtol(line.c_str() + blank + 1, nullptr, 10));
        }
    }
    // At least two scores are needed, so the comparison cannot pass on an empty or near-empty log.
    ASSERT_GE(logged.size(), 2u) << r.out;
    // Both lists are sorted because the log and the script may list units in different orders;
    // only the same set of scores is required.
    std::sort(logged.begin(), logged.end());
    std::sort(scripted.begin(), scripted.end());
    EXPECT_EQ(scripted, logged) << r.out << script.out;
}

}  // namespace
}  // namespace zentak
