// zentak-cli given files that are not what the game expects: endless or
// huge files, links and devices to save to, folders that cannot take a
// recording, a full standard output, junk settings and programs.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/test_support.h"
#include "util/files.h"
#include "util/text.h"

namespace zentak {
namespace {

namespace fs = std::filesystem;
using zentak::testing::battle_home;
using zentak::testing::temp_dir;

struct Result {
    int status = -1;
    std::string out, err;
};

std::string quoted(const std::string& s) { return "'" + replace_all(s, "'", "'\\''") + "'"; }

// Runs "zentak-cli ARGUMENTS" in `cwd` under a time limit (a read that
// blocks shows as status 124); standard output goes to `out_to` when given.
Result cli(const std::string& arguments, const std::string& cwd = "/", const std::string& out_to = "") {
    static int counter = 0;
    const std::string dir = temp_dir("files-cli-" + std::to_string(counter++));
    const std::string out = out_to.empty() ? dir + "/out" : out_to;
    const std::string command = "cd " + quoted(cwd) + " && timeout 20 " + quoted(ZENTAK_CLI) + " " + arguments +
                                " >" + quoted(out) + " 2>" + quoted(dir + "/err");
    Result r;
    int raw = std::system(command.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (out_to.empty()) r.out = read_file(dir + "/out").value_or("");
    r.err = read_file(dir + "/err").value_or("");
    return r;
}

constexpr const char* kDuel = "title=Duel\r\nmap=open.map\r\nunit=hunter.ai\r\nunit=sitter.ai\r\nclicklimit=40\r\n";

// A character device like /dev/full (minor 7) or /dev/null (minor 3), made
// in a test folder: the machine's own nodes are never a save's target.
std::string device_copy(const std::string& dir, const char* name, unsigned minor) {
    const std::string path = dir + "/" + name;
    EXPECT_EQ(::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)), 0) << "needs root";
    return path;
}

struct EndlessCase {
    const char* what;
    std::string map_line;
    const char* problem;
};

// A map that is a FIFO, an endless device or a huge file is refused at
// once, naming the file, instead of blocking or growing without end.
TEST(CliFiles, EndlessOrHugeFilesAreRefusedNamingTheFile) {
    const std::string home = battle_home("cli-endless");
    ASSERT_EQ(::mkfifo((home + "/fifo.map").c_str(), 0600), 0);
    write_file_atomic(home + "/huge.map", std::string(kMaxMapBytes + 1, '.'));
    const EndlessCase cases[] = {
        {"fifo", home + "/fifo.map", "is not a regular file"},
        {"device", "/dev/zero", "is not a regular file"},
        {"huge", "huge.map", "is larger than 1048576 bytes"},
    };
    for (const EndlessCase& c : cases) {
        write_file_atomic(home + "/endless.scn", "title=x\r\nmap=" + c.map_line + "\r\nunit=hunter.ai\r\n");
        Result r = cli("run endless.scn --home " + quoted(home));
        EXPECT_EQ(r.status, 1) << c.what << ": " << r.err;
        EXPECT_TRUE(contains(r.err, c.map_line)) << c.what << ": " << r.err;
        EXPECT_TRUE(contains(r.err, c.problem)) << c.what << ": " << r.err;
    }
    // The same for the scenario itself, a unit file, and the other commands.
    write_file_atomic(home + "/fifo-unit.scn", "title=x\r\nmap=open.map\r\nunit=hunter.ai\r\nunit=fifo.map\r\n");
    const std::pair<std::string, std::string> commands[] = {
        {"run fifo.map --home " + quoted(home), "is not a regular file"},
        {"run fifo-unit.scn --home " + quoted(home), "fifo.map: is not a regular file"},
        {"mapcheck " + quoted(home + "/fifo.map"), "is not a regular file"},
        {"mapcheck " + quoted(home + "/huge.map"), "is larger than"},
        {"encode /dev/zero " + quoted(home + "/out.ai"), "/dev/zero: is not a regular file"},
        {"decode " + quoted(home + "/fifo.map"), "is not a regular file"},
    };
    for (const auto& [command, problem] : commands) {
        Result r = cli(command);
        EXPECT_EQ(r.status, 1) << command << ": " << r.err;
        EXPECT_TRUE(contains(r.err, problem)) << command << ": " << r.err;
    }
    EXPECT_FALSE(file_exists(home + "/out.ai"));
}

// The summary goes through a symbolic link to the file it names; a device
// is written, never replaced; a link like /dev/stdout reaches standard output.
TEST(CliFiles, SummarySavedThroughLinksAndIntoDevices) {
    const std::string home = battle_home("cli-save");
    write_file_atomic(home + "/duel.scn", kDuel);
    const std::string dir = temp_dir("cli-save-targets");
    fs::create_directory(dir + "/real");
    fs::create_symlink(dir + "/real/summary.txt", dir + "/link.txt");
    const std::string null_copy = device_copy(dir, "nullcopy", 3);
    const std::string full_copy = device_copy(dir, "fullcopy", 7);

    Result linked = cli("run duel.scn --seed 4 --home " + quoted(home) + " --summary " + quoted(dir + "/link.txt"));
    ASSERT_EQ(linked.status, 0) << linked.err;
    EXPECT_TRUE(fs::is_symlink(dir + "/link.txt"));
    EXPECT_TRUE(contains(read_file(dir + "/real/summary.txt").value_or(""), "Battle Results:"));

    Result nulled = cli("run duel.scn --seed 4 --home " + quoted(home) + " --summary " + quoted(null_copy));
    EXPECT_EQ(nulled.status, 0) << nulled.err;
    EXPECT_TRUE(fs::is_character_file(null_copy));

    Result full = cli("run duel.scn --seed 4 --home " + quoted(home) + " --summary " + quoted(full_copy));
    EXPECT_EQ(full.status, 1);
    EXPECT_TRUE(contains(full.err, full_copy + ": cannot write the summary")) << full.err;
    EXPECT_TRUE(fs::is_character_file(full_copy));

    // A link of our own like /dev/stdout: were the save ever to rename over
    // it again, only this copy would be lost, not the machine's.
    fs::create_symlink("/proc/self/fd/1", dir + "/stdout");
    Result to_stdout = cli("run duel.scn --seed 4 --home " + quoted(home) + " --summary " + quoted(dir + "/stdout"));
    EXPECT_TRUE(fs::is_symlink(dir + "/stdout"));
    EXPECT_EQ(to_stdout.status, 0) << to_stdout.err;
    EXPECT_TRUE(contains(to_stdout.out, "Battle Results:"));
    EXPECT_EQ(to_stdout.out, read_file(dir + "/real/summary.txt").value_or("?"));  // same seed, same summary
}

// Standard output that cannot take the summary is a failure with a message.
TEST(CliFiles, FullStandardOutputFails) {
    const std::string home = battle_home("cli-full-out");
    write_file_atomic(home + "/duel.scn", kDuel);
    const std::string full_copy = device_copy(temp_dir("cli-full-dev"), "fullcopy", 7);
    Result r = cli("run duel.scn --seed 4 --home " + quoted(home), "/", full_copy);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.err, "standard output")) << r.err;
    Result printed = cli("decode " + quoted(home + "/hunter.ai"), "/", full_copy);
    EXPECT_EQ(printed.status, 1);
    EXPECT_TRUE(contains(printed.err, "standard output")) << printed.err;
}

