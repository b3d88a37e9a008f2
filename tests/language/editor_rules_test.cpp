// The program editor's rules: completion, the Verify colouring walk, the
// line label and the transfer text with its import.
#include "language/editor_rules.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>

#include "engine/host.h"
#include "language/ai_file.h"
#include "support/test_support.h"
#include "util/files.h"
#include "util/text.h"

namespace zentak {
namespace {

using testing::temp_dir;

// ------------------------------------------------------------ completion

TEST(SyntaxEntries, LinesAreTrimmedAndAStarSplitsALine) {
    // Lines are trimmed before the star splits them, so the pieces keep their inner spaces: "math
    // v1 * 2" gives "math v1 " and " 2". CR LF and lone LF both end a line, and the blank line
    // gives no entry.
    const auto entries = syntax_entries("  move forward  \r\nmath v1 * 2\r\n\r\nturn right\n");
    const std::vector<std::string> want = {"move forward", "math v1 ", " 2", "turn right"};
    EXPECT_EQ(entries, want);
}

TEST(SyntaxEntries, MissingFileGivesNoEntries) {
    // A fresh temporary folder holds no syntax.dat, so the list is empty; ZENTAK_DATA holds the
    // shipped list, which must not be.
    EXPECT_TRUE(load_syntax_entries(temp_dir("nosyntax")).empty());
    EXPECT_FALSE(load_syntax_entries(ZENTAK_DATA).empty());
}

// syntax.dat is read like the other settings files: only a regular file (a
// FIFO would block the editor for ever) of at most kMaxSettingsBytes.
TEST(SyntaxEntries, OnlyARegularFileOfASettingsFileSizeIsRead) {
    // The loop stops at the first size above kMaxSettingsBytes, so the file is over the limit by
    // at most one line.
    std::string huge;
    while (huge.size() <= kMaxSettingsBytes) huge += "move forward\r\n";
    struct Case {
        const char* name;
        // Builds the thing found at home/syntax.dat for this case; entries says whether a
        // non-empty list is expected.
        std::function<void(const std::string& file)> make;
        bool entries;
    };
    const Case cases[] = {
        {"a list", [](const std::string& f) { ASSERT_TRUE(write_file_atomic(f, "move forward\r\n")); }, true},
        {"a FIFO", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, false},
        {"a folder", [](const std::string& f) { std::filesystem::create_directory(f); }, false},
        {"larger than a settings file", [&](const std::string& f) { ASSERT_TRUE(write_file_atomic(f, huge)); }, false},
    };
    for (const Case& c : cases) {
        const std::string home = temp_dir("syntax-kinds");
        c.make(home + "/syntax.dat");
        // The load runs on its own thread so that a read that blocks, as opening a FIFO with no
        // writer can, shows up as a timeout instead of hanging the whole run.
        auto read = std::async(std::launch::async, [&] { return load_syntax_entries(home); });
        if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << c.name << ": blocked";
            // Leaving the scope would run the future's destructor, and a future from std::async
            // waits there for its thread, so only an immediate exit gets out.
            std::_Exit(1);  // the blocked thread cannot be joined
        }
        EXPECT_EQ(!read.get().empty(), c.entries) << c.name;
    }
}

struct CompletionCase {
    const char* name;
    std::vector<std::string> entries;
    const char* input;
    // The selection at key release: complete drops this selected text before matching, as the
    // "selected tail replaced" case shows.
    size_t sel_start, sel_len;
    const char* want;  // nullptr: no completion
    // Where the selected, filled-in tail starts; in each case here it equals the length of the
    // typed text.
    size_t want_select_from;
};

TEST(Completion, FirstMatchingEntryFillsTheTailAndSelectsIt) {
    const std::vector<std::string> list = {"move forward", "move backward", "math", "turn right", "fire weapon"};
    const CompletionCase cases[] = {
        {"prefix, first entry wins", list, "mo", 0, 0, "move forward", 2},
        {"one letter", list, "t", 0, 0, "turn right", 1},
        {"first character must match", list, "ove", 0, 0, nullptr, 0},
        {"case-sensitive", list, "Mo", 0, 0, nullptr, 0},
        {"empty input", list, "", 0, 0, nullptr, 0},
        {"no entry holds it", list, "mz", 0, 0, nullptr, 0},
        // The old completion is still selected when the key is released:
        // it goes, and the rest is filled in again.
        {"selected tail replaced", list, "move forward", 4, 8, "move forward", 4},
        // The input only has to occur in the entry: the tail is cut by length.
        {"occurs but not a prefix", {"fire weapon"}, "fw", 0, 0, nullptr, 0},
        {"occurs inside", {"math math"}, "math", 0, 0, "math math", 4},
        {"whole entry typed", list, "math", 0, 0, "math", 4},
        {"no entries", {}, "mo", 0, 0, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The four-argument form passes the selection; the shipped-list test below uses the
        // two-argument form with the input alone.
        auto got = complete(c.entries, c.input, c.sel_start, c.sel_len);
        if (!c.want) {
            EXPECT_FALSE(got.has_value());
            continue;
        }
        // ASSERT rather than EXPECT, so got is never dereferenced when empty.
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->text, c.want);
        EXPECT_EQ(got->select_from, c.want_select_from);
    }
}

TEST(Completion, ShippedListCompletesMoToMoveForward) {
    const auto entries = load_syntax_entries(ZENTAK_DATA);
    ASSERT_FALSE(entries.empty());
    auto got = complete(entries, "mo");
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->text, "move forward");
    // "mo" is two characters, so the selection starts at 2 and covers the rest of the entry.
    EXPECT_EQ(got->text.substr(got->select_from), "ve forward");
}

