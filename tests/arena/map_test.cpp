// Arena set-up from real map files: checksums, node rules, start cells,
// backgrounds, cancel and fallbacks.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "arena/map.h"
#include "support/test_support.h"
#include "util/files.h"
#include "util/text.h"

namespace zentak {
namespace {

using testing::DrawingHost;
using testing::fixture;
using testing::temp_dir;

// Random sets neither node flag, Fixed sets node_fixed and Off sets node_off.
enum class Node { Random, Fixed, Off };

// A program folder with the fixture maps copied in, and a battle on it.
struct MapBattle {
    DrawingHost host;
    Battle b{host};
    std::string home = temp_dir("arena");

    // An active battle with a text-only view and no units, so map() sets up only the arena; tests
    // that check drawing switch the view to BirdsEye2D.
    MapBattle() {
        b.home = home;
        b.battle_active = 1;
        b.settings.view_mode = ViewMode::TextOnly;
        b.unit_count = 0;
    }
    ~MapBattle() {
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    void copy(const std::string& name, const std::string& as = "") {
        // Copies a fixture map into home, under another name when as is given.
        write_file_atomic(home + "/" + (as.empty() ? name : as), fixture("maps/" + name));
    }
    void write(const std::string& name, const std::string& text) { write_file_atomic(home + "/" + name, text); }
    void node(Node n, int x = 22, int y = 15) {
        b.settings.node_off = n == Node::Off;
        b.settings.node_fixed = n == Node::Fixed;
        // The fixed position is kept as text, as settings hold it; set-up parses it and holds it
        // in range.
        b.settings.node_fixed_x = std::to_string(x);
        b.settings.node_fixed_y = std::to_string(y);
    }
    void run(const std::string& map_name) {
        copy(map_name);
        b.settings.map_file = map_name;
        map(b);
    }
    int16_t cell(int x, int y) const { return b.arena_grid[x][y]; }
    // Rejected means the battle was stopped and exactly one message, the checksum failure, was
    // posted.
    bool rejected() const {
        return b.battle_active == 0 && host.messages.size() == 1 && host.messages[0] == kChecksumFailure;
    }
};

// Map text built from rows the way the editor writes them.
std::string map_text(const std::vector<std::string>& rows, const std::string& checksum_line) {
    // Each row and the checksum line end with CR LF; an empty checksum_line writes no line at all.
    std::string t;
    for (const auto& r : rows) t += r + "\r\n";
    if (!checksum_line.empty()) t += checksum_line + "\r\n";
    return t;
}

// One line of bfield.dat in its fixed columns (25, 40 and 55 blank).
std::string bfield_line(const std::string& title, const std::string& n) {
    // The title fills columns 1 to 24, the small picture 26 to 39, the medium 41 to 54 and the
    // large starts at 56, with blanks at 25, 40 and 55.
    return fit(title, 24) + " " + fit("sml_" + n + ".bmp", 14) + " " + fit("med_" + n + ".bmp", 14) + " " +
           "lrg_" + n + ".bmp\r\n";
}

// 32 rows of 45 floor cells, with no checksum line.
std::vector<std::string> floor_rows() { return std::vector<std::string>(32, std::string(45, '0')); }

TEST(MapText, ReadingRuleJoinsNonBlankLinesAndKeepsTheLastChecksum) {
    // A line of blanks, an empty line, "FF 9" and two checksum lines; cells are read at y × 45 + x
    // of the joined text, so (5,0) is the first 'F'.
    std::string text = "00000\r\n   \r\n\r\nFF 9\r\nchksum=12\r\nchksum=  1441\r\n";
    MapText m = read_map_text(text);
    // Blank lines vanish, the others are joined untrimmed, checksum lines too.
    EXPECT_EQ(m.cells, "00000FF 9chksum=12chksum=  1441");
    ASSERT_TRUE(m.stored_sum.has_value());
    EXPECT_EQ(*m.stored_sum, 1441);
    EXPECT_EQ(map_letter(m, 5, 0), 'F');
    // (0,1) is index 45, past the 31 joined characters, so it reads as '\0', like a negative x.
    EXPECT_EQ(map_letter(m, 0, 1), '\0');  // beyond the end
    EXPECT_EQ(map_letter(m, -1, 0), '\0');
    EXPECT_FALSE(read_map_text("000\r\n").stored_sum.has_value());
    // The last checksum line decides: one that does not parse leaves no sum even after a good one.
    EXPECT_FALSE(read_map_text("chksum=1441\r\nchksum=1e999\r\n").stored_sum.has_value());
}

TEST(MapText, EditorChecksumWeighsFloorFlagMineAndH) {
    auto rows = floor_rows();
    // 1 + 1,440 floor cells gives 1441.
    EXPECT_EQ(editor_checksum(read_map_text(map_text(rows, ""))), 1441);
    rows[3][3] = 'F';  // 2 instead of 1
    rows[4][4] = '9';  // 3
    rows[5][5] = 'H';  // 7
    rows[6][6] = 'V';  // 0
    rows[7][7] = 'Z';  // 0
    // F adds 1 over floor, 9 adds 2, H adds 6, V and Z each take 1 away: 1441 + 1 + 2 + 6 - 1 - 1
    // = 1448.
    EXPECT_EQ(editor_checksum(read_map_text(map_text(rows, ""))), 1441 + 1 + 2 + 6 - 1 - 1);
}

// count is what setup_arena counts, which can differ from the editor's sum; accepted is whether
// set-up takes the map and the battle goes on.
struct ChecksumCase {
    const char* map;
    Node node;
    int node_x, node_y;
    int count;       // the set-up's count
    bool accepted;
};

// Gives gtest a readable name for each case: the map and the node mode.
void PrintTo(const ChecksumCase& c, std::ostream* os) { *os << c.map << " node " << static_cast<int>(c.node); }

class MapChecksum : public ::testing::TestWithParam<ChecksumCase> {};

TEST_P(MapChecksum, CountAndVerdict) {
    const ChecksumCase& c = GetParam();
    MapBattle t;
    t.node(c.node, c.node_x, c.node_y);
    t.copy(c.map);
    const MapText m = read_map_text(fixture(std::string("maps/") + c.map));
    // setup_arena runs on the parsed text directly; the copied file is there as well.
    const ArenaResult r = setup_arena(t.b, m);
    EXPECT_EQ(r.count, c.count);
    EXPECT_EQ(r.accepted(), c.accepted);
    EXPECT_EQ(t.b.battle_active, c.accepted ? 1 : 0);
    if (c.accepted) {
        EXPECT_TRUE(t.host.messages.empty());
    } else {
        EXPECT_TRUE(t.rejected());
    }
    // load_progress ends at 1440, the number of cells, whether the map is taken or not.
    EXPECT_EQ(t.b.load_progress, 1440);
}

// Traced: a fixed node at (22,15) on the H gives 1447 - 7 = 1440, eleven Z cells give 1441 - 11 =
// 1430, and no_checksum counts 1441 but, having no sum line, is refused.
INSTANTIATE_TEST_SUITE_P(
    Maps, MapChecksum,
    ::testing::Values(
        // 1 + 1,440 floor cells is the only sum an all-floor map can carry.
        ChecksumCase{"all_floor.map", Node::Random, 0, 0, 1441, true},
        // A flag on the ring counts as ring and as flag: 2 more than the editor's.
        ChecksumCase{"flag_ring.map", Node::Random, 0, 0, 1444, false},
        // A fixed node on the "H" drops its 7.
        ChecksumCase{"h_node.map", Node::Fixed, 22, 15, 1440, false},
        ChecksumCase{"h_node.map", Node::Fixed, 10, 10, 1447, true},
        ChecksumCase{"h_node.map", Node::Off, 0, 0, 1447, true},
        ChecksumCase{"h_node.map", Node::Random, 0, 0, 1447, true},
        // Ten rows; the sum's own digits land in row 10 and count nothing.
        ChecksumCase{"short.map", Node::Random, 0, 0, 451, true},
        ChecksumCase{"short_bad.map", Node::Random, 0, 0, 451, false},
        ChecksumCase{"no_checksum.map", Node::Off, 0, 0, 1441, false},
        ChecksumCase{"eleven_z.map", Node::Random, 0, 0, 1430, true},
        ChecksumCase{"dense.map", Node::Random, 0, 0, 1115, true}));

TEST(MapSetup, AllFloorMapHasAWallRingAndAnOpenInterior) {
    MapBattle t;
    t.b.settings.view_mode = ViewMode::BirdsEye2D;
    t.run("all_floor.map");
    EXPECT_EQ(t.b.battle_active, 1);
    for (int y = 0; y < kArenaH; ++y)
        for (int x = 0; x < kArenaW; ++x)
            ASSERT_EQ(t.cell(x, y), on_ring(x, y) ? kBarrier : kFloor) << x << "," << y;
    // The ring is drawn as wall: 2 * 45 + 2 * 30 cells.
    auto ids = t.host.sprites();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 24), 150);
    // Walls go into the backdrop before flags, mines and pods are drawn.
    EXPECT_EQ(std::count_if(t.host.calls.begin(), t.host.calls.end(),
                            [](const DrawingHost::Call& c) { return c.what == "backdrop"; }),
              1);
    // With no view_size set, cells are 13 x 12 pixels.
    EXPECT_EQ(t.b.cell_w, 13);
    EXPECT_EQ(t.b.cell_h, 12);
}

TEST(MapSetup, FlagOnTheRingReplacesTheWallAndIsRejected) {
    MapBattle t;
    t.run("flag_ring.map");
    // The flag at (10,0) replaces the ring's barrier in the grid, and the map is still refused.
    EXPECT_EQ(t.cell(10, 0), kFlag);
    EXPECT_TRUE(t.rejected());
}

TEST(MapSetup, FixedNodeOnAnHLeavesNeitherBlockNorBarrier) {
    MapBattle t;
    t.b.settings.view_mode = ViewMode::BirdsEye2D;
    t.node(Node::Fixed, 22, 15);
    t.run("h_node.map");
    EXPECT_EQ(t.b.node_x, 22);
    EXPECT_EQ(t.b.node_y, 15);
    EXPECT_EQ(t.cell(22, 15), kFloor);
    auto ids = t.host.sprites();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 3), 0);  // the "H" block is not drawn
    // The node covers the 3 x 3 cells around its centre.
    DrawingHost::Call node{"node", 99, 21 * 13, 14 * 12, 39, 36};
    EXPECT_NE(std::find(t.host.calls.begin(), t.host.calls.end(), node), t.host.calls.end());
    // Refused, because the count lost the H's 7.
    EXPECT_TRUE(t.rejected());
}

