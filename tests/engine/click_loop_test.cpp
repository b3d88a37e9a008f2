/*
 * Tests for the battle's click loop and the services it calls each click. Each test builds a Loop,
 * which is a TestBattle wired to a RecordingHost. It sets unit fields, settings or small programs,
 * then either drives run_click through Loop::run or calls one service directly (settle_heat,
 * unit_dies, unit_turn, battle_setup, cancel_battle, battle). It then checks the battle's fields,
 * the play-by-play summary, the records read back from TestBattle and what the host was asked to
 * show, draw or play. A bare records() call is used to drop earlier output, so the next call holds
 * only what followed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/click_loop.h"
#include "engine/host.h"
#include "engine/services.h"
#include "support/test_support.h"
#include "util/files.h"
#include "util/text.h"

using namespace zentak;
using zentak::testing::TestBattle;

namespace {

// A host that remembers what the battle showed, drew and played.
struct RecordingHost : NullHost {
    // Latest text per UI slot; a later set_text for the same slot overwrites the earlier one.
    std::map<UiText, std::string> texts;
    std::vector<std::string> captions;  // every window caption, in order
    std::map<UiPanel, bool> panels;
    // Every open in call order, so a test can check both how many files were opened and which file
    // came last.
    std::vector<std::pair<SoundPlayer, std::string>> opened;
    std::vector<SoundPlayer> played;
    // Only the picture id of each draw is kept; the position arguments are dropped.
    std::vector<int> sprites;
    struct Label { int slot, px, py; std::string text; bool visible; };
    // One entry per name_label call, appended, so labels.back() is the most recent call and
    // labels.size() counts calls, not slots.
    std::vector<Label> labels;
    std::map<int, std::string> stats, summary;
    std::map<int, bool> follow_buttons;
    std::vector<int> slow_downs;
    std::vector<std::string> music;
    // track is what midi_track() reports; tests set it to shape the MIDI part of the window
    // caption.
    int yields = 0, battle_banks = 0, music_stops = 0, track = 0;
    bool view_buttons_on = false;

    // Stores the text by slot and, for the window caption only, also appends it to captions so the
    // history survives overwrites.
    void set_text(UiText which, const std::string& text) override {
        texts[which] = text;
        if (which == UiText::WindowCaption) captions.push_back(text);
    }
    void show(UiPanel panel, bool visible) override { panels[panel] = visible; }
    void open_sound(SoundPlayer p, const std::string& file) override { opened.emplace_back(p, file); }
    void play_sound(SoundPlayer p) override { played.push_back(p); }
    void draw_sprite(int picid, int, int, int, int) override { sprites.push_back(picid); }
    void name_label(int slot, int px, int py, const std::string& text, bool visible) override {
        labels.push_back({slot, px, py, text, visible});
    }
    void stats_line(int slot, const std::string& text) override { stats[slot] = text; }
    void summary_label(int slot, const std::string& text) override { summary[slot] = text; }
    void follow_button(int slot, bool enabled) override { follow_buttons[slot] = enabled; }
    void view_buttons(bool enabled) override { view_buttons_on = enabled; }
    // Counts calls only; the bank argument is ignored.
    void load_battle_sprites(int) override { ++battle_banks; }
    void slow_down(int setting) override { slow_downs.push_back(setting); }
    void yield() override { ++yields; }
    void stop_music() override { ++music_stops; }
    void play_music(const std::string& file) override { music.push_back(file); }
    int midi_track() override { return track; }
};

// A prepared battle of `units` slots (units stand at (5, 5), (8, 5), ...,
// facing south) whose outside world is the recording host.
struct Loop {
    // Declared before t so it is constructed before, and destroyed after, the battle that holds a
    // pointer to it.
    RecordingHost host;
    TestBattle t;
    // Bound after t is built, because members initialise in declaration order.
    Battle& b = t.b;

    // Every Loop routes the battle's outside calls to its own recording host.
    explicit Loop(int units = 2) : t(units) { t.b.host = &host; }

    UnitState& unit(int slot) { return t.unit(slot); }
    // Runs clicks until a stop rule fires or `max_clicks` have run.
    void run(int max_clicks) {
        while (b.battle_active == 1 && b.click < max_clicks) run_click(b);
    }
    // Counts summary lines containing the text; tests use it to prove a message was logged exactly
    // once, not just somewhere.
    int lines_containing(const std::string& text) const {
        int n = 0;
        for (const auto& line : split_lines(b.summary_text))
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }
};

// The suffix that follows "AI #NN" when a tank empties; matched on its own so the count covers
// every unit.
const char* kRunsDry = " runs out of fuel and sputters to a stop awaiting possible doom!";

// ------------------------------------------------------------ stop rules

TEST(StopRules, EachRuleFiresOnItsClick) {
    // One stop scenario: how many slots, what to change before running, and the click on which
    // battle_active should drop to 0.
    struct Case {
        const char* name;
        int units;
        std::function<void(Loop&)> prepare;
        int stops_after;  // 0: still running after 150 clicks
    };
    // Every case runs up to 150 clicks in a fresh Loop, so a case that never stops shows as still
    // active at click 150.
    const Case cases[] = {
        {"one unit ends after its first click", 1, [](Loop&) {}, 1},
        {"no units at all", 0, [](Loop&) {}, 1},
        {"last alive: the others are dead", 3,
         [](Loop& l) { l.unit(2).is_dead = l.unit(3).is_dead = 1; }, 1},
        {"two living units of two teams fight on", 2, [](Loop&) {}, 0},
        {"no movement ends after click 101", 2, [](Loop& l) { l.b.settings.stop_roaming_end = true; }, 101},
        {"a move in click 30 ends the battle at click 130", 2,
         [](Loop& l) {
             // With stop_roaming_end on, the still-click counter advances each click until it ends
             // the battle after 100 still clicks.
             l.b.settings.stop_roaming_end = true;
             l.run(29);
             // Resetting it during click 30 restarts the count: 30 + 100 = 130 is the expected
             // stopping click, instead of 101.
             l.b.still_clicks = 0;  // what "move forward" does during click 30
         },
         130},
        {"click limit with the tournament settings", 2,
         [](Loop& l) {
             // The click limit is honoured only with use_options set to 1, as the next case shows
             // by stopping never when it is 0.
             l.b.use_options = 1;
             l.b.settings.click_limit = "25";
         },
         25},
        {"click limit ignored without them", 2, [](Loop& l) { l.b.settings.click_limit = "25"; }, 0},
        {"click limit 0 is no limit", 2,
         [](Loop& l) {
             l.b.use_options = 1;
             l.b.settings.click_limit = "0";
         },
         0},
        {"all out of fuel", 2, [](Loop& l) { l.unit(1).fuel = l.unit(2).fuel = 0; }, 1},
        {"the ten-click charge empties the last tank", 2,
         [](Loop& l) {
             // Unit 1 is already empty; unit 2 holds one unit of fuel, which the charge made on
             // the tenth click removes, so the stop comes on click 10.
             l.unit(1).fuel = 0;
             l.unit(2).fuel = 1;
         },
         10},
        {"one team: the two survivors share an IFF code", 3,
         [](Loop& l) {
             // Only units 1 and 2 are alive and they share a code, so a single team remains and
             // the battle stops after click 1.
             l.unit(1).iff_code = l.unit(2).iff_code = "777";
             l.unit(3).is_dead = 1;
         },
         1},
        {"one team: three units with one code", 3,
         [](Loop& l) { l.unit(1).iff_code = l.unit(2).iff_code = l.unit(3).iff_code = "777"; }, 1},
        {"two teams among three units", 3, [](Loop& l) { l.unit(1).iff_code = l.unit(3).iff_code = "777"; }, 0},
    };
    // The prepare step may itself run clicks, as in the click-30 case, before the final run to
    // 150.
    for (const Case& c : cases) {
        Loop l(c.units);
        c.prepare(l);
        l.run(150);
        if (c.stops_after == 0) {
            EXPECT_EQ(l.b.battle_active, 1) << c.name;
            EXPECT_EQ(l.b.click, 150) << c.name;
        } else {
            EXPECT_EQ(l.b.battle_active, 0) << c.name;
            EXPECT_EQ(l.b.click, c.stops_after) << c.name;
        }
    }
}

TEST(StopRules, NoMovementEmptiesEveryTankWithOneLine) {
    Loop l(3);
    l.b.settings.stop_roaming_end = true;
    l.run(1000);
    // 100 still clicks from the start end the battle on click 101.
    ASSERT_EQ(l.b.click, 101);
    // The stop empties every slot up to kMaxUnits, including the ones that hold no unit.
    for (int s = 1; s <= kMaxUnits; ++s) EXPECT_EQ(l.unit(s).fuel, 0) << s;
    // The message carries the label "Click:  100" although b.click ends at 101.
    EXPECT_NE(l.b.summary_text.find("Click:  100    No movement detected, fuel levels depleted to end battle.\r\n"),
              std::string::npos);
    EXPECT_EQ(l.lines_containing("No movement detected"), 1);
    // The empty tanks are reported in the same click.
    EXPECT_EQ(l.lines_containing(kRunsDry), 3);
}

// The still counter is left at 0 while stop_roaming_end is off; after turning it on, clicks 6 and
// 7 add one each, giving 2.
TEST(StopRules, StopRoamingOffLeavesTheStillCounterAlone) {
    Loop l;
    l.run(5);
    EXPECT_EQ(l.b.still_clicks, 0);
    l.b.settings.stop_roaming_end = true;
    l.run(7);
    EXPECT_EQ(l.b.still_clicks, 2);
}

// Damage 10 marks the unit for death, but with cooldown 6 it sits out clicks 1 to 4, so is_dead
// stays 0 and it still counts in alive_count.
TEST(StopRules, AUnitAtMaxDamageCountsAsAliveUntilItsOwnTurn) {
    // Cooling down, it takes no turn, so nothing has asked it for a line yet.
    Loop l;
    l.unit(2).damage = 10;
    l.unit(2).cooldown = 6;
    l.run(4);
    EXPECT_EQ(l.b.battle_active, 1);
    EXPECT_EQ(l.b.alive_count, 2);
    EXPECT_EQ(l.unit(2).is_dead, 0);
}

// alive_count is recomputed each click from is_dead: 4 slots with one dead gives 3.
TEST(StopRules, AliveCountFollowsTheDead) {
    Loop l(4);
    l.unit(3).is_dead = 1;
    l.run(1);
    EXPECT_EQ(l.b.alive_count, 3);
}

// ------------------------------------------------------------ heat

TEST(Heat, ShieldedCloakedUnitOverheatsOnClick15AndCoolsFor10) {
    // Calls settle_heat directly 28 times, one call standing for one click, without running the
    // loop.
    Loop l;
    UnitState& u = l.unit(1);
    // Shield up and cloaked (-1) adds 2 heat per call, per the shield-state table below.
    u.shield = 1;
    u.cloaked = -1;
    // The level comes from TestBattle; with +2 per call, 14 calls reach 28 and the 15th reaches 30
    // and overheats.
    ASSERT_EQ(l.b.overheat_level, 30);
    std::string outcomes;
    for (int click = 1; click <= 28; ++click) {
        switch (settle_heat(l.b, 1)) {
            case HeatOutcome::Runs: outcomes += 'R'; break;
            case HeatOutcome::Sits: outcomes += '.'; break;
            case HeatOutcome::Overheats: outcomes += 'H'; break;
        }
    }
    // 14 clicks of play, the overheat, 9 more clicks sitting out, play again.
    EXPECT_EQ(outcomes, "RRRRRRRRRRRRRRH.........RRRR");
    // The overheat drops the shield; after it, heat cools by one on each of the 13 remaining
    // calls: 30 − 13 = 17.
    EXPECT_EQ(u.shield, 0);
    EXPECT_EQ(u.heat, 17);
    EXPECT_EQ(u.cooldown, 0);
}

TEST(Heat, OverheatInTheLoopLogsDrawsAndRecords) {
    Loop l;
    // BirdsEye2D makes the loop draw sprites, so the overheat picture can be counted.
    l.b.settings.view_mode = ViewMode::BirdsEye2D;
    UnitState& u = l.unit(1);
    u.shield = 1;
    u.cloaked = -1;
    // 14 clicks at +2 each: 28, one step short of the level.
    l.run(14);
    EXPECT_EQ(u.heat, 28);
    EXPECT_EQ(l.lines_containing("overheats"), 0);
    // Drops the records of clicks 1 to 14 so the next read starts with click 15.
    l.t.records();
    l.run(15);
    EXPECT_EQ(u.cooldown, 10);
    EXPECT_EQ(u.shield, 0);
    // The summary line carries the label "Click:  14" although the overheat happens on click 15.
    EXPECT_NE(l.b.summary_text.find("Click:  14     AI #01 overheats power plant and shuts down to cool off.\r\n"),
              std::string::npos);
    // The overheat record comes first in the click, before slot 0's status records.
    EXPECT_EQ(l.t.records().rfind("C 0 H 5  5\r\nS 0 S 0  0\r\n", 0), 0u);
    // The overheat picture is drawn exactly once, on the overheat click.
    EXPECT_EQ(std::count(l.host.sprites.begin(), l.host.sprites.end(), 36), 1);
    l.run(40);
    EXPECT_EQ(l.lines_containing("overheats"), 1);  // the shield stays down afterwards
}

// Expected heat and cooldown after a single call for each shield, cloak and death state: visible
// +1, cloaked +2, shield down cools by 1.
TEST(Heat, RulesForEachShieldState) {
    struct Case {
        const char* name;
        int16_t shield, cloaked, heat, cooldown, is_dead;
        bool overheat_off;
        HeatOutcome outcome;
        int16_t heat_after, cooldown_after;
    };
    const Case cases[] = {
        {"shield up, visible", 1, 0, 5, 0, 0, false, HeatOutcome::Runs, 6, 0},
        {"shield up, cloaked", 1, -1, 5, 0, 0, false, HeatOutcome::Runs, 7, 0},
        {"shield down cools", 0, 0, 5, 3, 0, false, HeatOutcome::Sits, 4, 2},
        {"never below zero", 0, -1, 0, 0, 0, false, HeatOutcome::Runs, 0, 0},
        {"reaching the level overheats", 1, 0, 29, 0, 0, false, HeatOutcome::Overheats, 30, 10},
        {"dead and too hot sits", 0, 0, 40, 0, 1, false, HeatOutcome::Sits, 39, 0},
        {"dead and cool takes its turn", 0, 0, 3, 0, 1, false, HeatOutcome::Runs, 2, 0},
        {"overheat disabled touches nothing", 1, -1, 29, 4, 0, true, HeatOutcome::Runs, 29, 4},
    };
    // A fresh Loop per case so no heat or cooldown carries over between cases.
    for (const Case& c : cases) {
        Loop l;
        l.b.settings.overheat_off = c.overheat_off;
        UnitState& u = l.unit(1);
        u.shield = c.shield;
        u.cloaked = c.cloaked;
        u.heat = c.heat;
        u.cooldown = c.cooldown;
        u.is_dead = c.is_dead;
        EXPECT_EQ(settle_heat(l.b, 1), c.outcome) << c.name;
        EXPECT_EQ(u.heat, c.heat_after) << c.name;
        EXPECT_EQ(u.cooldown, c.cooldown_after) << c.name;
    }
}

// ------------------------------------------------------------ node

TEST(Node, DeadUnitOnTheCentreEarnsEveryClickAndIsAnnouncedOnce) {
    // Dead and out of fuel, unit 3 still collects from the node: 3 clicks give score 3 × 10 = 30,
    // fuel 3 × 5 = 15, and ammo 30 + 3 × 2 = 36.
    Loop l(3);
    l.b.settings.node_fuel = "5";
    l.b.settings.node_ammo = "2";
    // (22, 15) is the node centre, as used by every node test.
    l.t.place(3, 22, 15, 1);
    l.unit(3).is_dead = 1;
    l.unit(3).fuel = 0;
    l.run(3);
    ASSERT_EQ(l.b.battle_active, 1);
    EXPECT_EQ(l.unit(3).score, 30);
    EXPECT_EQ(l.unit(3).fuel, 15);
    EXPECT_EQ(l.unit(3).ammo, 36);
    EXPECT_EQ(l.lines_containing("moves into the strategy node!"), 1);
    // The entry line carries "Click:  0" because it is logged in the first click, which these
    // tests show is labelled with the previous click count.
    EXPECT_NE(l.b.summary_text.find("Click:  0      AI #03 moves into the strategy node! \r\n"), std::string::npos);
    EXPECT_EQ(l.unit(1).score, 0);
}

// Placed after click 1, it earns on clicks 2 and 3, leaves for click 4 and returns for click 5: 3
// × 10 = 30 points and two entry lines, labelled 1 and 4.
TEST(Node, EntryMessageOnlyOnEntering) {
    Loop l(2);
    l.run(1);
    l.t.place(1, 22, 15, 1);
    l.run(3);  // clicks 2 and 3 on the node
    l.t.place(1, 22, 16, 1);
    l.run(4);  // off the node (the cell below the centre is not the node)
    EXPECT_EQ(l.unit(1).on_node, 0);
    l.t.place(1, 22, 15, 1);
    l.run(5);  // back on
    EXPECT_EQ(l.unit(1).score, 30);
    EXPECT_EQ(l.lines_containing("AI #01 moves into the strategy node!"), 2);
    EXPECT_NE(l.b.summary_text.find("Click:  1      AI #01 moves"), std::string::npos);
    EXPECT_NE(l.b.summary_text.find("Click:  4      AI #01 moves"), std::string::npos);
}

// node_off stops scoring only when use_options is 1; with 0 the unit still earns 2 × 10 = 20 over
// two clicks.
TEST(Node, DisabledOnlyWithTheTournamentSettings) {
    for (int use_options : {0, 1}) {
        Loop l;
        l.b.settings.node_off = true;
        l.b.use_options = static_cast<int16_t>(use_options);
        l.t.place(1, 22, 15, 1);
        l.run(2);
        EXPECT_EQ(l.unit(1).score, use_options == 1 ? 0 : 20) << use_options;
    }
}

// 2500 + 32000 = 34500 is past 32767, so adding the node fuel fails after the 10 points were
// already given.
TEST(Node, AFuelOverflowAbandonsOnlyTheNodeStep) {
    Loop l;
    l.b.settings.node_fuel = "32000";
    l.t.place(1, 22, 15, 1);
    l.run(1);
    // Points came first; the fuel did not fit, so the rest of the step is lost.
    EXPECT_EQ(l.unit(1).score, 10);
    // Fuel, on_node and the entry message all stay as before the failed step.
    EXPECT_EQ(l.unit(1).fuel, 2500);
    EXPECT_EQ(l.unit(1).on_node, 0);
    EXPECT_EQ(l.lines_containing("strategy node"), 0);
    // The turn and the click went on.
    std::string r = l.t.records();
    // The status records and the closing T record still appear, so only the node step was dropped.
    EXPECT_NE(r.find("S 0 S 0  10\r\nS 0 D 0  0\r\nS 0 F 0  2500\r\n"), std::string::npos);
    EXPECT_NE(r.find("T 2 C 0  1\r\n"), std::string::npos);
}

// ------------------------------------------------------------ cloak

TEST(Cloak, UpkeepThenForcedDecloak) {
    // The cloak upkeep charges the table entries at index 5: 3 fuel and 2 ammo each click.
    Loop l;
    l.b.tables.fuel_cost[5] = 3;
    l.b.tables.ammo_cost[5] = 2;
    UnitState& u = l.unit(1);
    u.cloaked = -1;
    // With 1 ammo, click 1 leaves −1, which forces the decloak in click 2.
    u.ammo = 1;
    l.run(1);
    EXPECT_EQ(u.cloaked, -1);
    EXPECT_EQ(u.ammo, -1);  // may go below 0 for one click
    EXPECT_EQ(u.fuel, 2497);
    l.t.records();
    // Click 2 decloaks, logs the Y record before the status records, sets ammo back to 0 and
    // charges no fuel.
    l.run(2);
    EXPECT_EQ(u.cloaked, 0);
    EXPECT_EQ(u.ammo, 0);
    EXPECT_EQ(u.fuel, 2497);
    EXPECT_EQ(l.t.records().rfind("C 0 Y 5  5\r\nS 0 S 0  0\r\n", 0), 0u);
    // Once decloaked, neither fuel nor a further Y record is spent in click 3.
    l.run(3);
    EXPECT_EQ(u.fuel, 2497);
    EXPECT_EQ(l.t.records().find(" Y "), std::string::npos);
}

// ------------------------------------------------------------ fuel

TEST(Fuel, RunningDryIsReportedOnce) {
    // Unit 1 starts below zero and is floored to 0 and stalled; unit 3 is already dead and
    // stalled, so it is not reported again and only one line appears.
    Loop l(3);
    l.unit(1).fuel = -5;
    l.unit(3).is_dead = 1;
    l.unit(3).stalled = 1;
    l.unit(3).fuel = 0;
    l.run(4);
    EXPECT_EQ(l.unit(1).fuel, 0);
    EXPECT_EQ(l.unit(1).stalled, 1);
    EXPECT_EQ(l.lines_containing(kRunsDry), 1);
    // The upkeep runs after the click is counted, so its lines carry the new count.
    EXPECT_NE(l.b.summary_text.find(std::string("Click:  1      AI #01") + kRunsDry + "\r\n"), std::string::npos);
}

TEST(Fuel, TenClickChargeAndNameLabels) {
    // The entry at index 2 is charged to every slot on each tenth click: 2500 becomes 2498 at
    // click 10 and 2496 at click 20.
    Loop l;
    l.b.tables.fuel_cost[2] = 2;
    l.b.settings.show_names = true;
    // No name labels are drawn before the tenth click.
    l.run(9);
    EXPECT_EQ(l.unit(1).fuel, 2500);
    EXPECT_TRUE(l.host.labels.empty());
    l.run(10);
    EXPECT_EQ(l.unit(1).fuel, 2498);
    EXPECT_EQ(l.unit(4).fuel, 0);  // empty slots are charged, then floored
    EXPECT_EQ(l.b.ten_click_counter, 0);
    // One label per slot on click 10, so empty slots also get a hidden label.
    ASSERT_EQ(l.host.labels.size(), 10u);
    const auto& first = l.host.labels[0];
    EXPECT_EQ(first.slot, 1);
    EXPECT_EQ(first.text, "AI #01 (30,0,2498,0)");
    // With cell size 13 by 12 and the unit at cell (5, 5), the label sits at 78, 48: one cell
    // right, one cell up.
    EXPECT_EQ(first.px, 5 * 13 + 13);  // one cell right
    EXPECT_EQ(first.py, 5 * 12 - 12);  // one cell up
    EXPECT_TRUE(first.visible);
    EXPECT_FALSE(l.host.labels[5].visible);  // an empty slot
    l.run(20);
    EXPECT_EQ(l.unit(2).fuel, 2496);
}

// ------------------------------------------------------------ texts

TEST(PlayByPlay, ClickLabelAndCaptions) {
    // The label is a fixed-width field padded with spaces after the count.
    Loop l;
    EXPECT_EQ(l.b.click_label, "Click:  0     ");
    l.run(1);
    EXPECT_EQ(l.host.captions.back(), "Zentak (Click:  1     ) Battle: 1 of 1");
    l.run(12);
    l.t.place(2, 22, 15, 1);
    l.run(13);
    // The entry line logged during click 13 carries label 12, while the label and caption then
    // show 13.
    EXPECT_NE(l.b.summary_text.find("Click:  12     AI #02 moves into the strategy node! \r\n"), std::string::npos);
    EXPECT_EQ(l.b.click_label, "Click:  13    ");
    EXPECT_EQ(l.host.texts[UiText::ClickLabel], "Click:  13    ");
    EXPECT_EQ(l.host.captions.back(), "Zentak (Click:  13    ) Battle: 1 of 1");
}

TEST(PlayByPlay, TournamentAndMidiCaptions) {
    Loop l;
    // Tournament mode replaces the "Battle: x of y" part of the caption.
    l.b.tournament_mode = true;
    l.run(1);
    EXPECT_EQ(l.host.captions.back(), "Zentak (Click:  1     ) Tournament");
    l.b.tournament_mode = false;
    l.b.settings.battle_count = "3";
    // With MIDI as the music source, the caption adds the track number reported by the host.
    l.b.settings.music_source = MusicSource::Midi;
    l.host.track = 2;
    l.run(2);
    EXPECT_EQ(l.host.captions.back(), "Zentak (Click:  2     ) Battle: 1 of 3  MIDI: 2");
}

TEST(PlayByPlay, PendingMusicRestartIsServed) {
    Loop l;
    l.b.home = "/nowhere";
    // The spaces are trimmed and the name is joined to home with a slash, giving
    // "/nowhere/hades.mid".
    l.b.music_file = " hades.mid ";
    l.b.music_restart = 1;
    l.run(1);
    // Served once: the flag is cleared, so click 2 starts no second track.
    EXPECT_EQ(l.b.music_restart, 0);
    EXPECT_EQ(l.host.music_stops, 1);
    ASSERT_EQ(l.host.music.size(), 1u);
    EXPECT_EQ(l.host.music[0], "/nowhere/hades.mid");
    l.run(2);
    EXPECT_EQ(l.host.music.size(), 1u);
}

// Cancelling ends the battle, stops the series (multi_battle off, battles_left 1), clears
// use_options and logs a line with the current click label.
TEST(PlayByPlay, CancelLine) {
    Loop l;
    l.b.multi_battle = true;
    l.b.battles_left = 3;
    l.b.use_options = 1;
    l.run(3);
    cancel_battle(l.b);
    EXPECT_EQ(l.b.battle_active, 0);
    EXPECT_FALSE(l.b.multi_battle);
    EXPECT_EQ(l.b.battles_left, 1);
    EXPECT_EQ(l.b.use_options, 0);
    EXPECT_TRUE(ends_with(l.b.summary_text, "Click:  3      Battle Terminated by User!\r\n"));
    EXPECT_EQ(l.host.texts[UiText::SummaryButton], "Terminating Battle...  Please Wait.");
    EXPECT_TRUE(l.host.panels[UiPanel::SummaryButton]);
}

// ------------------------------------------------------------ records

TEST(Records, StatusRecordsCloseEachTurnAndTClosesTheClick) {
    // Each living unit's turn ends with six status records in the order S, D, F, A, B, H. Records
    // use slot − 1 (slot 1 is "0"), and the click closes with a T record holding 2 and the click
    // number 1.
    Loop l;
    l.unit(1).score = 12;
    l.unit(1).burn = 3;
    l.unit(2).damage = 4;
    l.unit(2).heat = 7;  // cools to 6 in its turn
    l.run(1);
    EXPECT_EQ(l.t.records(),
              "S 0 S 0  12\r\nS 0 D 0  0\r\nS 0 F 0  2500\r\nS 0 A 0  30\r\nS 0 B 0  3\r\nS 0 H 0  0\r\n"
              "S 1 S 0  0\r\nS 1 D 0  4\r\nS 1 F 0  2500\r\nS 1 A 0  30\r\nS 1 B 0  1\r\nS 1 H 0  6\r\n"
              "T 2 C 0  1\r\n");
}

// 40000 is past 32767, so only slot 0's score record is missing and its records start with D.
TEST(Records, AScoreBeyond16BitsDropsOnlyItsRecord) {
    Loop l;
    l.unit(1).score = 40000;
    l.run(1);
    std::string r = l.t.records();
    EXPECT_EQ(r.rfind("S 0 D 0  0\r\n", 0), 0u);
    EXPECT_EQ(r.find("S 0 S"), std::string::npos);
}

// ------------------------------------------------------------ death

TEST(Death, NormalUnitsAndQueens) {
    // A unit killed directly by unit_dies after two clicks, as a plain unit or as a queen, with
    // and without queen_death_ends.
    struct Case {
        const char* name;
        int16_t is_queen;
        bool queen_death_ends;
        const char* line;
        int16_t active_after;
        int32_t score_after;
    };
    const Case cases[] = {
        {"a plain unit", 0, false, "Click:  2      AI #01 is killed! ...Memorial flag planted!\r\n", 1, 50},
        {"a queen", -1, false, "Click:  2      The Queen AI #01 has died!\r\n", 1, -50},
        {"a queen ends the battle", -1, true, "Click:  2      The Queen AI #01 has died! ...The battle has ended.\r\n",
         0, -50},
    };
    for (const Case& c : cases) {
        Loop l(3);
        l.b.settings.view_mode = ViewMode::BirdsEye2D;
        l.b.settings.sound_on = true;
        l.b.settings.queen_death_ends = c.queen_death_ends;
        l.b.home = "/nowhere";
        l.run(2);
        l.t.records();
        // Records are drained first, so the only record left is the death's U record at the unit's
        // cell (5, 5).
        UnitState& u = l.unit(1);
        u.is_queen = c.is_queen;
        u.score = 50;
        u.damage = 10;
        l.b.cur_unit = 1;
        // unit_dies logs with the current label, plants a flag on the unit's cell, empties and
        // stalls it, draws one picture, plays the death sound and disables its follow button.
        unit_dies(l.b, 1);
        EXPECT_TRUE(ends_with(l.b.summary_text, c.line)) << c.name;
        EXPECT_EQ(l.b.battle_active, c.active_after) << c.name;
        EXPECT_EQ(u.score, c.score_after) << c.name;
        EXPECT_EQ(u.is_dead, 1) << c.name;
        EXPECT_EQ(u.fuel, 0) << c.name;
        EXPECT_EQ(u.stalled, 1) << c.name;
        EXPECT_EQ(cell_code(l.b, 5, 5), kFlag) << c.name;
        EXPECT_EQ(l.t.records(), "C 0 U 5  5\r\n") << c.name;
        EXPECT_EQ(l.host.sprites, std::vector<int>{52}) << c.name;
        ASSERT_FALSE(l.host.opened.empty()) << c.name;
        EXPECT_EQ(l.host.opened.back().second, "/nowhere/death.wav") << c.name;
        EXPECT_EQ(l.host.played, std::vector<SoundPlayer>{SoundPlayer::Event}) << c.name;
        EXPECT_FALSE(l.host.follow_buttons.at(1)) << c.name;
    }
}

// The death sound is opened on the first death and only replayed after that: 1 open, 2 plays.
TEST(Death, LaterDeathsReplayTheDeathSound) {
    Loop l(3);
    l.b.settings.sound_on = true;
    l.unit(1).damage = l.unit(2).damage = 10;
    unit_dies(l.b, 1);
    unit_dies(l.b, 2);
    EXPECT_EQ(l.host.opened.size(), 1u);
    EXPECT_EQ(l.host.played.size(), 2u);
    // With two of three dead, the first click ends the battle by the last-alive rule.
    l.run(1);
    EXPECT_EQ(l.b.click, 1);  // two of three dead: last alive
    EXPECT_EQ(l.b.battle_active, 0);
    EXPECT_EQ(l.host.summary[1], "AI #01 dead");
}

// Dead unit 2's cell stays a flag through later clicks, while living unit 1 writes its slot number
// into its own cell.
TEST(Death, DeadUnitsKeepTheirFlagCell) {
    Loop l(3);
    unit_dies(l.b, 2);
    l.run(2);
    EXPECT_EQ(cell_code(l.b, 8, 5), kFlag);
    EXPECT_EQ(cell_code(l.b, 5, 5), 1);
}

// ------------------------------------------------------------ views

TEST(Views, StatisticsOverlaySummaryLabelsAndFollowWindow) {
    // Stats and the follow window are refreshed each click. Unit 2 has damage 10 and dies in its
    // own turn in click 1, so its summary reads "dead".
    Loop l;
    l.b.stats_on = true;
    l.b.followcam_open = true;
    l.b.followbug = 1;
    l.unit(2).damage = 10;
    l.unit(1).damage = 3;
    l.run(1);
    // Stats columns are left-aligned in fixed widths joined by single spaces.
    EXPECT_EQ(l.host.stats[1], std::string("AI #01         ") + " " + "0         " + " " + "3    " + " " + "2500   " +
                                   " " + "30   " + " " + "1      " + " " + "0    ");
    EXPECT_EQ(l.host.texts[UiText::FollowCaption], "Following AI #01");
    EXPECT_EQ(l.host.texts[UiText::FollowStatus2],
              std::string("0         ") + " " + "3    " + " " + "2500   " + " " + "30   " + " " + "1      " + " " + "0    ");
    EXPECT_EQ(l.host.texts[UiText::FollowCounter], "1");
    EXPECT_EQ(l.host.summary[1], "AI #01 3");
    EXPECT_EQ(l.host.summary[2], "AI #02 dead");
    ASSERT_FALSE(l.host.labels.empty());
    EXPECT_EQ(l.host.labels.back().slot, 2);
    EXPECT_FALSE(l.host.labels.back().visible);
}

TEST(Views, RefreshSlowDownAndYieldEveryClick) {
    // The host's slow_down gets the delay setting once per click, yield is called once per click,
    // and the text view mirrors the summary.
    Loop l;
    l.b.delay_setting = 4;
    l.run(3);
    EXPECT_EQ(l.host.slow_downs, (std::vector<int>{4, 4, 4}));
    EXPECT_EQ(l.host.yields, 3);
    EXPECT_EQ(l.host.texts[UiText::TextView], l.b.summary_text);

    Loop three_d;
    // In the 3D view the 3D window is shown, the main window hidden, and the click counter shows
    // the click number as plain text.
    three_d.b.settings.view_mode = ViewMode::View3D;
    three_d.run(2);
    EXPECT_TRUE(three_d.host.panels[UiPanel::ThreeDWindow]);
    EXPECT_FALSE(three_d.host.panels[UiPanel::MainWindow]);
    EXPECT_EQ(three_d.host.texts[UiText::ThreeDClick], "2");

    Loop command_line_3d;  // "/3D:" counts clicks in the 3D window in any view
    command_line_3d.b.bm3d = -1;
    command_line_3d.run(1);
    EXPECT_EQ(command_line_3d.host.texts[UiText::ThreeDClick], "1");
    // The 2D loop above never sets the 3D click counter.
    EXPECT_EQ(l.host.texts.count(UiText::ThreeDClick), 0u);
}

TEST(Turn, LivingUnitsMarkTheirCell) {
    // unit_turn writes a living unit's slot into its cell and leaves a dead unit's cell untouched;
    // cur_unit is left at the last slot turned.
    Loop l(3);
    l.t.set_cell(5, 5, kFloor);
    l.t.set_cell(8, 5, kFloor);
    l.unit(2).is_dead = 1;
    unit_turn(l.b, 1);
    unit_turn(l.b, 2);
    EXPECT_EQ(l.b.cur_unit, 2);
    EXPECT_EQ(cell_code(l.b, 5, 5), 1);
    EXPECT_EQ(cell_code(l.b, 8, 5), kFloor);
}

// ------------------------------------------------------------ with programs

// Whether the records of one click hold a turn of slot 1 to the left.
bool turned_left(const std::string& records) { return records.find("C 0 L ") != std::string::npos; }

TEST(WithPrograms, ShieldedCloakedUnitOverheatsAfter15ClicksAndRunsAgainAfterCooling) {
    Loop l;
    l.t.program(1,
                "raise shield\n"
                "cloak on\n"
                "start:\n"
                "turn left\n"
                "goto start\n");
    // Calling run with the click number runs exactly one more click per iteration; each records()
    // read then holds only that click.
    std::string turns;
    for (int click = 1; click <= 28; ++click) {
        l.run(click);
        turns += turned_left(l.t.records()) ? 'L' : '.';
    }
    // Click 1 raises the shield, click 2 cloaks; both are on from click 3, so
    // click 17 is the 15th: it overheats, then clicks 18..26 cool down.
    EXPECT_EQ(turns, "..LLLLLLLLLLLLLL..........LL");
    // The overheat line is labelled 16 although, by the count above, it happens on click 17.
    EXPECT_EQ(l.lines_containing("AI #01 overheats power plant"), 1);
    EXPECT_NE(l.b.summary_text.find("Click:  16     AI #01 overheats"), std::string::npos);
    // The overheat drops the shield but leaves the cloak on.
    EXPECT_EQ(l.unit(1).cloaked, -1);
    EXPECT_EQ(l.unit(1).shield, 0);
}

TEST(WithPrograms, ADamagedUnitDiesWhenItsOwnTurnComes) {
    // Unit 2, with damage 10, dies at the start of its own turn in click 1 (labelled 0), before
    // running a line; only unit 1 is left, so the battle stops there.
    Loop l;
    l.t.program(1, "turn left\n");
    l.t.program(2, "turn left\n");
    l.unit(2).damage = 10;
    l.run(5);
    EXPECT_EQ(l.b.click, 1);  // last alive
    EXPECT_EQ(l.unit(2).is_dead, 1);
    EXPECT_NE(l.b.summary_text.find("Click:  0      AI #02 is killed! ...Memorial flag planted!\r\n"),
              std::string::npos);
    std::string r = l.t.records();
    // Slot index 1 is unit 2: its U record at (8, 5) is followed by its status records.
    EXPECT_NE(r.find("C 1 U 8  5\r\nS 1 S 0  0\r\n"), std::string::npos);
    EXPECT_EQ(r.find("C 1 L"), std::string::npos);  // it ran no line
}

TEST(WithPrograms, AQueensDeathEndsTheBattleWhenAsked) {
    // The "queen" line runs in click 1; the death then comes in click 2 (labelled 1) and costs 100
    // points from a score of 0.
    for (bool ends : {false, true}) {
        Loop l(3);
        l.b.settings.queen_death_ends = ends;
        l.t.program(1, "queen\nstart:\nturn left\ngoto start\n");
        l.run(1);
        EXPECT_EQ(l.unit(1).is_queen, -1);
        l.unit(1).damage = 10;
        l.run(5);
        // With queen_death_ends the battle stops at click 2; without it the other two units fight
        // on to the run limit of 5.
        EXPECT_EQ(l.b.click, ends ? 2 : 5) << ends;
        EXPECT_EQ(l.unit(1).score, -100) << ends;
        EXPECT_NE(l.b.summary_text.find(ends ? "Click:  1      The Queen AI #01 has died! ...The battle has ended.\r\n"
                                             : "Click:  1      The Queen AI #01 has died!\r\n"),
                  std::string::npos)
            << ends;
    }
}

TEST(WithPrograms, NoMovementCountsFromTheLastMove) {
    // Starting at (5, 5) facing south, two moves reach (5, 7); the last move is in click 2, so the
    // count ends the battle at 2 + 100 = 102.
    Loop l;
    l.b.settings.stop_roaming_end = true;
    l.t.program(1, "move forward\nmove forward\nstop:\ngoto stop\n");
    l.run(1000);
    EXPECT_EQ(cell_of(l.b, 1), (Cell{5, 7}));
    EXPECT_EQ(l.b.click, 102);
}

TEST(WithPrograms, OneClickOneCommand) {
    // Forty beep lines, more than three clicks can use. One command per click gives 3 beeps;
    // otherwise three clicks give 30, ten a click.
    std::string beeps;
    for (int i = 0; i < 40; ++i) beeps += "beep\n";
    for (bool one : {false, true}) {
        Loop l;
        l.b.settings.sound_on = true;
        l.b.settings.one_command_per_click = one;
        l.t.program(1, beeps);
        l.run(3);
        EXPECT_EQ(l.host.beeps, one ? 3 : 30) << one;
    }
}

TEST(Turn, ADeadUnitsMissileFliesFourStepsAndItsGrenadeTwo) {
    // Even a dead unit's turn moves its projectiles: the missile four cells along heading 2 (x 6
    // to 9) and the grenade two (x 6 to 7), each with its fuse shown. The status records follow.
    Loop l(3);
    UnitState& u = l.unit(1);
    u.is_dead = 1;
    u.missile_live = 1;
    u.missile_x = 5 * 13;
    u.missile_y = 10 * 12;
    u.missile_heading = 2;
    u.grenade_live = 1;
    u.grenade_x = 5 * 13;
    u.grenade_y = 20 * 12;
    u.grenade_heading = 2;
    u.grenade_fuse = 20;
    unit_turn(l.b, 1);
    EXPECT_EQ(l.t.records().rfind("M 0 F 6  10\r\nM 0 F 7  10\r\nM 0 F 8  10\r\nM 0 F 9  10\r\n"
                                  "G 0 F 6  20\r\nG 0 F 7  20\r\nS 0 S 0  0\r\n",
                                  0),
              0u);
}

TEST(Turn, AMissileThatBurstsIsNotSteppedAgain) {
    // From x = 41 the second step meets the wall ring, so live drops to 0 and a D record follows
    // the two F records.
    Loop l(3);
    UnitState& u = l.unit(1);
    u.is_dead = 1;
    u.missile_live = 1;
    u.missile_x = 41 * 13;
    u.missile_y = 10 * 12;
    u.missile_heading = 2;
    unit_turn(l.b, 1);
    const std::string r = l.t.records();
    EXPECT_EQ(u.missile_live, 0);
    // Two cells of flight; the second step meets the wall ring and bursts.
    EXPECT_EQ(r.rfind("M 0 F 42 10\r\nM 0 F 43 10\r\n", 0), 0u);
    // Each F record is 13 characters, so searching from offset 20 skips both and finds no third
    // step.
    EXPECT_EQ(r.find("M 0 F", 20), std::string::npos);
    EXPECT_NE(r.find("M 0 D "), std::string::npos);
}

// ------------------------------------------------------------ set-up

TEST(Setup, PreparesTheBattle) {
    // Sets stale values so the test can show which ones battle_setup resets and which it keeps,
    // such as the earlier summary text.
    Loop l(2);
    std::string home = zentak::testing::temp_dir("setup");
    ASSERT_TRUE(write_file_atomic(home + "/nogrid.bmp", "BMnogrid"));
    ASSERT_TRUE(write_file_atomic(home + "/grass.bmp", "BMgrid"));
    l.b.home = home;
    l.b.settings.sound_on = true;
    l.b.settings.view_mode = ViewMode::BirdsEye2D;
    l.b.summary_text = "earlier";
    l.b.watch_text = "old entries\r\n";
    l.unit(1).fuel = 7;
    l.unit(1).debug_on = 1;
    l.b.click = 55;
    l.b.ten_click_counter = 4;
    l.b.click_label = "Click:  55    ";
    const int16_t number = l.b.battle_number;

    battle_setup(l.b);

    // Setup copies nogrid.bmp over grass.bmp.
    EXPECT_EQ(*read_file(home + "/grass.bmp"), "BMnogrid");
    EXPECT_EQ(l.b.click_label, "Click:  0     ");
    EXPECT_EQ(l.host.texts[UiText::ClickLabel], "Click:  0     ");
    EXPECT_EQ(l.host.texts[UiText::BattleFrame], "Battle simulator");
    EXPECT_TRUE(l.host.panels[UiPanel::BattlePicture]);
    EXPECT_FALSE(l.host.panels[UiPanel::TextView]);
    EXPECT_TRUE(l.host.view_buttons_on);
    EXPECT_TRUE(l.host.panels[UiPanel::SlowDownSlider]);
    EXPECT_EQ(l.host.texts[UiText::StatsHeading],
              "Vorkin          Score      Dam   Fuel    Ammo  Burn    Heat ");
    // Four sounds are opened, the last being onebug.wav, and one event sound is played.
    ASSERT_EQ(l.host.opened.size(), 4u);
    EXPECT_EQ(l.host.opened[3].second, home + "/onebug.wav");
    EXPECT_EQ(l.host.played, std::vector<SoundPlayer>{SoundPlayer::Event});
    EXPECT_EQ(l.host.battle_banks, 1);
    EXPECT_EQ(l.b.watch_text, "CLICK  SC LINE COMMAND\r\n");
    EXPECT_EQ(l.unit(1).fuel, 2500);
    EXPECT_EQ(l.unit(1).debug_on, 0);
    EXPECT_EQ(l.b.battle_number, number + 1);
    // The earlier summary is kept and a heading is appended, with a rule of 116 underscores.
    EXPECT_EQ(l.b.summary_text, "earlier\r\nBattle play by play:\r\n" + std::string(116, '_') + "\r\n");
    EXPECT_TRUE(l.b.script_open);
    EXPECT_EQ(l.b.click, 0);
    EXPECT_EQ(l.b.ten_click_counter, 0);
    // Follow buttons are enabled only for the slots that hold units, 1 and 2 here.
    for (int s = 1; s <= kMaxUnits; ++s) EXPECT_EQ(l.host.follow_buttons.at(s), s <= 2) << s;
    // Each of the 8 empty slots gets a hidden label, starting at slot 3.
    ASSERT_EQ(l.host.labels.size(), 8u);  // the empty slots' name labels are hidden
    EXPECT_EQ(l.host.labels[0].slot, 3);
    EXPECT_FALSE(l.host.labels[0].visible);
}

// Battles in a row read the two pictures only while they might differ: one
// written in between, in place or replaced, is put right at the next start.
TEST(Setup, ThePictureIsPutRightAfterEitherFileWasWritten) {
    // Each start_battle runs setup in a new Loop and returns what grass.bmp holds afterwards.
    const std::string home = zentak::testing::temp_dir("setup_grass");
    ASSERT_TRUE(write_file_atomic(home + "/nogrid.bmp", "BMnogrid"));
    ASSERT_TRUE(write_file_atomic(home + "/grass.bmp", "BMgrid"));
    auto start_battle = [&] {
        Loop l(2);
        l.b.home = home;
        battle_setup(l.b);
        return *read_file(home + "/grass.bmp");
    };
    EXPECT_EQ(start_battle(), "BMnogrid");
    EXPECT_EQ(start_battle(), "BMnogrid");  // the same now: not written
    ASSERT_TRUE(write_file_atomic(home + "/grass.bmp", "BMother"));  // replaced
    // Replacing grass.bmp, or appending to it in place, is undone at the next start.
    EXPECT_EQ(start_battle(), "BMnogrid");
    ASSERT_TRUE(append_file(home + "/grass.bmp", "+"));  // written in place
    EXPECT_EQ(start_battle(), "BMnogrid");
    ASSERT_TRUE(write_file_atomic(home + "/nogrid.bmp", "BMnew"));
    // A new nogrid.bmp is what the next start copies.
    EXPECT_EQ(start_battle(), "BMnew");
}

TEST(Setup, TextOnlyViewAndNoPictureFiles) {
    // Without BirdsEye2D, setup writes no grass.bmp, shows the text view, calls the frame "Fast
    // mode" and disables the view buttons.
    Loop l(1);
    l.b.home = zentak::testing::temp_dir("setup-text");
    battle_setup(l.b);
    EXPECT_FALSE(file_exists(l.b.home + "/grass.bmp"));
    EXPECT_EQ(l.host.texts[UiText::BattleFrame], "Fast mode");
    EXPECT_TRUE(l.host.panels[UiPanel::TextView]);
    EXPECT_FALSE(l.host.panels[UiPanel::BattlePicture]);
    EXPECT_FALSE(l.host.view_buttons_on);
}

TEST(BattleRun, OneUnitBattleRunsOneClickAndFinishes) {
    // battle runs setup and then the clicks; a single unit stops after click 1, and afterwards
    // script_open is false.
    Loop l(1);
    l.b.home = zentak::testing::temp_dir("battle");
    battle(l.b);
    EXPECT_EQ(l.b.click, 1);
    EXPECT_EQ(l.b.battle_active, 0);
    EXPECT_FALSE(l.b.script_open);
    EXPECT_NE(l.b.summary_text.find("Battle play by play:"), std::string::npos);
}

}  // namespace