TEST(Completion, KeyCodesAbove48Only) {
    // Backspace, Space, the arrows, Delete and 0 leave the input alone.
    for (int k : {8, 13, 16, 32, 37, 38, 39, 40, 45, 46, 48}) EXPECT_FALSE(completion_key(k)) << k;
    // 48 refuses and 49 accepts, so these two values bracket the threshold.
    for (int k : {49, 57, 65, 90, 186, 222}) EXPECT_TRUE(completion_key(k)) << k;
}

// ------------------------------------------------------------ Verify

// The colouring as a string, one letter per byte: . black, b blue, r red, g green.
std::string paint(std::string_view text, const VerifyWords& words = VerifyWords::standard()) {
    // Bytes no run covers stay '.'; a colour outside the three named ones is written as '?' so it
    // shows up in a failing comparison.
    std::string out(text.size(), '.');
    for (const ColourRun& r : verify_runs(text, words)) {
        const char c = r.colour == VerifyColour::Blue ? 'b' : r.colour == VerifyColour::Red ? 'r'
                     : r.colour == VerifyColour::Green ? 'g' : '?';
        // Writes start through start+length-1, which relies on runs staying inside the text, as
        // RunsDoNotOverlapAndStayInsideTheText checks.
        for (size_t i = r.start; i < r.start + r.length; ++i) out[i] = c;
    }
    return out;
}

struct PaintCase {
    const char* name;
    const char* text;
    const char* want;
};

TEST(Verify, ColoursWordsAndCommentsAsTheWalkDoes) {
    // Read together, the cases show that a word is coloured only when a space or CR follows it;
    // keywords are blue, variables red, and a comment is green from the ';' to the CR only when a
    // CR follows. Matching ignores case, and "~v1>3" is a single unknown word.
    const PaintCase cases[] = {
        {"keywords and a variable", "move forward\r\nassign v1 5\r\n",
         "bbbb.bbbbbbb..bbbbbb.rr...."},
        {"word at the very end of the text stays black", "move forward", "bbbb........"},
        {"word followed by a tab stays black", "move\tforward\r\n", ".....bbbbbbb.."},
        {"comment after a command", "move forward ; go north\r\n", "bbbb.bbbbbbb.gggggggggg.."},
        {"comment on a last line without line end stays uncoloured", "; go north", "b........."},
        {"whole-line comment with a keyword", ";fire weapon\r\nturn left\r\n",
         "gggggggggggg..bbbb.bbbb.."},
        {"a CR closes the comment", "; x\r\nfire weapon\r\n", "ggg..bbbb.bbbbbb.."},
        {"case does not matter", "MOVE Forward\r\n", "bbbb.bbbbbbb.."},
        {"system and team variables", "#cur_fuel ~h3 ~vz hz\r\n", "rrrrrrrrr.rrr.rrr.rr.."},
        {"the four unlisted damset variables stay black",
         "#damset18 #damset19 #damset20 #damset21 #damset22\r\n",
         "rrrrrrrrr.........................................."},
        {"words inside other text are not words", "if ~v1>3 then\r\n", "bb.......bbbb.."},
        {"punctuation keywords", "math v1 = v2 + 1\r\n", "bbbb.rr.b.rr.b...."},
        {"unknown words black", "xyzzy plugh\r\n", "............."},
        {"leading blanks passed over", "   fire\r\n", "...bbbb.."},
        {"a second ; restarts the comment", "a ; b ; c\r\n", "..b...ggg.."},
        {"empty text", "", ""},
    };
    // The text is printed too on a failure, since the case name alone does not show the bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(paint(c.text), c.want) << c.text;
    }
}