TEST(MapSetup, BlocksAreDrawnRaised) {
    MapBattle t;
    t.b.settings.view_mode = ViewMode::BirdsEye2D;
    t.node(Node::Off);
    t.run("h_node.map");
    EXPECT_EQ(t.cell(22, 15), kBarrier);
    const int px = 22 * 13, py = 15 * 12;
    // A block is drawn as sprite 11 one pixel down and right, then sprite 3 three times, stepping
    // one pixel up and left each time, in that order.
    std::vector<DrawingHost::Call> expected = {
        {"sprite", 11, px + 1, py + 1, 13, 12},
        {"sprite", 3, px, py, 13, 12},
        {"sprite", 3, px - 1, py - 1, 13, 12},
        {"sprite", 3, px - 2, py - 2, 13, 12},
    };
    auto at = std::search(t.host.calls.begin(), t.host.calls.end(), expected.begin(), expected.end());
    EXPECT_NE(at, t.host.calls.end());
    // With the node off, node_x and node_y stay 0.
    EXPECT_EQ(t.b.node_x, 0);
    EXPECT_EQ(t.b.node_y, 0);
}

TEST(MapSetup, ShortMapLeavesMissingCellsFloorAndItsChecksumDigitsBecomeBlocks) {
    MapBattle t;
    t.node(Node::Off);
    t.run("short.map");
    EXPECT_EQ(t.b.battle_active, 1);
    // (0,5) is a ring cell and is wall on any map.
    EXPECT_EQ(t.cell(0, 5), kBarrier);
    // "chksum=451" fills row 10 from column 0: "4", "5" and "1" are blocks.
    EXPECT_EQ(t.cell(7, 10), kBarrier);
    EXPECT_EQ(t.cell(8, 10), kBarrier);
    EXPECT_EQ(t.cell(9, 10), kBarrier);
    // The '=' before the digits, at column 6, stays floor.
    EXPECT_EQ(t.cell(6, 10), kFloor);
    // Below the text the ring is open: nothing of the map reaches it.
    EXPECT_EQ(t.cell(0, 20), kFloor);
    EXPECT_EQ(t.cell(44, 31), kFloor);
}

