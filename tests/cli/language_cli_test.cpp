// zentak-cli encode, decode and eval, run as a player would from a shell.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/host.h"
#include "language/ai_file.h"
#include "support/test_support.h"
#include "util/files.h"
#include "util/text.h"

namespace zentak {
namespace {

using testing::fixture;
using testing::temp_dir;

// Holds one finished run: `status` is the exit code when the program exited normally and -1
// otherwise (for example when it was killed by a signal); `out` and `err` hold the whole captured
// standard output and standard error.
struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Wraps the text in single quotes for the shell and turns each embedded quote into '\'' (close,
// escaped quote, reopen), so "it's" becomes 'it'\''s' and an empty string still arrives as one
// empty word.
std::string quoted(const std::string& s) { return "'" + replace_all(s, "'", "'\\''") + "'"; }

// Runs zentak-cli in `dir` with the arguments.
CliRun cli(const std::string& dir, const std::vector<std::string>& args) {
    // The `cd` comes first so relative names such as "hunter.txt" resolve inside `dir`, which is
    // also where any zentak_config.ini written by a test is found when no --home is given.
    std::string cmd = "cd " + quoted(dir) + " && " + quoted(ZENTAK_CLI);
    // Each argument is quoted on its own, so "2 + 3 * 4" reaches the program as a single word and
    // an empty argument is not dropped.
    for (const std::string& a : args) cmd += " " + quoted(a);
    // Both streams are captured into files inside `dir` and overwritten by the next run, so each
    // run's output has to be read before another run in the same folder.
    cmd += " > " + quoted(dir + "/.out") + " 2> " + quoted(dir + "/.err");
    // `std::system` returns a raw wait status, which the macros below decode.
    int raw = std::system(cmd.c_str());
    CliRun r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = read_file(dir + "/.out").value_or("");
    r.err = read_file(dir + "/.err").value_or("");
    return r;
}

// Each Shell gets a fresh temporary folder when it is constructed, and all of its helpers read and
// write relative to that folder.
struct Shell {
    std::string dir = temp_dir("langcli");
    void write(const std::string& name, const std::string& data) const {
        // A failed ASSERT returns only from this helper; the calling test goes on and the failure
        // is still recorded.
        ASSERT_TRUE(write_file_atomic(dir + "/" + name, data));
    }
    // An unreadable file reads as "<missing>", so it can never match an expected empty or real
    // file content by accident.
    std::string read(const std::string& name) const { return read_file(dir + "/" + name).value_or("<missing>"); }
    // What the editor's Save writes for this text in this folder.
    std::string saved_by_editor(const std::string& text, AiLayout layout) const {
        // A Battle on a NullHost, with its home set to this folder, makes `save_ai_as` write
        // editor.ai here under the same folder settings, such as the key phrase, that a CLI run in
        // this folder sees.
        NullHost host;
        Battle b(host);
        b.home = dir;
        EXPECT_TRUE(save_ai_as(b, "editor.ai", text, layout));
        return read("editor.ai");
    }
};

TEST(CliEncode, WritesWhatTheEditorSaves) {
    Shell sh;
    sh.write("hunter.txt", fixture("language/hunter.txt"));  // LF line ends
    CliRun r = cli(sh.dir, {"encode", "hunter.txt", "hunter.ai"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // The editor works on CRLF text, so the fixture's LF ends are converted first; equal bytes
    // here mean the CLI converts the line ends itself before encoding.
    EXPECT_EQ(sh.read("hunter.ai"), sh.saved_by_editor(to_crlf(fixture("language/hunter.txt")), AiLayout::Keyed));
    EXPECT_TRUE(starts_with(sh.read("hunter.ai"), "<v4ai>\r\n"));
}

TEST(CliEncode, LowLayoutByOptionOrBySetting) {
    Shell sh;
    sh.write("scout.txt", fixture("language/scout.txt"));
    // --low selects the layout whose file starts with a "<start>" line instead of "<v4ai>".
    ASSERT_EQ(cli(sh.dir, {"encode", "scout.txt", "forced.ai", "--low"}).status, 0);
    EXPECT_TRUE(starts_with(sh.read("forced.ai"), "<start>\r\n"));

    std::string home = temp_dir("langcli-home");
    // SaveAs=Low in the --home folder's config picks the low layout without the option.
    ASSERT_TRUE(write_file_atomic(home + "/zentak_config.ini", "vorkins=\r\nSaveAs=Low\r\n"));
    ASSERT_EQ(cli(sh.dir, {"encode", "scout.txt", "set.ai", "--home", home}).status, 0);
    EXPECT_TRUE(starts_with(sh.read("set.ai"), "<start>\r\n"));
    EXPECT_FALSE(file_exists(home + "/set.ai")) << "the output goes where the user said, not to the program folder";

    // Both decode to the program.
    CliRun r = cli(sh.dir, {"decode", "forced.ai"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, to_crlf(fixture("language/scout.txt")));
}

TEST(CliEncode, KeyPhraseOfTheProgramFolder) {
    Shell sh;
    sh.write("zentak_config.ini", "keyphrase=Tin Soldiers March At Dawn\r\n");
    sh.write("p.txt", "name Tin\nbeep\n");
    ASSERT_EQ(cli(sh.dir, {"encode", "p.txt", "p.ai"}).status, 0);
    std::string data = sh.read("p.ai");
    // With no --home, the key phrase comes from the config in the current folder, and the output
    // must match `keyed_encode` of the CRLF form of the text.
    EXPECT_EQ(data, keyed_encode("name Tin\r\nbeep\r\n", "Tin Soldiers March At Dawn"));
    EXPECT_EQ(cli(sh.dir, {"decode", "p.ai"}).out, "name Tin\r\nbeep\r\n");
}

TEST(CliDecode, PrintsTheEditorText) {
    Shell sh;
    sh.write("mail.ai", fixture("language/scout_mail.ai"));
    CliRun r = cli(sh.dir, {"decode", "mail.ai"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, to_crlf(fixture("language/scout.txt")));
    EXPECT_EQ(r.err, "");
}

TEST(CliDecode, PasswordAndErrors) {
    Shell sh;
    sh.write("hunter.txt", fixture("language/hunter.txt"));
    ASSERT_EQ(cli(sh.dir, {"encode", "hunter.txt", "hunter.ai"}).status, 0);
    sh.write("plain.ai", "name Plain\r\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    // Two different passwords both decode; a wrong password and no password at all fail the same
    // way, with the game's line first and then "zentak-cli: FILE: REASON".
    const Case cases[] = {
        {{"decode", "hunter.ai", "--password", " STEEL trap"}, 0, ""},
        {{"decode", "hunter.ai", "--password", "gizmo"}, 0, ""},
        // The game's words, then the file and the reason.
        {{"decode", "hunter.ai", "--password", "wrong"}, 1,
         "Access denied...\nzentak-cli: hunter.ai: the password is wrong\n"},
        {{"decode", "hunter.ai"}, 1, "Access denied...\nzentak-cli: hunter.ai: the password is wrong\n"},
        {{"decode", "missing.ai"}, 1, "Error loading file...\nzentak-cli: missing.ai: not found\n"},
        {{"decode", "plain.ai"}, 1,
         "Error loading file...\nzentak-cli: plain.ai: has no <v4ai> or <start> line: not an A.I. file\n"},
    };
    for (const Case& c : cases) {
        // Each case is labelled by its password when one is given (args[3]) and by its file name
        // (args[1]) otherwise.
        SCOPED_TRACE(c.args.size() > 3 ? c.args[3] : c.args[1]);
        CliRun r = cli(sh.dir, c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        // Success prints exactly the CRLF text; any failure leaves standard output empty.
        if (c.status == 0)
            EXPECT_EQ(r.out, to_crlf(fixture("language/hunter.txt")));
        else
            EXPECT_EQ(r.out, "");
    }
}

TEST(CliEval, PrintsTheCmathValue) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    };
    // Cases: * binds before +, unary minus is applied after ^ so "-2 ^ 2" gives -4, large results
    // print as "1E+20", and separate words are joined into one expression. Each failure exits with
    // 1 and prints "cannot evaluate" on standard error only.
    const Case cases[] = {
        {{"eval", "2 + 3 * 4"}, 0, "14\n", ""},
        {{"eval", "1 / 2"}, 0, "0.5\n", ""},
        {{"eval", "-2 ^ 2"}, 0, "-4\n", ""},
        {{"eval", "10 ^ 20"}, 0, "1E+20\n", ""},
        {{"eval", "(2", "+", "3)", "*", "4"}, 0, "20\n", ""},  // words the shell split
        {{"eval", "1 / 0"}, 1, "", "cannot evaluate\n"},
        {{"eval", "sqr 16"}, 1, "", "cannot evaluate\n"},
        {{"eval", "5 mod 0"}, 1, "", "cannot evaluate\n"},  // abandons the line in a battle
        {{"eval", ""}, 1, "", "cannot evaluate\n"},
    };
    Shell sh;
    for (const Case& c : cases) {
        // Labelled by the last argument, since the expression may be split over several words.
        SCOPED_TRACE(c.args.back());
        CliRun r = cli(sh.dir, c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
}

TEST(CliLanguage, UsageErrorsExitTwo) {
    Shell sh;
    sh.write("p.txt", "beep\n");
    // Each case is a missing, extra or unknown argument, and each one must exit with 2 and say
    // something.
    const std::vector<std::string> cases[] = {
        {"eval"},
        {"encode"},
        {"encode", "p.txt"},
        {"encode", "p.txt", "a.ai", "b.ai"},
        {"encode", "p.txt", "a.ai", "--fast"},
        {"decode"},
        {"decode", "a.ai", "b.ai"},
        {"decode", "a.ai", "--password"},
    };
    for (const auto& args : cases) {
        CliRun r = cli(sh.dir, args);
        EXPECT_EQ(r.status, 2) << args.back();
        EXPECT_FALSE(r.err.empty());
    }
    // A missing input file is a run failure (1), not a usage error (2), and it leaves no partial
    // output file behind.
    CliRun missing = cli(sh.dir, {"encode", "nothing.txt", "out.ai"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_FALSE(file_exists(sh.dir + "/out.ai"));
}

}  // namespace
}  // namespace zentak
