// The sample Vorkins of the shipped program folder, each in a short seeded
// battle fought from real files: a copy of the program folder, a small map
// with fixed start cells, the sample against one or two plain opponents.
// Each battle must show the sample's strategy actually happening, in the
// play-by-play, the 3D battle script or the state the battle ends in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "config/scenario.h"
#include "config/settings.h"
#include "engine/host.h"
#include "engine/startup.h"
#include "language/ai_file.h"
#include "support/test_support.h"
#include "util/files.h"
#include "util/text.h"

namespace zentak {
namespace {

namespace fs = std::filesystem;
const std::string kData = ZENTAK_DATA;
const std::string kEol = "\r\n";

// Plain opponents, written as players write them.
const char* const kTurret =
    "; turns on the spot and fires at whatever it faces\r\n"
    "name Turret\r\n"
    "aim:\r\n"
    "scan forward\r\n"
    "if scan found enemy then fire weapon\r\n"
    "if scan found enemy then goto aim\r\n"
    "turn right\r\n"
    "goto aim\r\n";
const char* const kSitter =
    "; stands where it landed and never turns\r\n"
    "name Sitter\r\n"
    "wait:\r\n"
    "goto wait\r\n";

// A map letter at a cell; everything else is open floor.
struct Spot {
    int x, y;
    char letter;
};

struct Setup {
    const char* tag;
    std::vector<std::string> units;  // shipped sample names, or "turret" / "sitter"
    std::vector<Spot> spots;         // fixed start letters I, J, K ... and objects
    int clicks;
    bool node = false;               // fixed strategy node at (10, 10); off otherwise
    uint64_t seed = 1;
};

// The map editor's layout: 32 rows of 45 letters and the checksum line.
std::string map_text(const std::vector<Spot>& spots) {
    std::vector<std::string> rows(kArenaH, std::string(kArenaW, '0'));
    for (const Spot& s : spots) rows[size_t(s.y)][size_t(s.x)] = s.letter;
    int sum = 1;
    for (const std::string& row : rows)
        for (char c : row) sum += c == '0' ? 1 : c == 'F' ? 2 : c == '9' ? 3 : c == 'H' ? 7 : 0;
    std::string out;
    for (const std::string& row : rows) out += row + kEol;
    return out + "chksum=" + std::to_string(sum) + kEol;
}

// A 3D record such as "C 0 F 5  3" against a pattern of its fields, where
// "*" stands for any one field ("C 0 F * *": slot 1 moved forward anywhere).
bool record_is(const std::string& record, const std::string& pattern) {
    std::istringstream r(record), p(pattern);
    std::string rf, pf;
    while (p >> pf) {
        if (!(r >> rf) || (pf != "*" && pf != rf)) return false;
    }
    return !(r >> rf);
}

// A scenario as the setup screen writes one.
std::string scenario_for(const Setup& s) {
    std::string t = "title=" + std::string(s.tag) + kEol + "map=maps\\fixture.map" + kEol + "damage=10" + kEol +
                    "fuel=2500" + kEol;
    for (const std::string& u : s.units) t += "unit=vorkins\\" + u + ".ai" + kEol;
    t += std::string("ammo=30") + kEol + "music=" + kEol;
    if (s.node) t += std::string("positionstrategynodex=10") + kEol + "positionstrategynodey=10" + kEol;
    t += std::string("iffoff=no") + kEol + "lastalivebonus=no" + kEol + "bloodmode=no" + kEol +
         "disablestrategynode=" + (s.node ? "no" : "yes") + kEol + "clicklimit=" + std::to_string(s.clicks) + kEol +
         "overheat=30" + kEol + "flagguns=30" + kEol + "flagfill=350" + kEol + "nodebonus=10" + kEol +
         "nodefill=0" + kEol + "nodeguns=0" + kEol + "mapbackbmp=Blue Coblestone" + kEol;
    return t;
}

struct Fight {
    NullHost host;
    Battle b{host};
    std::string script;  // 3DBattle.dat as the battle left it
    std::string log() const { return b.summary_text; }
    // Lines of the 3D script's battle section.
    std::vector<std::string> records() const {
        std::vector<std::string> out;
        bool in_battle = false;
        for (const std::string& line : split_lines(script)) {
            if (in_battle) out.push_back(line);
            if (line == "[BATTLE]") in_battle = true;
        }
        return out;
    }
    int count(const std::string& pattern) const {
        int n = 0;
        for (const std::string& r : records()) n += record_is(r, pattern) ? 1 : 0;
        return n;
    }
};

// The program folder copied without its pictures and sounds (a Text Only
// battle reads none of them), the opponents saved as the editor saves them.
std::unique_ptr<Fight> fight(const Setup& s) {
    const std::string home = zentak::testing::temp_dir(std::string("samples-") + s.tag);
    for (const auto& e : fs::directory_iterator(kData)) {
        const std::string ext = e.path().extension().string();
        if (ext == ".dat" || ext == ".ini") fs::copy_file(e.path(), fs::path(home) / e.path().filename());
    }
    fs::copy(kData + "/vorkins", home + "/vorkins");
    fs::create_directories(home + "/maps");
    EXPECT_TRUE(write_file_atomic(home + "/maps/fixture.map", map_text(s.spots)));
    EXPECT_TRUE(write_file_atomic(home + "/test.scn", scenario_for(s)));

    auto f = std::make_unique<Fight>();
    Battle& b = f->b;
    b.home = home;
    b.rng.seed_with(s.seed);
    EXPECT_TRUE(save_ai(b, home + "/vorkins/turret.ai", kTurret));
    EXPECT_TRUE(save_ai(b, home + "/vorkins/sitter.ai", kSitter));
    read_startup_files(b);
    EXPECT_TRUE(load_scenario(b, "test.scn").ok);
    b.settings.view_mode = ViewMode::TextOnly;
    b.settings.use_tournament_settings = true;  // the click limit applies
    EXPECT_EQ(start_battles(b), StartOutcome::Ran) << (f->host.messages.empty() ? "" : f->host.messages.back());
    f->script = read_file(home + "/3DBattle.dat").value_or("");
    EXPECT_FALSE(f->script.empty());
    return f;
}

// A unit never hurts itself with its own missile or grenade: no log line
// names the same unit as victim and launcher.
void expect_no_own_goals(const Fight& f, const std::string& name) {
    for (const std::string& line : split_lines(f.log()))
        if (contains(line, " " + name + " ") && contains(line, " " + name + "'s "))
            ADD_FAILURE() << "hurt itself: " << line;
    EXPECT_FALSE(contains(f.log(), name + " foolishly fires")) << f.log();
}

// ---------------------------------------------------------------------------
// Samples whose strategy shows in a play-by-play line and in 3D records.
struct StrategyCase {
    Setup setup;
    const char* line;     // a play-by-play text the strategy must produce
    const char* record;   // a 3D record pattern it must produce ...
    int at_least;         // ... this many times
    const char* burst;    // and one more it must produce at least once (or nullptr)
};

void PrintTo(const StrategyCase& c, std::ostream* os) { *os << c.setup.tag; }

class SampleStrategy : public ::testing::TestWithParam<StrategyCase> {};

TEST_P(SampleStrategy, ShowsInTheBattle) {
    const StrategyCase& c = GetParam();
    auto f = fight(c.setup);
    EXPECT_TRUE(contains(f->log(), c.line)) << f->log();
    EXPECT_GE(f->count(c.record), c.at_least) << c.record << "\n" << f->log();
    if (c.burst) {
        EXPECT_GE(f->count(c.burst), 1) << c.burst << "\n" << f->log();
    }
    expect_no_own_goals(*f, "#01 " + f->b.units[1].unit_name.substr(4));
}

const StrategyCase kStrategies[] = {
    // The hunter walks up to a turret 15 cells off and shoots it with its gun
    // ("C 0 C": slot 1 fires its primary weapon).
    {{"hunter", {"hunter", "turret"}, {{5, 5, 'I'}, {20, 12, 'J'}}, 80},
     "#01 Hunter hits #02 Turret at a range of ", "C 0 C * *", 1, nullptr},
    // The howitzer lines up on the turret's row or column and launches
    // missiles ("C 0 M") that burst ("M 0 D") on the target.
    {{"howitzer", {"howitzer", "turret"}, {{5, 5, 'I'}, {25, 12, 'J'}}, 80},
     "#02 Turret is crushed by #01 Howitzer's misile direct hit doing ", "C 0 M * *", 2, "M 0 D * *"},
    // The grenadier lobs grenades ("C 0 G") whose bursts ("G 0 D") reach the
    // turret without a clear shot.
    {{"bombardier", {"bombardier", "turret"}, {{5, 5, 'I'}, {25, 12, 'J'}}, 80},
     "#01 Bombardier's grenade ", "C 0 G * *", 2, "G 0 D * *"},
    // The flag collector gets hurt by the turret, finds a flag with its scans
    // and takes it ("F 0 D": the flag is gone).
    {{"magpie", {"magpie", "turret"},
      {{5, 5, 'I'}, {12, 5, 'J'}, {8, 9, 'F'}, {3, 12, 'F'}, {14, 10, 'F'}}, 100, false, 2},
     "#01 Magpie takes flag and resets damage to 0!", "F 0 D * *", 1, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Data, SampleStrategy, ::testing::ValuesIn(kStrategies),
                         [](const auto& info) { return std::string(info.param.setup.tag); });

// ---------------------------------------------------------------------------
// Strategies that show in the state the battle ends in.

// The hunter's gun hurts its target: the damage is on the target's record.
TEST(SampleBattles, HunterLeavesItsTargetDamaged) {
    auto f = fight({"hunter-damage", {"hunter", "sitter"}, {{5, 5, 'I'}, {20, 12, 'J'}}, 80});
    EXPECT_GT(f->b.units[2].damage, 0);
    EXPECT_EQ(f->b.units[1].damage, 0);
}

// The sniper takes to a niche in the west wall, sweeps with the long range
// scan (record x 9) and fires only after it has seen the target that way;
// it never hurts itself.
TEST(SampleBattles, SniperFiresAfterALongRangeScan) {
    auto f = fight({"sniper", {"sniper", "turret"}, {{1, 15, 'I'}, {1, 14, 'H'}, {1, 16, 'H'}, {30, 15, 'J'}}, 60});
    const std::vector<std::string> records = f->records();

    size_t first_scan = records.size(), first_shot = records.size();
    for (size_t i = 0; i < records.size(); ++i) {
        if (first_scan == records.size() && record_is(records[i], "C 0 S 9 0")) first_scan = i;
        const bool shot = record_is(records[i], "C 0 M * *") || record_is(records[i], "C 0 C * *");
        if (first_shot == records.size() && shot) first_shot = i;
    }
    ASSERT_LT(first_shot, records.size()) << "the sniper never fired\n" << f->log();
    EXPECT_LT(first_scan, first_shot);
    EXPECT_TRUE(contains(f->log(), "#02 Turret is crushed by #01 Sniper's misile direct hit doing ")) << f->log();
    EXPECT_EQ(f->b.units[1].damage, 0);
    expect_no_own_goals(*f, "#01 Sniper");
}

// The mine layer leaves a field of mines (code 40) behind it, each one
// recorded as it is laid ("C 0 B").
TEST(SampleBattles, MineLayerLeavesMinesBehind) {
    auto f = fight({"mole", {"mole", "sitter"}, {{5, 5, 'I'}, {40, 28, 'J'}}, 60});
    int mines = 0;
    for (int x = 0; x < kArenaW; ++x)
        for (int y = 0; y < kArenaH; ++y) mines += f->b.arena_grid[x][y] == kMine ? 1 : 0;
    EXPECT_GE(mines, 10);
    EXPECT_EQ(f->count("C 0 B * *"), mines);  // nobody has stepped on one yet
}

// The node camper walks to the fixed node and stays on its centre, earning
// the node's points every click it stands there.
TEST(SampleBattles, NodeCamperReachesAndHoldsTheNode) {
    auto f = fight({"squatter", {"squatter", "sitter"}, {{4, 4, 'I'}, {38, 26, 'J'}}, 80, true});
    EXPECT_TRUE(contains(f->log(), "#01 Squatter moves into the strategy node! ")) << f->log();
    const Cell at = cell_of(f->b, 1);
    EXPECT_EQ(at, (Cell{10, 10}));
    EXPECT_EQ(f->b.units[1].on_node, 1);
    EXPECT_GT(f->b.units[1].score, f->b.units[2].score);
    // Arrived once and never pushed off: the line is there exactly once.
    int arrivals = 0;
    for (const std::string& line : split_lines(f->log()))
        arrivals += contains(line, "moves into the strategy node") ? 1 : 0;
    EXPECT_EQ(arrivals, 1);
}

// Two wolves share one hive row under their IFF code: both join row 1 ("C n 9
// 0 1"), each counts itself into ~h3 (the second read the first's value),
// and the leader's posted target is the turret's cell.
TEST(SampleBattles, TeamPlayersShareAHiveRow) {
    auto f = fight({"wolfpack", {"wolfpack", "wolfpack", "turret"}, {{4, 4, 'I'}, {4, 20, 'J'}, {20, 12, 'K'}}, 70});
    EXPECT_EQ(f->b.units[1].iff_code, "wolfpack");
    EXPECT_EQ(f->b.units[2].iff_code, "wolfpack");
    EXPECT_EQ(f->count("C 0 9 0 1"), 1);
    EXPECT_EQ(f->count("C 1 9 0 1"), 1);
    const auto& row = f->b.hive_vars[1];
    EXPECT_EQ(row[1], "wolfpack");
    EXPECT_EQ(row[4], "2");  // ~h3: the roll call
    EXPECT_EQ(row[2], "20");  // ~h1, ~h2: the pack's target
    EXPECT_EQ(row[3], "12");
    // Both wolves came for the target and both shot it.
    EXPECT_TRUE(contains(f->log(), "#01 Wolf hits #03 Turret")) << f->log();
    EXPECT_TRUE(contains(f->log(), "#02 Wolf hits #03 Turret")) << f->log();
}

// The queen declares herself on her first line ("C 0 Q" each time the line
// runs: once) and posts her cell in the royal hive row, where her guard
// reads it to stay close.
TEST(SampleBattles, QueenDeclaresHerselfAndSharesTheRoyalRow) {
    auto f = fight({"royal", {"queen", "guard", "turret"}, {{5, 5, 'I'}, {7, 5, 'J'}, {30, 20, 'K'}}, 40});
    EXPECT_TRUE(contains(f->log(), "Click:  0      #01 Queen Mab has mutated into a Queen Vorkin. \r\n")) << f->log();
    EXPECT_EQ(f->count("C 0 Q 5 5"), 1);
    EXPECT_EQ(f->b.units[1].is_queen, -1);
    EXPECT_EQ(f->b.units[2].iff_code, "royal");
    const auto& row = f->b.hive_vars[1];
    EXPECT_EQ(row[1], "royal");
    const Cell queen = cell_of(f->b, 1), guard = cell_of(f->b, 2);
    EXPECT_EQ(row[2], std::to_string(queen.x));
    EXPECT_EQ(row[3], std::to_string(queen.y));
    // The guard keeps close to her.
    EXPECT_LE(std::abs(guard.x - queen.x) + std::abs(guard.y - queen.y), 4);
}

// The saboteur creeps up behind a unit that never turns and links up back
// to back ("C 0 I"): the first link drains the victim's fuel, the second
// plants a self destruct, and the Gremlin is clear when it goes off.
TEST(SampleBattles, SaboteurLinksUpFromBehind) {
    auto f = fight({"gremlin", {"gremlin", "sitter"}, {{5, 5, 'I'}, {15, 12, 'J'}}, 100});
    EXPECT_TRUE(contains(f->log(), "#01 Gremlin had a successful data link fuel 400 resource grab from #02 Sitter"))
        << f->log();
    EXPECT_TRUE(contains(f->log(), "#01 Gremlin had a successful data link command insertion into #02 Sitter"));
    EXPECT_GE(f->count("C 0 I * *"), 2);
    EXPECT_GT(f->b.units[1].fuel, 2500);  // started with 2500, spent some, took 400
    EXPECT_TRUE(contains(f->log(), "#02 Sitter self destructs sending out a ")) << f->log();
    EXPECT_EQ(f->b.units[1].damage, 0);  // it got clear of the blast
}

}  // namespace
}  // namespace zentak