TEST(MapSetup, ElevenPodsAndThreeUnitsFillTheFirstThreePodsInRandomOrder) {
    std::set<std::vector<int>> orders;
    // Twelve seeds, each with a fresh battle, so each run draws its own start order.
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        MapBattle t;
        t.b.rng.seed_with(seed);
        t.b.settings.view_mode = ViewMode::BirdsEye2D;
        t.b.unit_count = 3;
        t.run("eleven_z.map");
        ASSERT_EQ(t.b.battle_active, 1);
        // Pods in row order: (3,5), (9,5), (15,5) are the first three.
        const Cell pods[3] = {{3, 5}, {9, 5}, {15, 5}};
        std::vector<int> slot_at_pod;
        for (const Cell& p : pods)
            for (int s = 1; s <= 3; ++s)
                if (t.b.units[s].pos_x == p.x * 13 && t.b.units[s].pos_y == p.y * 12) slot_at_pod.push_back(s);
        ASSERT_EQ(slot_at_pod.size(), 3u);
        EXPECT_EQ(std::set<int>(slot_at_pod.begin(), slot_at_pod.end()), (std::set<int>{1, 2, 3}));
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(t.b.spawn_order[k + 1], slot_at_pod[k]);  // the k-th pod gets spawn_order(k)
            EXPECT_GE(t.b.units[k + 1].heading, 1);
            EXPECT_LE(t.b.units[k + 1].heading, 4);
        }
        auto ids = t.host.sprites();
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 19), 3);  // the other pods stay undrawn
        // spawn_counter ends at 4 after three units have been placed.
        EXPECT_EQ(t.b.spawn_counter, 4);
        // The eight unused pods were marked by the random node and stay barrier.
        EXPECT_EQ(t.cell(21, 5), kBarrier);
        EXPECT_EQ(t.cell(3, 9), kBarrier);
        orders.insert(slot_at_pod);
    }
    // At least two different orders among the twelve seeds.
    EXPECT_GT(orders.size(), 1u);  // the start order really is drawn
}

