// The shipped manuals cannot go stale: every topic of both viewers stands at
// its heading, the reference names every command and system variable the
// game knows, and every program example of the reference loads through the
// program loader and fights a small battle without a line the Vorkin fails
// to understand.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/scenario.h"
#include "config/settings.h"
#include "engine/host.h"
#include "engine/startup.h"
#include "help/rtf.h"
#include "help/topics.h"
#include "language/ai_file.h"
#include "language/variables.h"
#include "support/test_support.h"
#include "util/files.h"
#include "util/text.h"

namespace zentak {
namespace {

namespace fs = std::filesystem;
const std::string kData = ZENTAK_DATA;
const std::string kSources = std::string(ZENTAK_DATA) + "/../docs/help";
const std::string kEol = "\r\n";

help::Document manual(std::string_view file) {
    const auto bytes = read_file(kData + "/" + std::string(file));
    EXPECT_TRUE(bytes.has_value()) << file;
    return help::parse_rtf(bytes.value_or(""));
}

// The paragraph index where `title` first occurs, or -1.
int first_paragraph_with(const help::Document& d, std::string_view title) {
    for (size_t i = 0; i < d.paragraphs.size(); ++i)
        if (d.paragraphs[i].text().find(title) != std::string::npos) return static_cast<int>(i);
    return -1;
}

struct ManualCase {
    std::string_view file;
    std::vector<std::string_view> topics;
};

void PrintTo(const ManualCase& c, std::ostream* os) { *os << c.file; }

class TopicTitles : public ::testing::TestWithParam<ManualCase> {};

// A viewer jumps to the first occurrence of a title: that must be the topic's
// own heading (a bold paragraph holding just the title), in list order.
TEST_P(TopicTitles, FirstOccurrenceIsTheHeading) {
    const help::Document d = manual(GetParam().file);
    int last = -1;
    for (std::string_view title : GetParam().topics) {
        const int at = first_paragraph_with(d, title);
        ASSERT_GE(at, 0) << title;
        const help::Paragraph& p = d.paragraphs[static_cast<size_t>(at)];
        EXPECT_EQ(p.text(), title);
        ASSERT_FALSE(p.runs.empty());
        EXPECT_TRUE(p.runs[0].format.bold) << title;
        EXPECT_GT(p.runs[0].format.half_points, 24) << title;
        EXPECT_GT(at, last) << title << " is out of order";
        last = at;
    }
}

INSTANTIATE_TEST_SUITE_P(Manuals, TopicTitles,
                         ::testing::Values(ManualCase{help::kGameHelpFile, {help::kGameTopics.begin(),
                                                                            help::kGameTopics.end()}},
                                           ManualCase{help::kReferenceFile, {help::kReferenceTopics.begin(),
                                                                             help::kReferenceTopics.end()}}));

// Program text in the reference is set in a fixed-pitch font.
TEST(Reference, CodeIsMonospace) {
    const help::Document d = manual(help::kReferenceFile);
    int code = 0;
    for (const help::Paragraph& p : d.paragraphs)
        if (p.text() == "move forward" || p.text() == "fire weapon") {
            ASSERT_FALSE(p.runs.empty());
            EXPECT_TRUE(p.runs[0].format.monospace);
            ++code;
        }
    EXPECT_GE(code, 2);
}

// Every completion entry of the editor (command words and system variables)
// and every system variable the interpreter knows is explained.
TEST(Reference, NamesEveryCommandAndSystemVariable) {
    const std::string text = manual(help::kReferenceFile).plain_text();
    const auto syntax = read_file(kData + "/syntax.dat");
    ASSERT_TRUE(syntax.has_value());
    int entries = 0;
    for (const std::string& line : split_lines(*syntax)) {
        const std::string entry = trim(line);
        if (entry.empty()) continue;
        ++entries;
        EXPECT_NE(text.find(entry), std::string::npos) << "syntax.dat entry missing: " << entry;
    }
    EXPECT_GT(entries, 100);
    const auto names = system_variable_names();
    EXPECT_GT(names.size(), 50u);
    for (std::string_view v : names) EXPECT_NE(text.find(v), std::string::npos) << "variable missing: " << v;
}

// The program examples of the reference source, marked ```vorkin.
std::vector<std::string> examples() {
    std::vector<std::string> out;
    const auto src = read_file(kSources + "/reference.txt");
    EXPECT_TRUE(src.has_value());
    std::string current;
    bool in = false;
    for (const std::string& line : split_lines(src.value_or(""))) {
        if (!in && trim(line) == "```vorkin") {
            in = true;
            current.clear();
        } else if (in && trim(line) == "```") {
            in = false;
            out.push_back(current);
        } else if (in) {
            current += line + kEol;
        }
    }
    return out;
}

TEST(Reference, ExamplesAreInTheShippedFile) {
    const std::string text = manual(help::kReferenceFile).plain_text();
    const auto all = examples();
    EXPECT_GE(all.size(), 15u);
    for (const std::string& e : all) {
        std::string shown = replace_all(e, kEol, "\n");
        shown.pop_back();
        EXPECT_NE(text.find(shown), std::string::npos) << "help.rtf is older than its source:\n" << shown;
    }
}

// A map with the example in slot 1, a turret in slot 2 and a friend of
// nobody in slot 3, a flag and a mine nearby.
std::string map_text() {
    std::vector<std::string> rows(kArenaH, std::string(kArenaW, '0'));
    for (int x = 0; x < kArenaW; ++x) rows[0][size_t(x)] = rows[kArenaH - 1][size_t(x)] = 'H';
    for (int y = 0; y < kArenaH; ++y) rows[size_t(y)][0] = rows[size_t(y)][kArenaW - 1] = 'H';
    rows[6][6] = 'I';
    rows[6][12] = 'J';
    rows[12][6] = 'K';
    rows[9][9] = 'F';
    rows[4][8] = '9';
    int sum = 1;
    for (const std::string& row : rows)
        for (char c : row) sum += c == '0' ? 1 : c == 'F' ? 2 : c == '9' ? 3 : c == 'H' ? 7 : 0;
    std::string out;
    for (const std::string& row : rows) out += row + kEol;
    return out + "chksum=" + std::to_string(sum) + kEol;
}

const char* const kTurret =
    "name Turret\r\n"
    "aim:\r\n"
    "scan forward\r\n"
    "if scan found enemy then fire weapon\r\n"
    "turn right\r\n"
    "goto aim\r\n";

class ReferenceExample : public ::testing::TestWithParam<size_t> {};

TEST_P(ReferenceExample, RunsWithoutAnErrorClass) {
    const auto all = examples();
    ASSERT_LT(GetParam(), all.size());
    const std::string& example = all[GetParam()];

    const std::string home = testing::temp_dir("manual-example-" + std::to_string(GetParam()));
    for (const auto& e : fs::directory_iterator(kData)) {
        const std::string ext = e.path().extension().string();
        if (ext == ".dat" || ext == ".ini") fs::copy_file(e.path(), fs::path(home) / e.path().filename());
    }
    fs::create_directories(home + "/maps");
    fs::create_directories(home + "/vorkins");
    ASSERT_TRUE(write_file_atomic(home + "/maps/fixture.map", map_text()));
    ASSERT_TRUE(write_file_atomic(home + "/test.scn",
                                  "title=example" + kEol + "map=maps\\fixture.map" + kEol + "damage=10" + kEol +
                                      "fuel=2500" + kEol + "unit=vorkins\\example.ai" + kEol +
                                      "unit=vorkins\\turret.ai" + kEol + "unit=vorkins\\turret.ai" + kEol +
                                      "ammo=30" + kEol + "music=" + kEol + "clicklimit=60" + kEol +
                                      "mapbackbmp=Blue Coblestone" + kEol));

    NullHost host;
    Battle b{host};
    b.home = home;
    b.rng.seed_with(7);
    // The watch records the marked unit (slot 1) once its program says so.
    ASSERT_TRUE(save_ai(b, home + "/vorkins/example.ai", "debug on" + kEol + example));
    ASSERT_TRUE(save_ai(b, home + "/vorkins/turret.ai", kTurret));
    read_startup_files(b);
    ASSERT_TRUE(load_scenario(b, "test.scn").ok);
    b.settings.view_mode = ViewMode::TextOnly;
    b.settings.use_tournament_settings = true;  // the click limit applies
    ASSERT_EQ(start_battles(b), StartOutcome::Ran);

    const std::string& watch = b.watch_text;
    EXPECT_NE(watch.find("Debug mode on for"), std::string::npos) << watch;
    EXPECT_GT(split_lines(watch).size(), 10u) << watch;
    for (const char* bad : {"???", "Fatal error", "Unable to evaluate", "Subroutine not found"})
        EXPECT_EQ(watch.find(bad), std::string::npos) << bad << " in the watch of:\n" << example << "\n" << watch;
}

std::vector<size_t> example_numbers() {
    std::vector<size_t> n(examples().size());
    for (size_t i = 0; i < n.size(); ++i) n[i] = i;
    return n;
}

INSTANTIATE_TEST_SUITE_P(All, ReferenceExample, ::testing::ValuesIn(example_numbers()));

}  // namespace
}  // namespace zentak
