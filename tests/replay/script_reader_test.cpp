// The 3D battle script read back into a timeline: golden battles against
// their summaries, whole battles of the sample Vorkins against the battle's
// own state click by click, and broken files.
#include "replay/script_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sys/wait.h>

#include "config/scenario.h"
#include "config/settings.h"
#include "engine/host.h"
#include "engine/startup.h"
#include "support/test_support.h"
#include "util/files.h"
#include "util/text.h"

namespace zentak {
namespace {

namespace fs = std::filesystem;
using zentak::testing::battle_home;
using zentak::testing::fixture;
using zentak::testing::temp_dir;

// What a summary says about its battle: place lines and deaths.
struct SummaryFacts {
    std::map<int, int32_t> scores;     // slot -> final score
    std::map<int, int> death_click;    // slot -> click of "is killed!"
    std::vector<std::string> snapshot; // the 32 map snapshot rows, if any
};

// Every line is tried against all three patterns on its own. A place line gives the slot from
// group 2 and the score from group 3, because group 1 is the ordinal suffix. A death line gives
// the click from group 1. The snapshot is kept only when 32 rows fit below the header line; the
// rows start two lines after it. A second header would add 32 more rows.
SummaryFacts facts_of(const std::string& summary) {
    SummaryFacts f;
    const std::regex place(R"(^\d+(st|nd|rd|th) Place\s+#(\d\d) .*Score:\s+(-?\d+))");
    const std::regex death(R"(^Click:\s+(\d+)\s+#(\d\d) .* is killed! \.\.\.Memorial flag planted!)");
    const std::vector<std::string> lines = split_lines(summary);
    std::smatch m;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Summary slots are 1-based two-digit numbers; a later place line for the same slot
        // replaces the earlier score.
        if (std::regex_search(lines[i], m, place)) f.scores[std::stoi(m[2])] = std::stoi(m[3]);
        if (std::regex_search(lines[i], m, death)) f.death_click[std::stoi(m[2])] = std::stoi(m[1]);
        // Rows i+2 through i+33 must all exist; otherwise the snapshot stays empty and the
        // position check in expect_agrees_with_summary is skipped.
        if (starts_with(lines[i], "#  = Unit AI Number") && i + 2 + 32 <= lines.size())
            for (size_t r = 0; r < 32; ++r) f.snapshot.push_back(lines[i + 2 + r]);
    }
    return f;
}

// The first frame in which a slot is no longer alive.
int death_frame(const BattleScript& s, int slot) {
    // Frame 0 is the start, and frame c is the state after click c. Units are stored by slot-1.
    // The result is -1 when the slot is alive in every frame.
    for (size_t c = 0; c < s.frames.size(); ++c)
        if (!s.frames[c].units[size_t(slot - 1)].alive) return static_cast<int>(c);
    return -1;
}

// Fails at once if the summary has no place lines or the script has no final scores. For a death
// the summary prints as "Click: 27", the slot must first show as dead in frame 28.
void expect_agrees_with_summary(const BattleScript& s, const std::string& summary) {
    const SummaryFacts f = facts_of(summary);
    ASSERT_FALSE(f.scores.empty()) << summary;
    ASSERT_TRUE(s.final_scores.has_value());
    // Each unit in the script needs exactly one place line.
    EXPECT_EQ(static_cast<size_t>(s.unit_count()), f.scores.size());
    // final_scores is indexed from 0, while summary slots start at 1.
    for (auto [slot, score] : f.scores) EXPECT_EQ((*s.final_scores)[size_t(slot - 1)], score) << "slot " << slot;
    for (int slot = 1; slot <= s.unit_count(); ++slot) {
        auto d = f.death_click.find(slot);
        if (d == f.death_click.end())
            EXPECT_EQ(death_frame(s, slot), -1) << "slot " << slot << " died in the script only";
        else  // the play-by-play labels a click with the clicks finished before it
            EXPECT_EQ(death_frame(s, slot), d->second + 1) << "slot " << slot;
    }
    // Positions are compared on the last frame only, and only when the summary carries a snapshot.
    if (!f.snapshot.empty()) {
        // Every living unit stands where the snapshot shows its number.
        const ScriptFrame& last = s.frames.back();
        for (int slot = 1; slot <= s.unit_count(); ++slot) {
            const ScriptUnit& u = last.units[size_t(slot - 1)];
            // Each slot is drawn as one character: slots 1 to 9 as their digit, slot 10 as 'X'.
            const char mark = slot == 10 ? 'X' : static_cast<char>('0' + slot);
            // Rows are indexed by y and characters by x. A row too short to reach x counts as a
            // blank there.
            const char shown = f.snapshot[size_t(u.y)].size() > size_t(u.x) ? f.snapshot[size_t(u.y)][size_t(u.x)] : ' ';
            // A dead slot's mark must not stand on the cell where it fell.
            if (u.alive) EXPECT_EQ(shown, mark) << "slot " << slot << " at " << u.x << ", " << u.y;
            else EXPECT_NE(shown, mark) << "dead slot " << slot;
        }
    }
}

// The fixture is read without running a battle. The header fields, the frame numbering, a few
// known cells and the end state are checked against known values, and then the whole script is
// checked against the matching summary.
TEST(ScriptReader, GoldenSkirmishAgreesWithItsSummary) {
    const BattleScript s = read_script(fixture("battles/skirmish.3d.txt"));
    ASSERT_TRUE(s.is_script);
    EXPECT_TRUE(s.has_battle);
    // On failure, the first recorded problem is printed.
    EXPECT_EQ(s.skipped, 0) << (s.problems.empty() ? "" : s.problems.front());
    EXPECT_EQ(s.map_path, "open.map");
    EXPECT_EQ(s.node_x, 22);
    EXPECT_EQ(s.node_y, 15);
    EXPECT_TRUE(s.node_on);
    EXPECT_EQ(s.resolution, 1);
    EXPECT_EQ(s.background, "blue coblestone");
    EXPECT_EQ(s.names[0], "01 hunter.ai");
    EXPECT_EQ(s.unit_count(), 4);
    // Nothing is cut off the end of this fixture, so the final click is whole.
    EXPECT_EQ(s.clicks(), 29);
    EXPECT_FALSE(s.last_click_partial);
    // Frame 0 holds no click and is left out. Every later frame must carry its own index as its
    // click number.
    for (size_t c = 1; c < s.frames.size(); ++c) EXPECT_EQ(s.frames[c].click, static_cast<int32_t>(c));
    // The start cells: 3.92 / 2.92 rounds to 4, 3; the wall ring stands round the floor.
    const ScriptFrame& first = s.frames.front();
    EXPECT_EQ(first.units[0].x, 4);
    EXPECT_EQ(first.units[0].y, 3);
    // Headings as the hand-made records below use them: 1 north, 2 east, 3 south, 4 west.
    EXPECT_EQ(first.units[0].heading, 3);
    // Opposite corners of the 45 by 32 arena.
    EXPECT_EQ(cell_at(first.cells, 0, 0), ArenaThing::Wall);
    EXPECT_EQ(cell_at(first.cells, 44, 31), ArenaThing::Wall);
    EXPECT_EQ(cell_at(first.cells, 10, 10), ArenaThing::Floor);
    // The hunters walk towards each other's rows; the sitters only turn.
    EXPECT_EQ(s.frames[3].units[0].y, 6);
    EXPECT_EQ(s.frames[3].units[2].heading, 1);  // south turned right twice: west, then north
    expect_agrees_with_summary(s, fixture("battles/skirmish.summary.txt"));
    // Click 28: both hunters die and leave memorial flags where they stood.
    const ScriptFrame& end = s.frames.back();
    // Indices 0 and 1 are the two hunters, slots 1 and 2.
    for (int k : {0, 1}) {
        EXPECT_FALSE(end.units[size_t(k)].alive);
        EXPECT_EQ(cell_at(end.cells, end.units[size_t(k)].x, end.units[size_t(k)].y), ArenaThing::Memorial);
    }
    // event_counts totals each kind over the whole script and is indexed by the kind's value.
    EXPECT_EQ(s.event_counts[size_t(ScriptEventKind::Death)], 2);
    // The overlay's figures follow the status records.
    EXPECT_EQ(end.units[2].damage, 9);
    EXPECT_EQ(end.units[2].fuel, 2478);
    EXPECT_EQ(end.units[2].ammo, 20);
    EXPECT_EQ(end.units[2].score, 180);
}

// The blood-mode golden battle, fought again by zentak-cli: its script's last
// frame matches the summary's map snapshot, deaths and scores.
TEST(ScriptReader, BloodBattleScriptAgreesWithSummaryAndSnapshot) {
    const std::string home = battle_home("script-bloody");
    // The settings file gets three CRLF lines: a flag string, then two file names.
    write_file_atomic(home + "/settings.dat", "0001100000010001001100000000\r\nsummary.txt\r\ncontest.txt\r\n");
    const std::string out = home + "/summary.out";
    // The fixed seed makes the run's stdout comparable with the golden summary text.
    const std::string command = std::string(ZENTAK_CLI) + " run bloody.scn --seed 1 --home " + home + " >" + out;
    const int raw = std::system(command.c_str());
    // std::system returns a wait status. The run must have exited normally with code 0.
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
    const std::string summary = read_file(out).value_or("");
    // The text must match exactly, so the script is checked against a summary known to be the
    // golden one.
    ASSERT_EQ(summary, fixture("battles/bloody.summary.txt"));
    // A missing script file reads as an empty string, which read_script does not take for a
    // script.
    const BattleScript s = read_script(read_file(home + "/3DBattle.dat").value_or(""));
    EXPECT_EQ(s.skipped, 0);
    EXPECT_EQ(s.unit_count(), 3);
    EXPECT_FALSE(s.node_on);
    expect_agrees_with_summary(s, summary);
}

// ---------------------------------------------------------------------------
// Whole battles of the sample Vorkins: at the end of every click the timeline
// holds what the battle itself holds.

struct UnitTruth {
    // The battle's own view of a unit at the end of a click.
    bool alive;
    Cell cell;
    int heading;
    bool shield, queen;
};
struct StatusTruth {
    // Figures taken when a statistics line for the unit arrives.
    int32_t score;
    int damage, fuel, ammo, burn, heat;
};
struct ClickTruth {
    // Indexed by slot-1. A status stays empty when no statistics line came for that unit during
    // the click.
    std::array<UnitTruth, kMaxUnits> units{};
    std::array<std::optional<StatusTruth>, kMaxUnits> status{};  // at the end of the unit's own turn
    // Indexed [x][y], like the battle's arena_grid.
    std::array<std::array<int16_t, kArenaH>, kArenaW> grid{};
};

// Watches the battle: the 3D mode window is shown at every click's start and
// its click label set at the end; the statistics lines come after each turn.
struct WatchingHost : NullHost {
    // Must point at the running battle before it starts, because stats_line and set_text
    // dereference it without a check.
    Battle* b = nullptr;
    // Begins with one open record. Each click label closes it and opens the next, so after the
    // battle there is one record per click plus a trailing empty one. That makes the count equal
    // to the script's frame count, start frame included.
    std::vector<ClickTruth> clicks{1};
    void show(UiPanel panel, bool visible) override {
        // stats_on is turned on each time the 3D window is shown, so statistics are on for every
        // click.
        if (panel == UiPanel::ThreeDWindow && visible && b) b->stats_on = true;
    }
    void stats_line(int slot, const std::string&) override {
        // Battle units are indexed by slot; the record stores them at slot-1.
        const UnitState& u = b->units[size_t(slot)];
        // A second statistics line for the same slot in one click replaces the first.
        clicks.back().status[size_t(slot - 1)] = StatusTruth{u.score, u.damage, u.fuel, u.ammo, u.burn, u.heat};
    }
    void set_text(UiText which, const std::string&) override {
        // Only the 3D click label closes a click; other texts are ignored.
        if (which != UiText::ThreeDClick) return;
        ClickTruth& t = clicks.back();
        for (int s = 1; s <= kMaxUnits; ++s) {
            const UnitState& u = b->units[size_t(s)];
            // Slots 1 to kMaxUnits are copied, including slots no unit fills.
            t.units[size_t(s - 1)] = {u.is_dead == 0, cell_of(*b, s), u.heading, u.shield != 0, u.is_queen != 0};
        }
        for (int x = 0; x < kArenaW; ++x)
            for (int y = 0; y < kArenaH; ++y) t.grid[size_t(x)][size_t(y)] = b->arena_grid[x][y];
        // The next click's statistics go into this new record.
        clicks.emplace_back();
    }
};

// Scenario file name, the click limit written into it, and the generator seed.
struct SampleBattle {
    const char* scenario;
    int clicks;
    uint64_t seed;
};

class ScriptOfSampleBattle : public ::testing::TestWithParam<SampleBattle> {};

// Copies the data files into a fresh home and rewrites the click limit. It then fights the battle
// in 3D view with a watching host and compares every frame of the script the battle wrote with
// what the host saw.
TEST_P(ScriptOfSampleBattle, TimelineHoldsTheBattlesStateEveryClick) {
    const SampleBattle& p = GetParam();
    const std::string home = temp_dir(std::string("script-") + p.scenario);
    for (const auto& e : fs::directory_iterator(ZENTAK_DATA)) {
        const std::string ext = e.path().extension().string();
        // Only top-level files of these types are copied; the vorkins and maps directories are
        // copied whole below.
        if (ext == ".dat" || ext == ".ini" || ext == ".scn") fs::copy_file(e.path(), fs::path(home) / e.path().filename());
    }
    fs::copy(std::string(ZENTAK_DATA) + "/vorkins", home + "/vorkins");
    fs::copy(std::string(ZENTAK_DATA) + "/maps", home + "/maps");
    std::string scn = read_file(home + "/" + p.scenario).value_or("");
    // Every clicklimit=N in the scenario becomes the wanted limit. A scenario without one keeps
    // its own length.
    scn = std::regex_replace(scn, std::regex("clicklimit=\\d+"), "clicklimit=" + std::to_string(p.clicks));
    ASSERT_TRUE(write_file_atomic(home + "/" + p.scenario, scn));

    WatchingHost host;
    Battle b(host);
    // The host can only learn the battle after the Battle is built on it, and this must happen
    // before start_battles.
    host.b = &b;
    b.home = home;
    b.rng.seed_with(p.seed);
    read_startup_files(b);
    ASSERT_TRUE(load_scenario(b, p.scenario).ok);
    // Set after load_scenario, so it overrides whatever the scenario chose.
    b.settings.view_mode = ViewMode::View3D;
    b.settings.use_tournament_settings = true;
    ASSERT_EQ(start_battles(b), StartOutcome::Ran);

    const BattleScript s = read_script(read_file(home + "/3DBattle.dat").value_or(""));
    ASSERT_TRUE(s.is_script);
    EXPECT_EQ(s.skipped, 0) << (s.problems.empty() ? "" : s.problems.front());
    // The script must hold one frame per host record.
    ASSERT_EQ(s.frames.size(), host.clicks.size());
    int deaths = 0, mines_seen = 0, flights = 0;
    for (size_t c = 1; c < s.frames.size(); ++c) {
        const ScriptFrame& f = s.frames[c];
        // Frame c is compared with record c-1, the state the host captured at the end of click c.
        const ClickTruth& t = host.clicks[c - 1];
        EXPECT_EQ(f.click, static_cast<int32_t>(c));
        // Only the battle's units are compared, not every slot.
        for (int k = 0; k < b.unit_count; ++k) {
            const ScriptUnit& u = f.units[size_t(k)];
            const UnitTruth& want = t.units[size_t(k)];
            SCOPED_TRACE("click " + std::to_string(c) + " slot " + std::to_string(k + 1));
            ASSERT_EQ(u.alive, want.alive);
            // A dead unit's position and flags are not compared.
            if (!u.alive) continue;
            ASSERT_EQ((Cell{u.x, u.y}), want.cell);
            ASSERT_EQ(u.heading, want.heading);
            ASSERT_EQ(u.shield, want.shield);
            ASSERT_EQ(u.queen, want.queen);
            // The status is compared only when the unit's turn ended within this click.
            if (const auto& st = t.status[size_t(k)]) {
                EXPECT_EQ(u.score, st->score);
                EXPECT_EQ(u.damage, st->damage);
                EXPECT_EQ(u.fuel, st->fuel);
                EXPECT_EQ(u.ammo, st->ammo);
                EXPECT_EQ(u.burn, st->burn);
                EXPECT_EQ(u.heat, st->heat);
            }
        }
        // Flags, memorial flags and mines lie where the battle has them.
        for (int x = 0; x < kArenaW; ++x)
            for (int y = 0; y < kArenaH; ++y) {
                const int16_t code = t.grid[size_t(x)][size_t(y)];
                // Grid codes 1 to 10 are left out; the cells they mark are covered by the unit
                // checks above.
                if (code >= 1 && code <= 10) continue;
                const ArenaThing th = cell_at(f.cells, x, y);
                // The battle's grid uses one code for both flags and memorial flags, so the
                // script's two kinds are compared as one.
                const bool flag = th == ArenaThing::Flag || th == ArenaThing::Memorial;
                ASSERT_EQ(flag, code == kFlag) << "click " << c << " cell " << x << ", " << y;
                ASSERT_EQ(th == ArenaThing::Mine, code == kMine) << "click " << c << " cell " << x << ", " << y;
                // A mine counts once for each click it lies on the grid.
                mines_seen += code == kMine ? 1 : 0;
            }
        // A projectile counts as a flight only if its path in this frame spans more than one cell.
        for (const ScriptProjectile& m : f.missiles) flights += m.path.size() > 1 ? 1 : 0;
        for (const ScriptProjectile& g : f.grenades) flights += g.path.size() > 1 ? 1 : 0;
        for (const ScriptEvent& e : f.events) {
            deaths += e.kind == ScriptEventKind::Death ? 1 : 0;
            // An event's phase is its moment within the click, from 0 to 1.
            EXPECT_GE(e.phase, 0.0f);
            EXPECT_LE(e.phase, 1.0f);
        }
    }
    // The battles are busy enough to mean something.
    EXPECT_GT(flights, 0);
    // Guards against battles so quiet that the checks above prove little.
    EXPECT_GT(mines_seen + deaths, 0);
    ASSERT_TRUE(s.final_scores.has_value());
    // All kMaxUnits slots are compared, unused ones included. Battle units are 1-based,
    // final_scores 0-based.
    for (int k = 0; k < kMaxUnits; ++k) EXPECT_EQ((*s.final_scores)[size_t(k)], b.units[size_t(k + 1)].score);
}

INSTANTIATE_TEST_SUITE_P(Samples, ScriptOfSampleBattle,
                         ::testing::Values(SampleBattle{"melee.scn", 400, 1}, SampleBattle{"royal.scn", 300, 2},
                                           SampleBattle{"melee.scn", 250, 7}),
                         [](const auto& info) {
                             // Names come out as melee_seed1, royal_seed2 and melee_seed7. The
                             // five-character cut drops the ".scn", and the seed keeps the two
                             // melee runs apart.
                             return std::string(info.param.scenario).substr(0, 5) + "_seed" +
                                    std::to_string(info.param.seed);
                         });

// ---------------------------------------------------------------------------
// Records one by one.

// A header for hand-made scripts: an empty arena of floor in a wall ring
// with one flag at (5, 5) and a mine at (6, 5), two units.
std::string header() {
    // CRLF lines throughout, as in the golden script.
    std::string t = "3D Battle Script File\r\n[MAP]\r\nhand.map\r\n";
    for (int y = 0; y < 32; ++y) {
        // Each row is one y and each character one x.
        std::string row(45, '0');
        if (y == 5) {
            row[5] = 'F';
            // At (6, 5), which the test below reads as a mine.
            row[6] = '9';
        }
        // At (8, 8), which the test below reads as a block.
        if (y == 8) row[8] = 'H';
        t += row + "\r\n";
    }
    // Node at 22, 15 and switched on. The activation flags follow: slots 1 and 2 on, the other
    // eight off.
    t += "[NODE]\r\n 22 \r\n 15 \r\n1\r\n[ACTIVATE]\r\n1\r\n1\r\n";
    for (int i = 0; i < 8; ++i) t += "0\r\n";
    t += "[NAMES]\r\n01 a.ai\r\n02 b.ai\r\n";
    // Slots 3 to 10 get only their two-digit number.
    for (int i = 3; i <= 10; ++i) t += (i < 10 ? "0" : "") + std::to_string(i) + " \r\n";
    // Slot 1 faces east and slot 2 west; the other slots get 0.
    t += "[HEADING]\r\n 2 \r\n 4 \r\n";
    for (int i = 0; i < 8; ++i) t += " 0 \r\n";
    // Slot 2 starts at x 20.5, which tests the reader's rounding.
    t += "[X]\r\n 10 \r\n 20.5 \r\n";
    for (int i = 0; i < 8; ++i) t += " 0 \r\n";
    t += "[Y]\r\n 10 \r\n 10 \r\n";
    for (int i = 0; i < 8; ++i) t += " 0 \r\n";
    t += "[SETTINGS]\r\n\r\nFalse\r\nFalse\r\nTrue\r\nGreen Grass Field\r\n";
    // Sixty filler lines complete the settings section.
    for (int i = 0; i < 60; ++i) t += "Reserved\r\n";
    // Ends at the battle section, so records can be appended directly.
    return t + "[BATTLE]\r\n";
}

// A header with no records yields only the start frame.
TEST(ScriptReader, HeaderBuildsTheArenaAndTheStart) {
    const BattleScript s = read_script(header());
    ASSERT_TRUE(s.is_script);
    EXPECT_EQ(s.clicks(), 0);
    EXPECT_EQ(s.resolution, 3);
    EXPECT_EQ(s.background, "Green Grass Field");
    const ScriptFrame& f = s.frames.front();
    EXPECT_EQ(cell_at(f.cells, 5, 5), ArenaThing::Flag);
    EXPECT_EQ(cell_at(f.cells, 6, 5), ArenaThing::Mine);
    EXPECT_EQ(cell_at(f.cells, 8, 8), ArenaThing::Block);
    // Column 0 is written as '0' like the rest of the row, yet it reads as wall, so the reader
    // makes the ring itself.
    EXPECT_EQ(cell_at(f.cells, 0, 12), ArenaThing::Wall);
    // 20.5 rounds to the even 20.
    EXPECT_EQ(f.units[1].x, 20);
    // Slot 3's activation flag is 0.
    EXPECT_FALSE(f.units[2].active);
}

// Each record is type, 0-based slot, action, x, y. A "T 2 C" record closes a click numbered by its
// last field. The trailing "S" records come after the last click and give the final scores.
TEST(ScriptReader, RecordsMoveTurnLaunchAndKill) {
    const std::string records =
        "C 0 F 10 10\r\n"   // east from 10, 10 (the record's halfway cell rounds back)
        "C 1 R 20 10\r\n"   // west turns right: north
        "C 1 K 20 10\r\n"
        "T 2 C 0  1\r\n"
        "C 0 M 11 10\r\n"   // missile east
        "M 0 F 12 10\r\n"
        "M 0 F 13 10\r\n"
        "T 2 C 0  2\r\n"
        "M 0 F 14 10\r\n"
        "E 0 E 15 10\r\n"
        "M 0 D 15 10\r\n"
        "C 1 X 20 10\r\n"
        "E 1 E 20 10\r\n"   // launch through the own shield
        "C 1 G 20 10\r\n"
        "C 0 T 11 10\r\n"   // backwards, west
        "C 0 B 11 10\r\n"   // a mine laid in the cell left
        "T 2 C 0  3\r\n"
        "C 1 U 20 10\r\n"
        "C 0 Z 10 10\r\n"
        "T 2 C 0  4\r\n"
        "S 0 S 0  7\r\n"
        "S 1 S 0  -3\r\n";
    // The hand-made records are appended directly after the header.
    const BattleScript s = read_script(header() + records);
    EXPECT_EQ(s.skipped, 0) << (s.problems.empty() ? "" : s.problems.front());
    // The four click-closing records make four clicks; the score records add none.
    ASSERT_EQ(s.clicks(), 4);
    const auto& f1 = s.frames[1];
    // The move record names the cell before the move, so slot 0 ends one cell east, at 11, 10.
    EXPECT_EQ((Cell{f1.units[0].x, f1.units[0].y}), (Cell{11, 10}));
    EXPECT_EQ(f1.units[1].heading, 1);
    // The shield comes from slot 1's "K" record.
    EXPECT_TRUE(f1.units[1].shield);

    const auto& f2 = s.frames[2];
    EXPECT_TRUE(f2.missiles[0].live);
    EXPECT_EQ(f2.missiles[0].heading, 2);
    // The path starts at the launch cell named by the "C 0 M" record, then adds each flight
    // record's cell.
    EXPECT_EQ(f2.missiles[0].path, (std::vector<std::pair<int, int>>{{11, 10}, {12, 10}, {13, 10}}));

    const auto& f3 = s.frames[3];
    EXPECT_FALSE(f3.missiles[0].live);
    EXPECT_TRUE(f3.missiles[0].burst);
    // In the next click the path resumes from 13, 10, where the previous click left the missile.
    EXPECT_EQ(f3.missiles[0].path, (std::vector<std::pair<int, int>>{{13, 10}, {14, 10}, {15, 10}}));
    EXPECT_FALSE(f3.grenades[1].live);  // it backfired
    EXPECT_FALSE(f3.units[1].cloak);    // the launch ended the cloak
    // Moving backwards while facing east takes slot 0 from 11, 10 to 10, 10.
    EXPECT_EQ((Cell{f3.units[0].x, f3.units[0].y}), (Cell{10, 10}));
    EXPECT_EQ(cell_at(f3.cells, 11, 10), ArenaThing::Mine);
    EXPECT_EQ(s.event_counts[size_t(ScriptEventKind::Backfire)], 1);
    EXPECT_EQ(s.event_counts[size_t(ScriptEventKind::LargeExplosion)], 1);
    // Events keep their order and their moment within the click.
    ASSERT_EQ(f3.events.size(), 8u);
    EXPECT_EQ(f3.events.front().kind, ScriptEventKind::MissileFlight);
    // Phases must rise strictly in record order.
    for (size_t i = 1; i < f3.events.size(); ++i) EXPECT_GT(f3.events[i].phase, f3.events[i - 1].phase);

    const auto& f4 = s.frames[4];
    EXPECT_FALSE(f4.units[1].alive);
    // The "U" record kills slot 1 and leaves a memorial where it stood.
    EXPECT_EQ(cell_at(f4.cells, 20, 10), ArenaThing::Memorial);
    EXPECT_FALSE(f4.units[0].alive);  // self destruct: gone without a memorial
    EXPECT_EQ(cell_at(f4.cells, 10, 10), ArenaThing::Floor);
    ASSERT_TRUE(s.final_scores.has_value());
    EXPECT_EQ((*s.final_scores)[0], 7);
    EXPECT_EQ((*s.final_scores)[1], -3);
    // Slots without a score record end at 0.
    EXPECT_EQ((*s.final_scores)[5], 0);
}

TEST(ScriptReader, FlagsAndMinesTakenAndSetOff) {
    const BattleScript s = read_script(header() +
                                       "C 0 D 5  6\r\nF 0 D 5  5\r\nB 0 F 6  5\r\nT 2 C 0  1\r\n");
    ASSERT_EQ(s.clicks(), 1);
    EXPECT_EQ(cell_at(s.frames[1].cells, 5, 5), ArenaThing::Floor);
    EXPECT_EQ(cell_at(s.frames[1].cells, 6, 5), ArenaThing::Floor);
    // Each frame keeps its own copy of the cells, so later changes leave frame 0 untouched.
    EXPECT_EQ(cell_at(s.frames[0].cells, 5, 5), ArenaThing::Flag);  // earlier frames keep theirs
}

// Broken files: whatever the input, the reader keeps what it can and counts
// what it skipped.
struct BrokenCase {
    // Expected results for each case: is the text a script, the number of clicks, the skipped
    // count and whether the last click is partial.
    const char* name;
    std::string text;
    bool is_script;
    int32_t clicks;
    long skipped;
    bool partial;
};

TEST(ScriptReader, BrokenInputsAreSkippedAndCounted) {
    const std::string h = header();
    // The header stops before the heading section, yet the text still counts as a script with no
    // clicks.
    const std::string cut_header = h.substr(0, h.find("[HEADING]"));
    std::string binary(300, '\0');
    // A generated byte pattern that begins with a 0 byte.
    for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>((i * 37) & 0xff);
    std::string moves_east;  // 40 steps east from x 10: the arena ends at 44
    // Every record names 10, 10. The expected end at x 44 instead of 11 shows that the reader
    // moves from the position it tracks itself.
    for (int i = 0; i < 40; ++i) moves_east += "C 0 F 10 10\r\n";
    // From the counts: a valid slot is 0 to 9, x is 0 to 44 and y is 0 to 31. Values too large for
    // 32 bits are skipped. Records after the last closing record count as a partial click, while a
    // cut-off last record is skipped without making one.
    const BrokenCase cases[] = {
        {"empty", "", false, 0, 0, false},
        {"another file", "title=Golden skirmish\r\nmap=open.map\r\n", false, 0, 0, false},
        {"binary", binary, false, 0, 0, false},
        {"header only", h, true, 0, 0, false},
        {"header cut short", cut_header, true, 0, 0, false},
        {"LF line ends", replace_all(h + "C 0 F 10 10\r\nT 2 C 0  1\r\n", "\r\n", "\n"), true, 1, 0, false},
        {"unknown record type", h + "Q 0 F 10 10\r\nC 0 W 10 10\r\nT 2 C 0  1\r\n", true, 1, 2, false},
        {"unknown T action", h + "T 2 X 0  1\r\n", true, 0, 1, false},
        {"slot out of range", h + "C 10 F 10 10\r\nC -1 F 10 10\r\nS 12 S 0  5\r\nT 2 C 0  1\r\n", true, 1, 3, false},
        {"cell out of range", h + "C 0 L 50 10\r\nC 0 L 10 32\r\nF 0 D -1 0\r\nT 2 C 0  1\r\n", true, 1, 3, false},
        {"broken numbers", h + "C 0 F xx 10\r\nC 0 F 10 1e\r\nC x F 10 10\r\nS 0 S 0  99999999999\r\n", true, 0, 4,
         false},
        {"too short", h + "C 0\r\nC\r\nT 2 C\r\n", true, 0, 3, false},
        {"cut inside a click", h + "C 0 F 10 10\r\nT 2 C 0  1\r\nC 0 F 11 10\r\nS 0 D 0  3\r\n", true, 2, 0, true},
        {"cut inside a record", h + "C 0 F 10 10\r\nT 2 C 0  1\r\nC 0 F 1", true, 1, 1, false},
        {"no battle section", h.substr(0, h.find("[BATTLE]")), true, 0, 0, false},
        {"move into the wall ring", h + moves_east + std::string(20, 'C') + "\r\nT 2 C 0  1\r\n", true, 1, 1, false},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const BattleScript s = read_script(c.text);
        EXPECT_EQ(s.is_script, c.is_script);
        EXPECT_EQ(s.clicks(), c.clicks);
        EXPECT_EQ(s.skipped, c.skipped);
        EXPECT_EQ(s.last_click_partial, c.partial);
        if (c.is_script) {
            // Any text taken as a script has at least the start frame.
            ASSERT_FALSE(s.frames.empty());
            for (const ScriptFrame& f : s.frames)
                for (const ScriptUnit& u : f.units) {
                    // Every slot stays inside the arena in every frame, inactive slots included.
                    EXPECT_TRUE(u.x >= 0 && u.x < kArenaW && u.y >= 0 && u.y < kArenaH);
                }
        }
        if (c.skipped > 0) {
            // Each skipped record leaves at least one problem text.
            EXPECT_FALSE(s.problems.empty());
        }
    }
    // Forty moves east from x 10 would reach 50, but the unit stops at 44, the last column.
    EXPECT_EQ(read_script(h + moves_east + "T 2 C 0  1\r\n").frames.back().units[0].x, 44);
}

// Every prefix of a real script reads without harm, and a prefix never holds
// more clicks than the whole.
TEST(ScriptReader, EveryCutOfTheGoldenScriptReads) {
    const std::string text = fixture("battles/skirmish.3d.txt");
    int32_t last = 0;
    // Cuts fall every 97 characters from 0. The full text is one of them only if its length is a
    // multiple of 97.
    for (size_t n = 0; n <= text.size(); n += 97) {
        const BattleScript s = read_script(text.substr(0, n));
        // A longer cut may show at most one click fewer than the most any shorter cut has shown.
        EXPECT_GE(s.clicks(), last - 1);
        EXPECT_LE(s.clicks(), 29);
        last = std::max(last, s.clicks());
    }
}

TEST(ScriptReader, DigestNamesClicksUnitsEventsAndScores) {
    const std::string d = script_digest(read_script(fixture("battles/skirmish.3d.txt")));
    EXPECT_TRUE(contains(d, "clicks: 29\n")) << d;
    EXPECT_TRUE(contains(d, "units: 4\n")) << d;
    // The death count line sits in an indented list.
    EXPECT_TRUE(std::regex_search(d, std::regex("\n  death +2\n"))) << d;
    // The score line for slot 3 may come after other indented lines under the heading.
    EXPECT_TRUE(std::regex_search(d, std::regex("final scores:\n(  .*\n)*  03 sitter.ai +229\n"))) << d;
    // A dead unit is listed with the cell where it died.
    EXPECT_TRUE(std::regex_search(d, std::regex("\n  01 hunter.ai +dead +at \\d+, \\d+\n"))) << d;
}

}  // namespace
}  // namespace zentak