// units is the unit count; m_gets_slot_5 says whether the 'M' start cell, pod 5, is used.
struct StartLetterCase {
    int units;
    bool m_gets_slot_5;
};

class StartLetters : public ::testing::TestWithParam<StartLetterCase> {};

TEST_P(StartLetters, FixedLettersBeyondTheUnitCountAreIgnored) {
    MapBattle t;
    t.b.settings.view_mode = ViewMode::BirdsEye2D;
    t.node(Node::Fixed, 30, 20);
    t.b.unit_count = static_cast<int16_t>(GetParam().units);
    for (int s = 1; s <= GetParam().units; ++s) {
        t.b.units[s].pos_x = 51;  // a default start, one pixel short of (4, 3)
        t.b.units[s].pos_y = 35;
        t.b.units[s].heading = 3;
    }
    t.run("start_letters.map");
    EXPECT_EQ(t.b.battle_active, 1);
    EXPECT_EQ(t.b.units[1].pos_x, 5 * 13);  // "I" at (5, 3)
    EXPECT_EQ(t.b.units[1].pos_y, 3 * 12);
    EXPECT_EQ(t.b.units[2].pos_x, 10 * 13);  // "J" at (10, 3)
    // Slot 3 has no start cell on this map, so its default position and heading stay.
    EXPECT_EQ(t.b.units[3].pos_x, 51);       // no start cell: the default stays
    EXPECT_EQ(t.b.units[3].heading, 3);
    auto ids = t.host.sprites();
    if (GetParam().m_gets_slot_5) {
        EXPECT_EQ(t.b.units[5].pos_x, 15 * 13);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 19), 3);
    } else {
        EXPECT_EQ(t.b.units[4].pos_x, 51);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 19), 2);
    }
    // With a fixed node nothing marks the start cells.
    EXPECT_EQ(t.cell(15, 3), kFloor);
}