struct RecCase {
    const char* what;
    std::string rec;  // the --rec value (a file of the program folder)
};

// The battle goes on without its recording; afterwards the command names
// the file that could not be written completely and exits with 1, the
// summary written all the same.
TEST(CliFiles, ARecordingThatCannotBeWrittenIsReported) {
    const std::string home = battle_home("cli-rec");
    write_file_atomic(home + "/duel.scn", kDuel);
    fs::create_directory(home + "/folder.rec");
    device_copy(home, "full.rec", 7);  // a disk that is full from the first byte
    const RecCase cases[] = {
        {"missing folder", "nowhere/film.rec"},
        {"a folder", "folder.rec"},
        {"full disk", "full.rec"},
    };
    for (const RecCase& c : cases) {
        Result r = cli("run duel.scn --seed 4 --home " + quoted(home) + " --rec " + c.rec);
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_TRUE(contains(r.out, "Battle Results:")) << c.what;  // the summary still came
        EXPECT_TRUE(contains(r.err, c.rec)) << c.what << ": " << r.err;
        EXPECT_TRUE(contains(r.err, "could not be written completely")) << c.what << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what << ": " << r.err;  // said once
    }
    Result fine = cli("run duel.scn --seed 4 --home " + quoted(home) + " --rec film.rec");
    EXPECT_EQ(fine.status, 0) << fine.err;
    EXPECT_EQ(fine.err, "");
}

// "..\" in a scenario means one file however the program folder is spelled.
TEST(CliFiles, ProgramFolderSpellingDoesNotChangeWhatAPathMeans) {
    const std::string top = battle_home("cli-spelling");
    fs::create_directory(top + "/h1");
    for (const char* f : {"open.map", "settings.dat", "blob.dat", "loadlist.dat"})
        fs::copy_file(top + "/" + f, top + "/h1/" + f);
    write_file_atomic(top + "/h1/up.scn",
                      "title=Up\r\nmap=..\\open.map\r\nunit=..\\hunter.ai\r\nunit=..\\SITTER.AI\r\nclicklimit=30\r\n");
    std::string first;
    for (const std::string& home : {top + "/h1", top + "/h1/", top + "/h1/.", std::string(".")}) {
        Result r = cli("run up.scn --seed 9 --home " + quoted(home), top + "/h1");
        EXPECT_EQ(r.status, 0) << "home '" << home << "': " << r.err;
        EXPECT_TRUE(contains(r.out, "Battle Results:")) << home;
        if (first.empty()) first = r.out;
        EXPECT_EQ(r.out, first) << "home '" << home << "'";
    }
}

struct JunkCase {
    const char* what;
    const char* file;
    std::string text;
    int status;
    const char* says;
};