TEST(Verify, AWordInBothListsIsRed) {
    VerifyWords words;
    words.keywords = {"fire", "both"};
    words.variables = {"both", "v1"};
    // "both" is in both lists and comes out red, so the variable list wins over the keyword list.
    EXPECT_EQ(paint("fire both v1\r\n", words), "bbbb.rrrr.rr..");
}

TEST(Verify, StandardListsHoldTheirWords) {
    const VerifyWords& w = VerifyWords::standard();
    for (const char* k : {";", "scan", "repairs", "<>", ">=", "/", "iff", "code", "fuse", "turn", "queen", "gps", "x"})
        EXPECT_TRUE(w.keywords.count(k)) << k;
    for (const char* v : {"v0", "vz", "~v5", "ha", "~hz", "#cur_fuel", "#inbound", "#damset1", "#damset18", "#enemy_d"})
        EXPECT_TRUE(w.variables.count(v)) << v;
    // These four damset numbers, "~x1" and a bare "v" are absent from the variable list, which the
    // "unlisted damset" paint case relies on.
    for (const char* v : {"#damset19", "#damset20", "#damset21", "#damset22", "~x1", "v"})
        EXPECT_FALSE(w.variables.count(v)) << v;
}

TEST(Verify, RunsDoNotOverlapAndStayInsideTheText) {
    std::string text;
    // 200 rounds give 400 lines that mix keywords, comments, team and system variables, and v0 to
    // v9.
    for (int i = 0; i < 200; ++i) text += "if scan found enemy then fire weapon ; shoot ~v1\r\nassign v" +
                                          std::to_string(i % 10) + " #cur_fuel\r\n";
    const auto runs = verify_runs(text);
    ASSERT_FALSE(runs.empty());
    // End of the previous run; each run must start at or after it, so runs come in order and never
    // overlap.
    size_t end = 0;
    for (const ColourRun& r : runs) {
        EXPECT_GE(r.start, end);
        EXPECT_GT(r.length, 0u);
        // Black is never reported as a run: uncoloured text is simply left uncovered.
        EXPECT_NE(r.colour, VerifyColour::Black);
        end = r.start + r.length;
    }
    EXPECT_LE(end, text.size());
}

// ------------------------------------------------------------ line label

TEST(LineLabel, ThousandsSeparator) {
    EXPECT_EQ(line_label(1), "Line: 1");
    EXPECT_EQ(line_label(999), "Line: 999");
    EXPECT_EQ(line_label(1000), "Line: 1,000");
    EXPECT_EQ(line_label(2002), "Line: 2,002");
    // Digits are grouped in threes from the right with commas, so 1234567 becomes 1,234,567.
    EXPECT_EQ(line_label(1234567), "Line: 1,234,567");
}

// ------------------------------------------------------------ transfer text

// A program folder with one file saved by the editor's writer in each layout.
struct TransferFolder {
    NullHost host;
    Battle b{host};
    std::string program =
        "; Transfer test\r\nname Courier\r\nmove forward\r\nif scan found enemy then fire weapon\r\n"
        "assign v1 \xE9t\xE9\r\ngoto 1";
    TransferFolder() {
        b.home = temp_dir("transfer");
        // The same program is saved once in each layout, so every transfer test covers both.
        EXPECT_TRUE(save_ai_as(b, "keyed.ai", program, AiLayout::Keyed));
        EXPECT_TRUE(save_ai_as(b, "low.ai", program, AiLayout::Low));
    }
    std::string path(const std::string& name) const { return b.home + "/" + name; }
    // The program lines the battle loader gives a file.
    std::vector<std::string> battle_lines(const std::string& name) {
        // Only unit 1 gets a file; units 2 to kMaxUnits are cleared so open_ai loads this file
        // alone, and its lines come back from programs[1].
        b.unit_count = 1;
        b.units[1].ai_file = name;
        for (int s = 2; s <= kMaxUnits; ++s) b.units[static_cast<size_t>(s)].ai_file.clear();
        b.redo = true;
        b.battle_active = 1;
        EXPECT_TRUE(open_ai(b)) << name;
        return b.programs[1].code_lines;
    }
};