INSTANTIATE_TEST_SUITE_P(Maps, StartLetters, ::testing::Values(StartLetterCase{4, false}, StartLetterCase{5, true}));

// The same battle runs set-up 300 times, once for each seed.
TEST(MapSetup, RandomNodeNeverLandsOnBlocksStartsFlagsOrMines) {
    const MapText m = read_map_text(fixture("maps/dense.map"));
    MapBattle t;
    t.b.unit_count = 2;
    t.copy("dense.map");
    t.b.settings.map_file = "dense.map";
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        t.b.rng.seed_with(seed);
        map(t.b);
        ASSERT_EQ(t.b.battle_active, 1) << seed;
        ASSERT_GE(t.b.node_x, 1);
        ASSERT_LE(t.b.node_x, 44);
        ASSERT_GE(t.b.node_y, 1);
        ASSERT_LE(t.b.node_y, 31);
        // The node stays within 1 to 44 and 1 to 31, always on a cell whose map letter is '0'.
        ASSERT_EQ(map_letter(m, t.b.node_x, t.b.node_y), '0') << seed;
    }
}

// With a random node, the unused start letters K to R and the S cells are barrier; with the node
// off they are floor, while flags and mines are placed either way.
TEST(MapSetup, RandomNodeMarksStayOnUnusedStartCellsAndS) {
    const MapText m = read_map_text(fixture("maps/dense.map"));
    for (Node n : {Node::Random, Node::Off}) {
        MapBattle t;
        t.node(n);
        t.b.unit_count = 2;
        t.run("dense.map");
        int checked = 0;
        for (int y = 1; y < 31; ++y)
            for (int x = 1; x < 44; ++x) {
                char c = map_letter(m, x, y);
                if (c == 'S' || (c >= 'K' && c <= 'R')) {
                    ASSERT_EQ(t.cell(x, y), n == Node::Random ? kBarrier : kFloor) << c << " at " << x << "," << y;
                    ++checked;
                }
                if (c == 'F') {
                    ASSERT_EQ(t.cell(x, y), kFlag);
                }
                if (c == '9') {
                    ASSERT_EQ(t.cell(x, y), kMine);
                }
            }
        // More than 100 such cells are checked, so the fixture really covers the rule.
        EXPECT_GT(checked, 100);
    }
}

TEST(MapSetup, RandomNodeFallsOnTheRingWhenTheInteriorIsFull) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        MapBattle t;
        t.b.rng.seed_with(seed);
        t.copy("blocked.map");
        setup_arena(t.b, read_map_text(fixture("maps/blocked.map")));
        // With the interior full, for every seed the node ends with x 44 or y 31.
        EXPECT_TRUE(t.b.node_x == 44 || t.b.node_y == 31) << t.b.node_x << "," << t.b.node_y;
    }
}

TEST(MapSetup, MapWithoutAnyFreeCellGetsNoNodeInsteadOfHanging) {
    MapBattle t;
    std::vector<std::string> rows(32, std::string(45, 'V'));
    // Every cell is 'V', which weighs 0, so only the starting 1 remains and "chksum=1" matches.
    setup_arena(t.b, read_map_text(map_text(rows, "chksum=1")));
    EXPECT_EQ(t.b.node_x, 0);
    EXPECT_EQ(t.b.node_y, 0);
    EXPECT_EQ(t.b.battle_active, 1);
}

TEST(MapSetup, FixedNodeFieldsAreHeldInTheirRange) {
    MapBattle t;
    t.node(Node::Fixed);
    t.b.settings.node_fixed_x = "99";
    t.b.settings.node_fixed_y = "-4";
    t.run("all_floor.map");
    // "99" is held to 43 and "-4" to 1.
    EXPECT_EQ(t.b.node_x, 43);
    EXPECT_EQ(t.b.node_y, 1);
}

