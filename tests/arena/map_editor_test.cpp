// The map editor's rules over real map text: loading, the file it writes,
// what arena set-up then makes of it, the pointer's cell, the set-up check on
// a grid being edited and the editor's test battle.
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "arena/map.h"
#include "arena/map_check.h"
#include "arena/map_editor.h"
#include "config/blob.h"
#include "config/settings.h"
#include "engine/startup.h"
#include "support/test_support.h"
#include "util/files.h"
#include "util/text.h"

namespace zentak {
namespace {

namespace fs = std::filesystem;
using testing::temp_dir;

// ZENTAK_DATA names the data folder that holds default.dat, the .dat and .ini settings files and
// the sample programs under vorkins.
const std::string kData = ZENTAK_DATA;

// A program folder with the shipped settings files, default.dat and samples.
struct EditorFolder {
    // Each EditorFolder has its own temporary home; the destructor removes it with an error_code,
    // so cleanup cannot throw.
    std::string home = temp_dir("mapeditor");
    EditorFolder() {
        for (const auto& e : fs::directory_iterator(kData)) {
            const std::string ext = e.path().extension().string();
            // Only top-level .dat and .ini files are copied; other files in the data folder are
            // left out.
            if (ext == ".dat" || ext == ".ini") fs::copy_file(e.path(), fs::path(home) / e.path().filename());
        }
        fs::copy(kData + "/vorkins", home + "/vorkins");
        // The maps folder starts empty, so every map a test finds there was written by that test.
        fs::create_directory(home + "/maps");
    }
    ~EditorFolder() {
        std::error_code ec;
        fs::remove_all(home, ec);
    }
};

// Runs arena set-up on a saved file the way a battle start does.
struct SetupRun {
    NullHost host;
    Battle b{host};
    // An active battle with no units and a text-only view, so map() sets up only the arena and
    // draws nothing.
    explicit SetupRun(const std::string& home, const std::string& map_file) {
        b.home = home;
        b.battle_active = 1;
        b.settings.view_mode = ViewMode::TextOnly;
        b.unit_count = 0;
        b.settings.map_file = map_file;
        map(b);
    }
    // Accepted means the battle is still active and set-up posted no message at all.
    bool accepted() const { return b.battle_active == 1 && host.messages.empty(); }
};

TEST(MapEditorFile, UntouchedDefaultTemplateSavesItsRowsAndTheWeightedChecksum) {
    const std::string text = *read_file(kData + "/default.dat");
    const MapText m = read_map_text(text);
    // The grid is loaded from the shipped text and written back unedited, so every row must come
    // out exactly as it went in.
    const EditGrid g = load_edit_grid(m);
    const std::string saved = map_file_text(g);
    const std::vector<std::string> lines = split_lines(saved);
    // 32 rows of 45 cells plus the checksum line make 33 lines.
    ASSERT_EQ(lines.size(), 33u);
    const std::vector<std::string> original = split_lines(text);
    for (int y = 0; y < kArenaH; ++y) {
        EXPECT_EQ(lines[static_cast<size_t>(y)].size(), 45u);
        EXPECT_EQ(lines[static_cast<size_t>(y)], original[static_cast<size_t>(y)]) << "row " << y;
    }
    // 1 plus the weights, counted here independently of the editor.
    int sum = 1;
    // Weights: '0' 1, 'F' 2, '9' 3, 'H' 7 and every other letter 0, on top of a starting 1.
    for (char c : g.letters()) sum += c == '0' ? 1 : c == 'F' ? 2 : c == '9' ? 3 : c == 'H' ? 7 : 0;
    EXPECT_EQ(lines[32], "chksum=" + std::to_string(sum));
    EXPECT_TRUE(ends_with(saved, "\r\n"));
    // Index 46 is the first LF: 45 cells and a CR come before it.
    EXPECT_EQ(saved.find('\n'), 45u + 1);  // every line ends CR LF
}

TEST(MapEditorFile, LettersAreKeptOrLoadAsFloorAndSaveAsZero) {
    // One row with every letter the editor knows, then letters it does not.
    const std::string known = "0FH9VZIJKLMNOPQR12345678";
    // Upper-case S and A, lower-case x and z, a blank, a dot and a hash must all load as floor and
    // save as '0'.
    const std::string unknown = "SAx .#z";
    // fit makes the row 45 characters; every cell after the 24 known letters, whatever fit put
    // there, must load as '0'.
    std::string row0 = fit(known + unknown, 45);
    std::string text = row0 + "\r\n";
    for (int y = 1; y < kArenaH; ++y) text += std::string(45, '0') + "\r\n";
    const EditGrid g = load_edit_grid(read_map_text(text));
    for (size_t i = 0; i < known.size(); ++i) EXPECT_EQ(g.at(static_cast<int>(i), 0), known[i]) << known[i];
    for (size_t i = 0; i < 45 - known.size(); ++i)
        EXPECT_EQ(g.at(static_cast<int>(known.size() + i), 0), '0') << "column " << known.size() + i;
    const std::string saved_row = split_lines(map_file_text(g))[0];
    EXPECT_EQ(saved_row, known + std::string(45 - known.size(), '0'));
    // A short file: the missing cells are floor in the editor.
    const EditGrid short_grid = load_edit_grid(read_map_text("FF\r\n"));
    EXPECT_EQ(short_grid.at(1, 0), 'F');
    EXPECT_EQ(short_grid.at(44, 31), '0');
}

TEST(MapEditorFile, PodNumbersGiveTheirStartLettersAndPodTenWritesR) {
    // Pod n has the letter n - 1 places after 'I': 1 gives I, 5 gives M and 10 gives R.
    const std::pair<int, char> pods[] = {{1, 'I'}, {2, 'J'}, {5, 'M'}, {9, 'Q'}, {10, 'R'}};
    for (const auto& [n, letter] : pods) EXPECT_EQ(pod_letter(n), letter) << n;
    EditGrid g;
    g.set(7, 9, pod_letter(10));
    const std::vector<std::string> lines = split_lines(map_file_text(g));
    EXPECT_EQ(lines[9][7], 'R');
    // A pod writes no weight: 1 + 1,439 floor cells.
    EXPECT_EQ(lines[32], "chksum=1440");
}

TEST(MapEditorFile, SavedMapIsTakenBySetUpUnlessAFlagOrMineSitsOnTheRing) {
    EditorFolder f;
    struct Paint {
        const char* name;
        int x, y;
        char letter;
        bool accepted;
    };
    // Every painted ring cell has x 0 or 44 or y 0 or 31; a block or pod there passes, a flag or
    // mine is refused.
    const Paint cases[] = {
        {"inner_flag.map", 10, 10, 'F', true},  {"inner_block.map", 3, 3, 'H', true},
        {"ring_block.map", 0, 7, 'H', true},    {"ring_pod.map", 44, 2, 'Z', true},
        {"ring_flag.map", 0, 5, 'F', false},    {"ring_mine.map", 20, 31, '9', false},
    };
    for (const Paint& p : cases) {
        EditGrid painted;
        painted.set(p.x, p.y, p.letter);
        ASSERT_TRUE(write_file_atomic(f.home + "/maps/" + p.name, map_file_text(painted)));
        // The name uses a backslash, as settings write it, and set-up resolves it inside the
        // program folder.
        SetupRun run(f.home, std::string("maps\\") + p.name);
        EXPECT_EQ(run.accepted(), p.accepted) << p.name;
        if (!p.accepted) {
            ASSERT_EQ(run.host.messages.size(), 1u) << p.name;
            // A refused map posts exactly one message, the checksum failure, even though the
            // editor wrote the sum its own weights give.
            EXPECT_EQ(run.host.messages[0], kChecksumFailure);
        }
        // The editor's own check says the same before saving.
        EXPECT_EQ(check_map(read_map_text(map_file_text(painted)), BattleSettings{}).accepted, p.accepted) << p.name;
    }
}

TEST(MapEditorFile, LoadingFallsBackToDefaultDat) {
    EditorFolder f;
    NullHost host;
    Battle b(host);
    b.home = f.home;
    // A missing map loads as the grid of default.dat.
    const EditGrid fallback = load_edit_file(b, "maps\\missing.map");
    EXPECT_EQ(fallback, load_edit_grid(read_map_text(*read_file(f.home + "/default.dat"))));
    // A map of the map folder ("maps=maps") found by its bare name.
    read_folders(b);
    EditGrid painted;
    painted.set(4, 4, 'V');
    write_file_atomic(f.home + "/maps/mine.map", map_file_text(painted));
    EXPECT_EQ(load_edit_file(b, "C:\\elsewhere\\MINE.MAP"), painted);
}

// view_size picks the cell size (1: 13 x 12, 2: 17 x 15, 3: 22 x 21), px and py are the pointer
// pixel and cell the expected grid cell.
struct PointerCase {
    int view_size;
    int px, py;
    GridCell cell;
};

TEST(MapEditorPointer, CellUnderThePointerRoundsHalvesToEven) {
    // The cell is (pixel - half a cell) / cell size rounded with halves to even: (26 - 6.5) / 13 =
    // 1.5 gives 2, (110 - 11) / 22 = 4.5 gives 4.
    const PointerCase cases[] = {
        // 13 x 12: inside a cell, and the left/top edge pixel of a cell.
        {1, 6, 5, {0, 0}},
        {1, 13 * 3 + 6, 12 * 2 + 6, {3, 2}},
        {1, 13, 12, {0, 0}},           // (13 - 6.5) / 13 = 0.5 -> 0
        {1, 26, 24, {2, 2}},           // 1.5 -> 2
        {1, 13 * 44 + 12, 12 * 31 + 11, {44, 31}},
        {1, 0, 0, {0, 0}},             // -0.5 -> 0
        // 17 x 15
        {2, 17 * 5 + 8, 15 * 7 + 7, {5, 7}},
        {2, 17 * 3, 15 * 3, {2, 2}},   // 2.5 -> 2 on both
        {2, 17 * 44 + 16, 15 * 31 + 14, {44, 31}},
        // 22 x 21
        {3, 22 * 10 + 11, 21 * 20 + 10, {10, 20}},
        {3, 22 * 5, 21 * 5, {4, 4}},   // 4.5 -> 4
        {3, 22 * 6, 21 * 6, {6, 6}},   // 5.5 -> 6
        {3, 22 * 45 + 30, 21 * 32 + 30, {46, 33}},  // beyond the arena
    };
    const std::pair<int, int> sizes[] = {{13, 12}, {17, 15}, {22, 21}};
    for (const PointerCase& c : cases) {
        const auto [w, h] = sizes[c.view_size - 1];
        EXPECT_EQ(cell_under_pointer(c.px, c.py, w, h), c.cell) << c.view_size << " " << c.px << "," << c.py;
    }
}

TEST(MapEditorPointer, CaptionNamesTheFileTheCellAndItsLetter) {
    EditGrid g;
    g.set(3, 4, 'F');
    EXPECT_EQ(editor_caption("maps\\duel.map"), "Zentak Map Editor (maps\\duel.map)");
    EXPECT_EQ(editor_caption("maps\\duel.map", {3, 4}, g), "Zentak Map Editor (maps\\duel.map) X: 3  Y: 4   G: F");
    // For a cell outside the grid, x 45, nothing follows "G: ".
    EXPECT_EQ(editor_caption("a.map", {45, 0}, g), "Zentak Map Editor (a.map) X: 45  Y: 0   G: ");
}

TEST(MapEditorSettings, CellSizeComesFromTheLastWindowSizeHoldingOne) {
    // Builds a settings text whose first line has 28 characters with '1' at the given 1-based
    // positions, followed by two file names.
    auto line = [](std::initializer_list<int> ones) {
        std::string s(28, '0');
        for (int p : ones) s[static_cast<size_t>(p - 1)] = '1';
        return s + "\r\nsummary.txt\r\ncontest.txt\r\n";
    };
    // Position 20 stands for size 1, 21 for size 2 and 13 for size 3; they are tried in that order
    // and the last one set wins, so {13, 20} gives 3.
    EXPECT_EQ(editor_view_size(line({20})), 1);
    EXPECT_EQ(editor_view_size(line({21})), 2);
    EXPECT_EQ(editor_view_size(line({13})), 3);
    EXPECT_EQ(editor_view_size(line({20, 21})), 2);
    EXPECT_EQ(editor_view_size(line({13, 20})), 3);
    EXPECT_EQ(editor_view_size(line({1, 2, 3})), 1);  // none named: "640x480"
    // A position past the end of the text counts as unset: thirteen characters reach only position
    // 13 and give 3, twenty reach position 20 and give 1.
    EXPECT_EQ(editor_view_size(""), 1);
    EXPECT_EQ(editor_view_size("0000000000001"), 3);
    EXPECT_EQ(editor_view_size("00000000000000000001"), 1);
}

TEST(MapEditorSettings, NewMapNames) {
    // Empty or blank names give none; "arena" gains ".map", and the two dotted names come back
    // unchanged, in their own case.
    EXPECT_FALSE(new_map_name("").has_value());
    EXPECT_FALSE(new_map_name("   ").has_value());
    EXPECT_EQ(new_map_name("arena"), "arena.map");
    EXPECT_EQ(new_map_name("Arena.MAP"), "Arena.MAP");
    EXPECT_EQ(new_map_name("my.map.old"), "my.map.old");
}

TEST(MapEditorSettings, ANameWithoutAFolderIsSavedInTheMapFolder) {
    EditorFolder f;
    NullHost host;
    Battle b(host);
    b.home = f.home;
    read_folders(b);  // "maps=maps"
    // A bare name goes into the map folder under home, a backslash path with a folder is placed
    // under home with slashes, and an absolute path is kept.
    EXPECT_EQ(editor_save_path(b, "arena.map"), f.home + "/maps/arena.map");
    EXPECT_EQ(editor_save_path(b, "maps\\duel.map"), f.home + "/maps/duel.map");
    EXPECT_EQ(editor_save_path(b, "/tmp/x/y.map"), "/tmp/x/y.map");
}

// --- the set-up check on the grid being edited ---

struct CheckCase {
    // tag names the case, paint lists the cells to set, node_fixed goes into the settings, and
    // accepted and findings are the expected verdict and findings in order.
    const char* tag;
    std::vector<std::tuple<int, int, char>> paint;
    bool node_fixed;
    bool accepted;
    std::vector<MapFinding> findings;
};

TEST(MapCheck, FindingsAndVerdictAgreeWithArenaSetUp) {
    // Findings come in row order, y then x, as (3,0) before (44,9) shows; a repeated start letter
    // adds a finding for each later copy but does not refuse the map.
    const CheckCase cases[] = {
        {"open floor", {}, false, true, {}},
        {"blocks and pods", {{0, 0, 'H'}, {5, 5, 'Z'}, {6, 6, 'I'}, {7, 7, 'J'}}, false, true, {}},
        {"flag on ring", {{0, 5, 'F'}}, false, false, {{MapFault::RingObject, 0, 5, 'F'}}},
        {"mine and flag on ring",
         {{44, 9, '9'}, {3, 0, 'F'}},
         false,
         false,
         {{MapFault::RingObject, 3, 0, 'F'}, {MapFault::RingObject, 44, 9, '9'}}},
        {"fixed node on H", {{22, 15, 'H'}}, true, false, {{MapFault::NodeOnBlock, 22, 15, 'H'}}},
        {"random node never on H", {{22, 15, 'H'}}, false, true, {}},
        {"repeated start", {{2, 2, 'K'}, {9, 9, 'K'}, {10, 10, 'K'}}, false, true,
         {{MapFault::RepeatedStart, 9, 9, 'K'}, {MapFault::RepeatedStart, 10, 10, 'K'}}},
    };
    for (const CheckCase& c : cases) {
        EditGrid g;
        for (const auto& [x, y, letter] : c.paint) g.set(x, y, letter);
        BattleSettings s;
        s.node_fixed = c.node_fixed;
        // The check runs on the text the editor would write, so its stored sum must equal
        // edit_grid_checksum of the grid.
        const MapText m = read_map_text(map_file_text(g));
        const MapCheck r = check_map(m, s);
        EXPECT_EQ(r.accepted, c.accepted) << c.tag;
        EXPECT_EQ(r.findings, c.findings) << c.tag;
        EXPECT_EQ(r.stored_sum, edit_grid_checksum(g)) << c.tag;
    }
}

TEST(MapCheck, GapsInTheRingAndABadChecksumOfAnyMapFile) {
    // "S" on the ring is no wall (with a random node it would be marked as
    // one while the node is placed); the stored sum does not match.
    BattleSettings no_node;
    no_node.node_off = true;
    std::string text;
    for (int y = 0; y < kArenaH; ++y) text += std::string(45, '0') + "\r\n";
    // Index 3 of the text is row 0, column 3, a ring cell.
    text[3] = 'S';
    // 1440 rather than 1441, because the S weighs 0 in place of a floor cell's 1.
    const std::string good = text + "chksum=1440\r\n";  // the "S" counts nothing
    const MapCheck ok = check_map(read_map_text(good), no_node);
    EXPECT_TRUE(ok.accepted);
    EXPECT_EQ(ok.findings, (std::vector<MapFinding>{{MapFault::BrokenRing, 3, 0, 'S'}}));
    // Under default settings the same text gives no finding at all.
    EXPECT_TRUE(check_map(read_map_text(good), BattleSettings{}).findings.empty());
    // A wrong sum, or no sum line at all, refuses the map, and the Checksum finding comes first.
    const MapCheck bad = check_map(read_map_text(text + "chksum=1441\r\n"), no_node);
    EXPECT_FALSE(bad.accepted);
    ASSERT_EQ(bad.findings.size(), 2u);
    EXPECT_EQ(bad.findings[0].fault, MapFault::Checksum);
    const MapCheck none = check_map(read_map_text(text), no_node);
    EXPECT_FALSE(none.accepted);
    EXPECT_EQ(none.findings[0].fault, MapFault::Checksum);
}

TEST(MapCheck, StatusLineSaysWhetherSetUpTakesTheMap) {
    EditGrid g;
    EXPECT_EQ(map_check_line(check_map(read_map_text(map_file_text(g)), BattleSettings{})), "Passes arena set-up.");
    g.set(0, 5, 'F');
    g.set(44, 6, '9');
    // The status line names the first finding and counts the others ("and 1 more"); a repeated
    // start only adds a Note after "Passes".
    EXPECT_EQ(map_check_line(check_map(read_map_text(map_file_text(g)), BattleSettings{})),
              "Arena set-up will refuse this map: Flag on the wall ring at 0, 5 (and 1 more).");
    EditGrid pods;
    pods.set(4, 4, 'I');
    pods.set(5, 4, 'I');
    EXPECT_EQ(map_check_line(check_map(read_map_text(map_file_text(pods)), BattleSettings{})),
              "Passes arena set-up. Note: Start pod 1 (I) repeats at 5, 4.");
}

// --- the test battle ---

TEST(MapEditorTestBattle, TwoSamplesFightOnTheEditedMapAndNothingElseIsWritten) {
    EditorFolder f;
    NullHost host;
    Battle t(host);
    t.home = f.home;
    read_startup_files(t);
    const Folders folders = read_folders(t);
    // test_battle_programs keeps the first two programs of the list, or just one if only one is
    // given; the sample folder yields hunter.ai and magpie.ai.
    const std::vector<std::string> names = test_battle_programs(list_files(folders.ai_folder, ".ai"));
    ASSERT_EQ(names, (std::vector<std::string>{"hunter.ai", "magpie.ai"}));
    std::vector<std::string> paths;
    for (const std::string& n : names) paths.push_back(t.vorkin_path + n);

    // Walls across the arena with one gap, and two numbered pods.
    EditGrid g;
    // A wall column at x 20 from y 1 to 30, with a gap at y 15.
    for (int y = 1; y < 31; ++y)
        if (y != 15) g.set(20, y, 'H');
    g.set(5, 5, pod_letter(1));
    g.set(40, 25, pod_letter(2));
    const std::string map_path = f.home + "/edited.map";
    ASSERT_TRUE(write_file_atomic(map_path, map_file_text(g)));
    // Both saves are switched on so that the checks below show the test battle writes neither
    // file.
    t.settings.save_full_summaries = true;
    t.settings.save_2d = true;
    // prepare_test_battle sets the bird's-eye view at size 2, which is why cell_w is 17 below.
    prepare_test_battle(t, map_path, paths, 2);
    EXPECT_EQ(t.settings.view_mode, ViewMode::BirdsEye2D);
    EXPECT_EQ(t.settings.view_size, 2);

    ASSERT_EQ(start_battles(t), StartOutcome::Ran);
    EXPECT_EQ(t.unit_count, 2);
    EXPECT_EQ(t.cell_w, 17);
    // The edited walls stand in the battle's arena.
    for (int y = 1; y < 31; ++y) EXPECT_EQ(t.arena_grid[20][y] == kBarrier, y != 15) << y;
    EXPECT_FALSE(t.summary_text.empty());
    EXPECT_FALSE(file_exists(f.home + "/summary.txt"));
    EXPECT_FALSE(file_exists(f.home + "/2DBattleSave.rec"));

    EXPECT_EQ(test_battle_programs({"a.ai", "b.ai", "c.ai"}), (std::vector<std::string>{"a.ai", "b.ai"}));
    EXPECT_EQ(test_battle_programs({"hunter.ai"}), (std::vector<std::string>{"hunter.ai"}));
}

}  // namespace
}  // namespace zentak