TEST(Transfer, TextIsTheExplanationThenEveryLine) {
    const std::string t = transfer_text("<v4ai>\r\nabc\r\ndef");
    // Two explanation lines, a blank line, then each input line ending in CR LF, including a last
    // line that had none.
    EXPECT_EQ(t,
              "This is the encoded ASCII version of the specified A.I. File.\r\n"
              "You may cut and paste this data into E-Mail messages etc. for A.I. File distribution.\r\n"
              "\r\n<v4ai>\r\nabc\r\ndef\r\n");
    // Input with lone LF line ends comes out with CR LF as well.
    EXPECT_EQ(transfer_text("<start>\n 440\n"), std::string(kTransferLine1) + "\r\n" + kTransferLine2 +
                                                    "\r\n\r\n<start>\r\n 440\r\n");
}

TEST(Transfer, ViewThenImportLoadsLikeTheOriginalInBothLoaders) {
    TransferFolder f;
    for (const char* name : {"keyed.ai", "low.ai"}) {
        SCOPED_TRACE(name);
        auto viewed = view_encrypted(f.b.home, name);
        ASSERT_TRUE(viewed.has_value());
        EXPECT_TRUE(import_acceptable(*viewed));
        // The window shows LF line ends; the import puts CR LF back.
        const std::string pasted = replace_all(*viewed, "\r\n", "\n");
        ASSERT_TRUE(import_encrypted(f.b.home, std::string("back_") + name, pasted));

        EXPECT_EQ(load_ai_text(f.b, name).text, f.program);
        EXPECT_EQ(load_ai_text(f.b, std::string("back_") + name).text, f.program);
        // The copy must also give the battle loader the same program lines, not just the same text
        // from load_ai_text.
        EXPECT_EQ(f.battle_lines(std::string("back_") + name), f.battle_lines(name));
    }
    // The Low layout's view begins with the "<start>" header, where the Keyed layout's begins with
    // "<v4ai>".
    EXPECT_TRUE(starts_with(*view_encrypted(f.b.home, "low.ai"), std::string(kTransferLine1) + "\r\n" +
                                                                    kTransferLine2 + "\r\n\r\n<start>\r\n"));
}

TEST(Transfer, ImportChecksTheHeaderExactly) {
    // The header may follow other lines, but it must match exactly, case included; an empty text
    // or one with no header is refused.
    EXPECT_TRUE(import_acceptable("junk\r\n<v4ai>\r\nabc"));
    EXPECT_TRUE(import_acceptable("<start>"));
    EXPECT_FALSE(import_acceptable("<V4AI>\r\nabc"));
    EXPECT_FALSE(import_acceptable("<START>\r\n 440"));
    EXPECT_FALSE(import_acceptable("just some mail"));
    EXPECT_FALSE(import_acceptable(""));
}

TEST(Transfer, UpperCaseHeaderIsRefusedThoughTheLoaderReadsIt) {
    TransferFolder f;
    std::string data = *read_file(f.path("keyed.ai"));
    // Assumes the keyed file begins with the six bytes "<v4ai>" and overwrites them with the
    // upper-case header.
    data.replace(0, 6, "<V4AI>");
    ASSERT_TRUE(write_file_atomic(f.path("upper.ai"), data));
    EXPECT_EQ(load_ai_text(f.b, "upper.ai").text, f.program);
    // The loader accepts the upper-case header, but the view of that file still fails
    // import_acceptable.
    EXPECT_FALSE(import_acceptable(*view_encrypted(f.b.home, "upper.ai")));
}

TEST(Transfer, ImportWritesTheTextWithALineEnd) {
    EXPECT_EQ(import_file_data("a\nb"), "a\r\nb\r\n");
    // A line end is always appended, so text that already ends in CR LF gains an empty last line.
    EXPECT_EQ(import_file_data("a\r\nb\r\n"), "a\r\nb\r\n\r\n");
}

TEST(Transfer, FailedImportLeavesNoFileAndSaysSo) {
    const std::string home = temp_dir("importfail");
    // Tests run as root here, so a read-only folder would still be written:
    // a missing folder fails for everyone.
    EXPECT_FALSE(import_encrypted(home, "no/such/folder/import.ai", "<v4ai>\nabc"));
    EXPECT_FALSE(file_exists(home + "/no/such/folder/import.ai"));
    // A name of only spaces also fails; afterwards the folder holds nothing, so neither failure
    // leaves a partial file.
    EXPECT_FALSE(import_encrypted(home, "  ", "<v4ai>\nabc"));
    EXPECT_TRUE(std::filesystem::is_empty(home));
}

TEST(Transfer, ViewOfAMissingFileIsNothing) {
    EXPECT_FALSE(view_encrypted(temp_dir("noview"), "gone.ai").has_value());
    // An empty name gives nothing as well, the same as a missing file.
    EXPECT_FALSE(view_encrypted(temp_dir("noview"), "").has_value());
}

}  // namespace
}  // namespace zentak