TEST(MapSetup, SameSeedBuildsTheSameArena) {
    auto build = [](uint64_t seed) {
        MapBattle t;
        t.b.rng.seed_with(seed);
        t.b.unit_count = 3;
        t.run("eleven_z.map");
        std::vector<int> v = {t.b.node_x, t.b.node_y};
        for (int s = 1; s <= 3; ++s) v.insert(v.end(), {t.b.units[s].pos_x, t.b.units[s].pos_y, t.b.units[s].heading});
        return v;
    };
    // The same seed gives the same node, start cells and headings.
    EXPECT_EQ(build(7), build(7));
}

TEST(MapSetup, CancelStopsTheWallPassAtTheNextCell) {
    MapBattle t;
    // Set-up calls on_yield with a running count; clearing battle_active at the 100th call cancels
    // it.
    t.host.on_yield = [&](int n) {
        if (n == 100) t.b.battle_active = 0;
    };
    t.run("all_floor.map");
    EXPECT_EQ(t.host.yields, 100);
    // Progress stops at 100, inside the first pass of 1,440 cells.
    EXPECT_EQ(t.b.load_progress, 100);
    EXPECT_TRUE(t.host.messages.empty());  // no checksum test after a cancel
    EXPECT_EQ(t.cell(0, 0), kBarrier);     // row 0 was walled
    EXPECT_EQ(t.cell(0, 31), kFloor);      // row 31 was never reached
    // A cancelled set-up still clears arena_building.
    EXPECT_FALSE(t.b.arena_building);
}

TEST(MapSetup, ProgressAndEventsRunAfterEveryCellOfBothPasses) {
    MapBattle t;
    t.run("all_floor.map");
    // One yield per cell in each of the two passes: 2 × 1,440 = 2,880.
    EXPECT_EQ(t.host.yields, 2 * 1440);
    EXPECT_EQ(t.b.load_progress, 1440);
}

TEST(MapSetup, UnreadableMapFallsBackToDefaultDat) {
    MapBattle t;
    t.copy("all_floor.map", "default.dat");
    t.b.settings.map_file = "maps\\gone.map";
    map(t.b);
    // The fallback rewrites map_file to default.dat.
    EXPECT_EQ(t.b.settings.map_file, "default.dat");
    EXPECT_EQ(t.b.battle_active, 1);
    EXPECT_EQ(t.cell(0, 0), kBarrier);
}

// A map that is there but is no file to read (a FIFO would block for ever,
// a huge file would fill the memory) is named in a message; the battle then
// goes on with default.dat as for a missing map.
TEST(MapSetup, AMapThatIsNoUsableFileIsNamedAndDefaultDatServes) {
    // A FIFO made with mkfifo and a file one byte over kMaxMapBytes; each must give one message
    // naming the full path and the reason.
    for (const char* what : {"fifo", "huge"}) {
        MapBattle t;
        t.copy("all_floor.map", "default.dat");
        if (std::string(what) == "fifo")
            ASSERT_EQ(::mkfifo((t.home + "/odd.map").c_str(), 0600), 0);
        else
            t.write("odd.map", std::string(kMaxMapBytes + 1, '0'));
        t.b.settings.map_file = "odd.map";
        map(t.b);
        ASSERT_EQ(t.host.messages.size(), 1u) << what;
        EXPECT_EQ(t.host.messages[0], "The map " + t.home + "/odd.map " +
                                          (std::string(what) == "fifo" ? "is not a regular file"
                                                                       : "is larger than 1048576 bytes, too large for its kind") +
                                          "; default.dat is used.");
        EXPECT_EQ(t.b.settings.map_file, "default.dat");
        EXPECT_EQ(t.b.battle_active, 1);
        EXPECT_EQ(t.cell(0, 0), kBarrier);
    }
}

// With no default.dat to fall back on, set-up refuses the map as a checksum failure.
TEST(MapSetup, NoMapAndNoDefaultDatFailsTheChecksum) {
    MapBattle t;
    t.b.settings.map_file = "gone.map";
    map(t.b);
    EXPECT_TRUE(t.rejected());
}