// Files that would be taken without a word: an empty or junk blob.dat, an
// undecipherable keyed A.I. file, a scenario naming no unit, extra units.
TEST(CliFiles, JunkSettingsProgramsAndScenariosAreNotTakenSilently) {
    const JunkCase cases[] = {
        {"empty blob", "blob.dat", "", 0, "warning: "},
        {"junk blob", "blob.dat", "nothing to see\r\n", 0, "lacks the keys s2, s3, b2"},
        {"keyed junk", "hunter.ai", "<v4ai>\r\nthis is not cipher text at all 12345\r\n", 1,
         "A.I. File corruption detected or file not found: hunter.ai"},
        {"empty scenario", "duel.scn", "", 1, "the scenario names no A.I. file"},
        {"junk scenario", "duel.scn", "\x01\x02 no keys here\r\n", 1, "the scenario names no A.I. file"},
        {"eleven units", "duel.scn", std::string(kDuel) + "unit=hunter.ai\r\nunit=hunter.ai\r\nunit=hunter.ai\r\n"
                                     "unit=hunter.ai\r\nunit=hunter.ai\r\nunit=hunter.ai\r\nunit=hunter.ai\r\n"
                                     "unit=hunter.ai\r\nunit=pacer.ai\r\n", 0, "1 unit= line past the tenth"},
    };
    for (const JunkCase& c : cases) {
        const std::string home = battle_home("cli-junk");
        write_file_atomic(home + "/duel.scn", kDuel);
        write_file_atomic(home + "/" + c.file, c.text);
        Result r = cli("run duel.scn --seed 2 --home " + quoted(home));
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
        EXPECT_TRUE(contains(r.err, c.says)) << c.what << ": " << r.err;
        if (c.status == 0) {
            EXPECT_TRUE(contains(r.out, "Battle Results:")) << c.what;
        }
    }
    // A keyed file under another key phrase is refused the same way.
    const std::string home = battle_home("cli-foreign");
    write_file_atomic(home + "/duel.scn", kDuel);
    write_file_atomic(home + "/zentak_config.ini", "keyphrase=Another Phrase Entirely\r\n");
    ASSERT_EQ(cli("encode " + quoted(home + "/hunter.txt") + " " + quoted(home + "/foreign.ai") + " --home " +
                  quoted(home)).status, 0);
    fs::remove(home + "/zentak_config.ini");
    fs::rename(home + "/foreign.ai", home + "/hunter.ai");
    Result r = cli("run duel.scn --seed 2 --home " + quoted(home));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.err, "A.I. File corruption detected or file not found: hunter.ai")) << r.err;
    // The shipped blob.dat of the test folder holds every key: no warning.
    Result shipped = cli("run duel.scn --seed 2 --home " + quoted(battle_home("cli-blob-ok")));
    EXPECT_FALSE(contains(shipped.err, "warning")) << shipped.err;
}

// Messages that say what is wrong with which file.
TEST(CliFiles, MessagesNameTheFileAndTheReason) {
    const std::string dir = temp_dir("cli-messages");
    write_file_atomic(dir + "/plain.txt", "name Plain\r\n");
    write_file_atomic(dir + "/junk.ai", "<v4ai>\r\n!!!not cipher\r\n");
    const struct {
        std::string command;
        int status;
        std::string err;
    } cases[] = {
        {"decode " + quoted(dir + "/plain.txt"), 1, "Error loading file...\nzentak-cli: " + dir + "/plain.txt: has no <v4ai> or <start> line: not an A.I. file\n"},
        {"decode " + quoted(dir + "/junk.ai"), 1, "Error loading file...\nzentak-cli: " + dir + "/junk.ai: cannot be deciphered: corrupt, or written under another key phrase\n"},
        {"decode " + quoted(dir + "/none.ai"), 1, "Error loading file...\nzentak-cli: " + dir + "/none.ai: not found\n"},
        {"mapcheck " + quoted(dir + "/none.map"), 1, "zentak-cli: " + dir + "/none.map: not found\n"},
    };
    for (const auto& c : cases) {
        Result r = cli(c.command);
        EXPECT_EQ(r.status, c.status) << c.command;
        EXPECT_EQ(r.err, c.err) << c.command;
    }
}

// The --seed message states exactly what --seed accepts.
TEST(CliFiles, SeedMessageMatchesWhatIsAccepted) {
    const std::string home = battle_home("cli-seed");
    write_file_atomic(home + "/duel.scn", kDuel);
    for (const char* seed : {"0", "18446744073709551615", "0000000000000000000000000042"}) {
        Result r = cli("run duel.scn --home " + quoted(home) + " --seed " + seed);
        EXPECT_EQ(r.status, 0) << seed << ": " << r.err;
    }
    for (const char* seed : {"18446744073709551616", "-1", "1e5", "", "99999999999999999999"}) {
        for (const char* command : {"run duel.scn", "tournament hunter.ai sitter.ai"}) {
            Result r = cli(std::string(command) + " --home " + quoted(home) + " --seed '" + seed + "'");
            EXPECT_EQ(r.status, 2) << seed;
            EXPECT_TRUE(contains(r.err, "--seed needs a whole number from 0 to 18446744073709551615")) << r.err;
        }
    }
}

}  // namespace
}  // namespace zentak