TEST(MapSetup, MapPathsResolveAgainstTheProgramAndMapFolders) {
    struct Case {
        const char* map_file;
        const char* map_path;
    };
    // Each name must reach maps/flag_ring.map: upper case with backslashes, a bare name with
    // map_path "maps\\", or a foreign absolute path whose file name is looked up in the map
    // folder.
    const Case cases[] = {
        {"MAPS\\FLAG_RING.MAP", ""},                              // any letter case, backslashes
        {"flag_ring.map", "maps\\"},                              // a bare name in the map folder
        {"C:\\Games\\Zentak\\maps\\flag_ring.map", "maps\\"},     // written on another machine
    };
    for (const Case& c : cases) {
        MapBattle t;
        std::filesystem::create_directories(t.home + "/maps");
        t.copy("all_floor.map", "default.dat");
        t.copy("flag_ring.map", "maps/flag_ring.map");
        t.b.map_path = c.map_path;
        t.b.settings.map_file = c.map_file;
        map(t.b);
        EXPECT_EQ(t.cell(10, 0), kFlag) << c.map_file;  // the flag map, not default.dat
        // Resolving the path does not change the map_file setting.
        EXPECT_EQ(t.b.settings.map_file, c.map_file);
    }
}

TEST(Background, LastMatchingLineWinsAndBlankMeansBlueCoblestone) {
    const std::string bfield = bfield_line("Blue Coblestone", "1") + bfield_line("Green Marble", "2") +
                               bfield_line("Dark green marble", "3");
    std::string title = "green marble";
    // "green marble" matches both the second and the third line, and the last match, "Dark green
    // marble", is returned.
    auto bg = lookup_background(bfield, title);
    ASSERT_TRUE(bg.has_value());
    EXPECT_EQ(bg->title, "Dark green marble");
    EXPECT_EQ(bg->small, "sml_3.bmp");
    EXPECT_EQ(bg->medium, "med_3.bmp");
    EXPECT_EQ(bg->large, "lrg_3.bmp");

    std::string blank = "  ";
    bg = lookup_background(bfield, blank);
    // A blank title is rewritten in place to "Blue Coblestone", and that line's pictures are used.
    EXPECT_EQ(blank, "Blue Coblestone");
    EXPECT_EQ(bg->medium, "med_1.bmp");

    std::string unknown = "Lava";
    EXPECT_FALSE(lookup_background(bfield, unknown).has_value());
}

TEST(Background, SetUpLoadsThePictureOfTheWindowSizeWithFallbacks) {
    struct Case {
        const char* bfield;  // nullptr: no bfield.dat
        const char* title;
        int view_size;
        bool loads;
        std::vector<std::string> asked;
    };
    const std::string line = bfield_line("Green Marble", "2");
    const char* table = line.c_str();
    // Sizes 1, 2 and 3 pick sml, med and lrg; an unknown title or no bfield.dat gives the _1
    // picture, and a picture that fails to load is followed by the _1 picture of the same size.
    const Case cases[] = {
        {table, "Green Marble", 2, true, {"med_2.bmp"}},
        {table, "Green Marble", 3, true, {"lrg_2.bmp"}},
        {table, "Lava", 1, true, {"sml_1.bmp"}},                 // title not listed
        {nullptr, "Green Marble", 2, true, {"med_1.bmp"}},       // no bfield.dat
        {table, "Green Marble", 1, false, {"sml_2.bmp", "sml_1.bmp"}},  // picture missing
    };
    for (const Case& c : cases) {
        MapBattle t;
        if (c.bfield) t.write("bfield.dat", c.bfield);
        t.b.settings.background_title = c.title;
        t.b.view_size = static_cast<int16_t>(c.view_size);
        t.host.backdrop_loads = c.loads;
        t.run("all_floor.map");
        std::vector<std::string> asked;
        // Only the file name of each path asked for is compared.
        for (const auto& p : t.host.backdrops) asked.push_back(std::filesystem::path(p).filename().string());
        EXPECT_EQ(asked, c.asked) << c.title << " " << c.view_size;
        EXPECT_EQ(t.b.battle_active, 1);  // pictures never decide the arena
    }
}

TEST(MapList, RefreshmapListsMapFilesSortedAndLowerCased) {
    MapBattle t;
    std::filesystem::create_directories(t.home + "/maps");
    t.write("maps/Zeta.MAP", "x");
    t.write("maps/alpha.map", "x");
    t.write("maps/notes.txt", "x");
    t.write("top.map", "x");
    t.b.map_path = "maps\\";
    t.b.settings.map_file = "";
    // Only .map files of map_path are listed, in any letter case, lower-cased and sorted, and an
    // empty map_file becomes the folder plus the first name.
    EXPECT_EQ(refreshmap(t.b), (std::vector<std::string>{"alpha.map", "zeta.map"}));
    EXPECT_EQ(t.b.settings.map_file, "maps\\alpha.map");
    t.b.settings.map_file = "mine.map";
    refreshmap(t.b);
    EXPECT_EQ(t.b.settings.map_file, "mine.map");  // a chosen map stays
    t.b.map_path = "";
    // An empty map_path lists the maps in home itself.
    EXPECT_EQ(refreshmap(t.b), (std::vector<std::string>{"top.map"}));
}

TEST(MapPreview, ShowmapColoursCellsByLetter) {
    MapBattle t;
    auto rows = floor_rows();
    // Row 1 holds a floor cell and then eight other letters in columns 1 to 8.
    rows[1] = "0ZHF9SV8I" + std::string(36, '0');
    t.write("look.map", map_text(rows, "chksum=0"));
    t.b.settings.map_file = "look.map";
    showmap(t.b);
    ASSERT_EQ(t.host.previews.size(), 1u);
    EXPECT_EQ(std::filesystem::path(t.host.previews[0]).filename(), "sml_1.bmp");
    std::vector<DrawingHost::Call> expected;
    const int colours[] = {12, 0, 4, 8, 12, 0, 0, 12};  // Z H F 9 S V 8 I
    // Each cell that is not floor gives one preview call at 60 × column and 62 × row, 60 x 62 in
    // size; floor cells give none.
    for (int i = 0; i < 8; ++i) expected.push_back({"preview", colours[i], 60 * (i + 1), 62, 60, 62});
    EXPECT_EQ(t.host.calls, expected);
}

TEST(MapPreview, UnreadableMapShowsDefaultDat) {
    MapBattle t;
    auto rows = floor_rows();
    rows[2][2] = 'F';
    t.write("default.dat", map_text(rows, "chksum=1"));
    t.b.settings.map_file = "gone.map";
    showmap(t.b);
    // The F of default.dat at (2,2) is drawn at 60 × 2 = 120 and 62 × 2 = 124.
    EXPECT_EQ(t.host.calls, (std::vector<DrawingHost::Call>{{"preview", 4, 120, 124, 60, 62}}));
}

}  // namespace
}  // namespace zentak

#include "language/read_code.h"

namespace zentak {
namespace {

// A map as a player draws it, set up and then played on by a program.
TEST(MapAndProgram, UnitOnItsStartLetterScansTheFlagBesideIt) {
    MapBattle t;
    auto rows = floor_rows();
    rows[5] = "00000IF" + std::string(38, '0');
    rows[9] = "000000009" + std::string(36, '0');
    // The editor's sum: 1 + 1,440 - 2 (I, F) + 2 (F) - 1 + 3 (9).
    t.write("duel.map", map_text(rows, "chksum=1443"));
    t.b.settings.map_file = "duel.map";
    t.b.unit_count = 1;
    map(t.b);
    ASSERT_EQ(t.b.battle_active, 1);
    // Unit 1 stands on its start cell I.
    EXPECT_EQ(cell_of(t.b, 1), (Cell{5, 5}));
    EXPECT_EQ(t.cell(6, 5), kFlag);
    EXPECT_EQ(t.cell(8, 9), kMine);
    UnitProgram& p = t.b.programs[1];
    p.code_lines.set(2, "scan perimeter");
    p.line_ptr = 1;
    t.b.cur_unit = 1;
    read_code(t.b);
    // The perimeter scan from (5,5) reports the flag at (6,5).
    EXPECT_EQ(t.b.units[1].scan_result, "flag");
}

}  // namespace
}  // namespace zentak
