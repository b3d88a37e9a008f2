/*
 * Turns a finished battle's unit states into scores, places and the summary text, then passes the
 * result to the host screen, the tournament log or files. finish_battle drives the path:
 * score_units adjusts each unit's score and team score, and rank_units writes the ranked place
 * lines and fills the winner queue. The map snapshot and closing banner then join the play-by-play
 * already in summary_text, and the results are put in front of it. show_summary resets the run
 * counters, closes sound and media and opens the summary screen, while save_summary and
 * write_print_file write text out. settings_grid and totals_block build the blocks placed ahead of
 * a start's summaries, and unit_places gives the same dense places that rank_units labels.
 */
#include "engine/summary.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/host.h"
#include "engine/music.h"
#include "engine/script3d.h"
#include "engine/services.h"
#include "util/failure.h"
#include "util/files.h"
#include "util/numtext.h"
#include "util/text.h"

namespace zentak {

namespace {

// Appends one line with the CR LF line end used by every block of this text.
void put(std::string& out, std::string_view line) {
    out += line;
    out += CRLF;
}

// Units are numbered from 1, so slot s is units[s].
UnitState& slot(Battle& b, int s) { return b.units[static_cast<size_t>(s)]; }
const UnitState& slot(const Battle& b, int s) { return b.units[static_cast<size_t>(s)]; }

// A battle fought for the tournament: options honoured while the setup
// screen's "Use Tournament Battle Settings" is unticked.
bool tournament_battle(const Battle& b) { return b.use_options == 1 && !b.settings.use_tournament_settings; }

// The labels are padded to one width so the columns of the place lines line up. Entry n-1 labels
// place n, and places past 10 use the last entry.
const char* const kPlaceLabels[] = {
    "1st Place      ", "2nd Place      ", "3rd Place      ", "4th Place      ", "5th Place      ",
    "6th Place      ", "7th Place      ", "8th Place      ", "9th Place      ", "10th Place     ",
};

const char* const kTotalLabels[] = {"1st  ", "2nd  ", "3rd  ", "4th  ", "5th  ",
                                    "6th  ", "7th  ", "8th  ", "9th  ", "10th "};

// Each field goes through fit with its own column width (13 for the name, 31 for the author),
// which keeps every line in the same columns.
std::string place_line(const UnitState& u, const char* label) {
    return std::string(label) + fit(u.unit_name, 13) + " Damage:" + fit(sign_text(u.damage), 4) + " Fuel:" +
           fit(sign_text(u.fuel), 8) + " Score: " + fit(sign_text(u.score), 8) + " " + " Team: " +
           fit(plain_text(u.team_score), 8) + " " + fit(u.author, 31);
}

// Puts a first-placed unit into the winner queue. A full queue drops the
// winner, which ends a tournament whose ties keep refilling it.
void queue_winner(Battle& b, const std::string& ai_file) {
    // Nothing is queued while the count is below 1 or at INT16_MAX, or once it passes the end of
    // the list. The count is the index written next, so winners start at index 1 and index 0 is
    // left as it is.
    if (b.winner_count < 1 || b.winner_count == INT16_MAX) return;
    const size_t at = static_cast<size_t>(b.winner_count);
    if (at >= b.winner_list.size()) return;
    b.winner_list[at] = ai_file;
    ++b.winner_count;
}

// Shows each countdown value on the summary button in turn. For example, top 4 and bottom 0 show
// 10, 8, 5, 2 and 0.
void show_progress(Battle& b, long long top, long long bottom) {
    for (int k : ranking_progress(top, bottom))
        b.host->set_text(UiText::SummaryButton, "Terminating Battle... Please Wait " + sign_text(k));
}

// The results: heading, then the place lines ranked by the distinct scores.
std::string rank_units(Battle& b) {
    std::string out;
    // Normal battles head their results with the battle number. Tournament-mode results get only
    // the blank line.
    if (!b.tournament_mode) {
        out += CRLF;
        put(out, "Battle number: " + plain_text(b.battle_number));
        out += CRLF;
    } else {
        out += CRLF;
    }
    put(out, "Battle Results:");
    put(out, rule_line());

    // top starts at 0 and bottom at 1, so top is never negative and bottom never above 1, whatever
    // the scores are. Every slot counts here, listed or not. With scores 40 and 25 only, top is 40
    // and bottom stays 1.
    long long top = 0, bottom = 1;
    for (int s = 1; s <= kMaxUnits; ++s) {
        top = std::max<long long>(top, slot(b, s).score);
        bottom = std::min<long long>(bottom, slot(b, s).score);
    }
    show_progress(b, top, bottom);

    // Only levels that hold a listed unit write lines; walking every whole
    // number between top and bottom would give the same text.
    std::set<long long, std::greater<>> levels;
    for (int s = 1; s <= kMaxUnits; ++s)
        if (!slot(b, s).ai_file.empty()) levels.insert(slot(b, s).score);

    // In a tournament battle the winner count is never reset here, so first places add on to what
    // the queue already holds. Otherwise each level starts the count again at 1.
    const bool queue_only = tournament_battle(b);
    const std::array<int, kMaxUnits + 1> places = unit_places(b);
    for (long long level : levels) {
        if (!queue_only) b.winner_count = 1;
        for (int s = 1; s <= kMaxUnits; ++s) {
            const UnitState& u = slot(b, s);
            if (u.ai_file.empty() || u.score != level) continue;
            // Places come from unit_places, so ties share a place and the next score gets the next
            // number: scores 50, 50, 20 read 1st, 1st, 2nd. Only the place-1 label contains "1st",
            // so only those units are queued.
            const char* label = kPlaceLabels[std::min(places[static_cast<size_t>(s)], 10) - 1];
            put(out, place_line(u, label));
            if (contains(label, "1st")) queue_winner(b, u.ai_file);
        }
    }
    // The walk ends at the bottom level; below the last listed score the
    // counter is reset once more.
    if (!queue_only && (levels.empty() || *levels.rbegin() != bottom)) b.winner_count = 1;
    return out;
}

}  // namespace

// Dense places: a listed unit's place is one plus the number of distinct listed scores above its
// own. Scores 70, 70, 30, 10 give places 1, 1, 2, 3. Empty slots and index 0 stay 0.
std::array<int, kMaxUnits + 1> unit_places(const Battle& b) {
    std::set<long long, std::greater<>> levels;
    for (int s = 1; s <= kMaxUnits; ++s)
        if (!slot(b, s).ai_file.empty()) levels.insert(slot(b, s).score);
    std::array<int, kMaxUnits + 1> places{};
    for (int s = 1; s <= kMaxUnits; ++s) {
        const UnitState& u = slot(b, s);
        if (u.ai_file.empty()) continue;
        places[static_cast<size_t>(s)] = 1 + static_cast<int>(std::distance(levels.begin(), levels.find(u.score)));
    }
    return places;
}

namespace {

// Adjusts raw scores in place. Outside blood mode, the leading number of the max-damage setting
// rewards each point of damage not taken with 50 points, and burn is always subtracted. Example:
// score 100, setting 20, damage 5 and burn 30 give 100 + 15*50 - 30 = 820; in blood mode the
// result is 70.
void score_units(Battle& b) {
    double max_setting = 0;
    run_step([&] { max_setting = lead_num(b.settings.max_damage); });
    for (int s = 1; s <= kMaxUnits; ++s) {
        UnitState& u = slot(b, s);
        run_step([&] {
            if (b.settings.blood_mode)
                u.score = to_int32(static_cast<double>(u.score) - u.burn);
            else
                u.score = to_int32(static_cast<double>(u.score) + (max_setting - u.damage) * 50 - u.burn);
        });
    }
    // Units whose damage stays below b.max_damage also add their remaining fuel to their score.
    if (b.settings.last_alive_bonus)
        for (int s = 1; s <= kMaxUnits; ++s) {
            UnitState& u = slot(b, s);
            if (u.damage < b.max_damage) run_step([&] { u.score = to_int32(static_cast<double>(u.score) + u.fuel); });
        }
    // Team score is the unit's own final score plus the score of every other slot 1..kMaxUnits
    // that has the same iff_code. It runs after both passes above so it sees the finished scores.
    // Two units of one code scoring 820 and 300 both get 1120.
    for (int s = 1; s <= kMaxUnits; ++s) {
        UnitState& u = slot(b, s);
        double team = u.score;
        for (int o = 1; o <= kMaxUnits; ++o)
            if (o != s && slot(b, o).iff_code == u.iff_code) team += slot(b, o).score;
        run_step([&] { u.team_score = to_int32(team); });
    }
}

// The closing block: two blank lines, the end text between two rules, then one blank line.
std::string banner() {
    std::string out;
    out += CRLF;
    out += CRLF;
    put(out, rule_line());
    put(out, "End of Battle sequence");
    put(out, rule_line());
    out += CRLF;
    return out;
}

// The settings grid's weapon rows: which table entry each field shows.
enum class Col { None, Ammo, Percent, Points, Burn, Award };
struct GridCell {
    Col col;
    int index;
};
struct GridRow {
    const char* label;
    GridCell cells[8];  // enemy on/off, self on/off, burn on/off, pts on/off after the ammo field
    int ammo;           // ammo_cost index, 0 for none
};
// These short makers keep kGridRows readable. N prints "-", P shows a damset entry as a percent, D
// shows it as plain points, B shows a burn cost and A a point award.
constexpr GridCell N{Col::None, 0};
constexpr GridCell P(int i) { return {Col::Percent, i}; }
constexpr GridCell D(int i) { return {Col::Points, i}; }
constexpr GridCell B(int i) { return {Col::Burn, i}; }
constexpr GridCell A(int i) { return {Col::Award, i}; }

// Each row's indices point into the DamageTable arrays that grid_value reads. The same index may
// appear in several rows or columns.
const GridRow kGridRows[] = {
    {"Pri Wep 1 spc", {D(12), D(4), N, N, B(12), B(4), A(12), A(4)}, 3},
    {"Pri Wep 2 spc", {D(13), D(5), N, N, B(13), B(5), A(13), A(5)}, 3},
    {"Pri Wep 3 spc", {D(14), D(6), N, N, B(14), B(6), A(14), A(6)}, 3},
    {"Pri Wep 4 spc", {D(16), D(15), N, N, B(16), B(15), A(16), A(15)}, 3},
    {"Pri Wep 5 spc", {D(18), D(17), N, N, B(18), B(17), A(18), A(17)}, 3},
    {"Missile      ", {P(10), P(2), P(2), N, B(10), B(2), A(10), A(2)}, 1},
    {"Missile frag ", {P(11), P(3), P(11), P(3), B(11), B(3), A(11), A(3)}, 1},
    {"Grenade      ", {P(21), P(22), P(22), N, B(22), B(23), A(21), A(22)}, 6},
    {"Grenade frag ", {P(23), P(24), P(23), P(24), B(24), B(25), A(23), A(24)}, 6},
    {"Mine         ", {P(1), P(1), N, N, B(1), B(1), N, N}, 2},
    {"Energy Disch ", {D(8), D(8), D(9), D(9), B(8), B(8), A(8), A(8)}, 0},
    {"Self Destruct", {N, N, N, N, B(20), B(20), A(10), A(10)}, 0},
    {"System Oload ", {N, N, P(7), P(7), B(7), B(7), N, N}, 0},
};

// Percent scales the damset entry by 100 before formatting and then adds "%", so 0.25 becomes 25
// followed by "%".
std::string grid_value(const Battle& b, GridCell c) {
    const DamageTable& t = b.tables;
    const size_t i = static_cast<size_t>(c.index);
    switch (c.col) {
        case Col::None: return "-";
        case Col::Ammo: return plain_text(t.ammo_cost[i]);
        case Col::Percent: return short_text_single(t.damset[i] * 100.0f) + "%";
        case Col::Points: return short_text_single(t.damset[i]);
        case Col::Burn: return plain_text(t.burn_cost[i]);
        case Col::Award: return plain_text(t.point_award[i]);
    }
    return "-";
}

// Puts tabs only between fields: {"a","b"} gives "a\tb", and a single field gets no tab.
std::string join_tab(std::initializer_list<std::string> fields) {
    std::string out;
    bool first = true;
    for (const std::string& f : fields) {
        if (!first) out += '\t';
        out += f;
        first = false;
    }
    return out;
}

}  // namespace

std::string rule_line() { return std::string(116, '_'); }

std::vector<int> ranking_progress(long long top, long long bottom) {
    std::vector<int> out;
    if (top <= 0 || bottom > top) return out;
    // Each level maps to its share of top on a 0..10 scale, rounded half to even. Level 3 of top 4
    // is 7.5, shown as 8; level 1 is 2.5, shown as 2.
    auto value = [&](long long level) {
        return round_half_even(static_cast<double>(level) / static_cast<double>(top) * 10.0);
    };
    // A value outside 16 bits cannot be shown; the countdown stops there.
    if (top >= 10) {
        // Steps of at most one: every whole value between the ends appears.
        const double low = std::max(value(bottom), -32768.0);
        // Example: top 200 and bottom -50 give a bottom value of -2.5, which rounds to -2, so the
        // countdown is 10, 9, ... -2, thirteen values in all.
        for (double k = 10; k >= low; k -= 1) out.push_back(static_cast<int>(k));
        return out;
    }
    // With a small top, levels are walked one by one and repeated values are dropped. bottom is
    // held at the level whose value would fall below -32768. Top 4 and bottom 0 give 10, 8, 5, 2,
    // 0.
    const long long lowest = std::max<long long>(bottom, static_cast<long long>(std::floor(-32768.5 * top / 10.0)));
    for (long long level = top; level >= lowest; --level) {
        double k = value(level);
        if (k < -32768.0) break;
        if (out.empty() || out.back() != static_cast<int>(k)) out.push_back(static_cast<int>(k));
    }
    return out;
}

std::string map_snapshot(const Battle& b) {
    std::string out;
    out += CRLF;
    out += CRLF;
    put(out, "Battle Map Snapshot at end of round:");
    put(out, "F  = Flag ");
    put(out, "M  = Mine ");
    put(out, "( )= Strategy Node");
    put(out, "#  = Unit AI Number assigned in battle 1 thru 9 and X = 10 ");
    put(out, rule_line());
    for (int y = 0; y < kArenaH; ++y) {
        std::string row;
        for (int x = 0; x < kArenaW; ++x) {
            // arena_grid is indexed x first. Later checks win, so a unit, flag, barrier or mine
            // code replaces a strategy node bracket on the same cell.
            const int16_t code = b.arena_grid[x][y];
            char c = ' ';
            if (y == b.node_y && x == b.node_x - 1) c = '(';
            if (y == b.node_y && x == b.node_x + 1) c = ')';
            if (code >= 1 && code <= 9) c = static_cast<char>('0' + code);
            if (code == 10) c = 'X';
            if (code == kFlag) c = 'F';
            if (code == kBarrier) c = '@';
            if (code == kMine) c = 'M';
            row += c;
        }
        put(out, row);
    }
    return out;
}

// Scores must be final before rank_units reads them. The results are put in front only after the
// snapshot and banner have joined the play-by-play, so the text reads results, play-by-play,
// snapshot, banner.
void finish_battle(Battle& b) {
    score_units(b);
    const std::string results = rank_units(b);

    if (b.settings.map_snapshot) {
        b.host->set_text(UiText::SummaryButton, "Saving Map Snapshot!");
        b.summary_text += map_snapshot(b);
    }
    b.summary_text += banner();
    b.summary_text = results + b.summary_text;

    close_script(b);

    // In a run of several battles, each unit's battle score is added to its running total, which
    // totals_block ranks.
    if (b.multi_battle)
        for (int s = 1; s <= kMaxUnits; ++s) {
            UnitState& u = slot(b, s);
            run_step([&] { u.total_score = to_int32(static_cast<double>(u.total_score) + u.score); });
        }

    const bool for_tournament = tournament_battle(b);
    if (for_tournament) {
        // With full summaries on, a tournament battle appends its whole summary and a blank line
        // to the contest file. A failed write goes to note_unwritten, and the steps below still
        // run.
        if (b.settings.save_full_summaries) {
            std::string contest = b.summary_text;
            contest += CRLF;
            const std::string path = resolve_path(b.home, b.settings.contest_file);
            if (!append_file(path, contest)) note_unwritten(b, path);
        }
        // The newest battle's results go to the front of tournament_log.
        b.tournament_log = "Tournament Battle: " + plain_text(b.battle_number) + results + std::string(CRLF) +
                           b.tournament_log;
        show_summary(b);
    } else if (b.battles_left == 1) {
        if (b.followcam_open) b.host->set_text(UiText::FollowStatus, "Battle Complete.");
        b.host->show(UiPanel::SummaryButton, true);
    }
    b.host->set_text(UiText::SummaryButton, "Battle complete, click here to see summary");
    // When no map picture is shown, in text-only or 3D view, the last battle opens the summary at
    // once instead of waiting for a click on the button.
    const bool picture_hidden =
        b.settings.view_mode == ViewMode::TextOnly || b.settings.view_mode == ViewMode::View3D;
    if (picture_hidden && b.battles_left == 1 && !for_tournament) show_summary(b);
}

// Sets the run back to a single finished battle and closes sounds and media. For a 3D view without
// a scenario file, it also swaps to the main window and starts zentak3d.exe from the program
// folder.
void show_summary(Battle& b) {
    b.battles_left = 1;
    b.multi_battle = false;
    closemm6(b);
    b.host->close_sounds();
    closecd(b);
    if (b.settings.view_mode == ViewMode::View3D && trim(b.scenariofile).empty()) {
        b.host->show(UiPanel::ThreeDWindow, false);
        b.host->show(UiPanel::MainWindow, true);
        b.host->start_program(resolve_path(b.home, "zentak3d.exe"));
    }
    // The 3D record is copied from kScriptFile over the chosen r3d file. This also happens for
    // tournament battles, since it comes before the early return.
    if (b.settings.save_3d) {
        const std::string path = resolve_path(b.home, trim(b.settings.r3d_file));
        if (!copy_file_over(resolve_path(b.home, kScriptFile), path)) note_unwritten(b, path);
    }
    // Tournament battles stop here, so neither the summary screen nor the caption is shown for
    // them.
    if (tournament_battle(b)) return;
    b.host->show(UiPanel::SummaryScreen, true);
    b.host->set_text(UiText::WindowCaption, "Zentak");
    if (b.stats_on) {
        b.stats_on = false;
        b.host->show(UiPanel::StatsOverlay, false);
    }
}

// summary_text plus one CR LF goes through write_file_atomic to the trimmed summary file name, and
// the result of that write is returned.
bool save_summary(Battle& b) {
    std::string text = b.summary_text;
    text += CRLF;
    return write_file_atomic(resolve_path(b.home, trim(b.settings.summary_file)), text);
}

bool write_print_file(Battle& b, const std::string& text) {
    return write_file_atomic(resolve_path(b.home, "print.txt"), text);
}

// The weapon rows are tab-separated columns, followed by one line per setting with its label
// fitted to 31 characters. Most values are the settings' text as entered; the table values are
// formatted from DamageTable.
std::string settings_grid(const Battle& b) {
    const BattleSettings& s = b.settings;
    std::string out;
    put(out, "Battle map: " + s.map_file);
    out += CRLF;
    put(out, join_tab({std::string(13, ' '), std::string(5, ' '), "Enemy      ", "Self       ", "Fuel       ",
                       std::string(11, ' ')}));
    put(out, join_tab({"Weapon       ", "Ammo ", "damage shld", "damage shld", "burn   shld  ", "Pts    shld   "}));
    put(out, join_tab({"type         ", "req. ", "on", "off", "on", "off", "on", "off", "on", "off"}));
    for (const GridRow& row : kGridRows) {
        std::string line = row.label;
        line += '\t';
        // A row's ammo index 0 means the weapon needs no ammo, so "-" is printed.
        line += row.ammo ? grid_value(b, {Col::Ammo, row.ammo}) : "-";
        for (const GridCell& c : row.cells) {
            line += '\t';
            line += grid_value(b, c);
        }
        put(out, line);
    }
    out += CRLF;

    const DamageTable& t = b.tables;
    auto setting = [&](const char* label, const std::string& value) { put(out, fit(label, 31) + value); };
    setting("Starting ammo:", s.start_ammo);
    setting("Maximum damage before death:", s.max_damage);
    setting("Starting fuel value:", s.start_fuel);
    setting("Shield overheat:", s.overheat);
    setting("Flag point bonus:", plain_text(t.point_award[20]));
    setting("Flag ammo bonus:", s.flag_ammo);
    setting("Flag fuel bonus:", s.flag_fuel);
    setting("Cloak ammo cost:", plain_text(t.ammo_cost[5]));
    setting("Cloak fuel cost:", plain_text(t.fuel_cost[5]));
    setting("Strategy node point bonus:", s.node_points);
    setting("Strategy node fuel bonus:", s.node_fuel);
    setting("Strategy node ammo bonus:", s.node_ammo);
    setting("Stop battle at click:", s.click_limit);
    setting("Multiple battle setting:", s.battle_count);
    setting("Burn rate on failed repair:", plain_text(t.burn_cost[21]));
    setting("Burn for missile fire w/shld:", plain_text(t.burn_cost[2]));
    setting("Burn for grenade fire w/shld:", plain_text(t.burn_cost[23]));
    setting("Missile fuel cost:", plain_text(t.fuel_cost[1]));
    setting("Grenade fuel cost:", plain_text(t.fuel_cost[6]));
    setting("Queen Vorkin death penalty:", plain_text(b.queen_penalty));
    // Only the fuel cost for the current view size, 1 or 2, is listed; other sizes list neither
    // line.
    if (b.view_size == 1) setting("Deep Space 10 click fuel cost:", plain_text(t.fuel_cost[2]));
    if (b.view_size == 2) setting("Planet side 10 click fuel cost:", plain_text(t.fuel_cost[3]));
    double limit = 0;
    run_step([&] { limit = lead_num(s.click_limit); });
    // The click limit is listed a second time only when options are in use and its leading number
    // is above 0.
    if (b.use_options == 1 && limit > 0) setting("Click limit:", s.click_limit);

    if (b.use_options == 1) {
        struct Option {
            bool BattleSettings::*flag;
            const char* text;
            bool padded;
        };
        static const Option kOptions[] = {
            {&BattleSettings::iff_off, "IFF disabled (no friendly Vorkins)", false},
            {&BattleSettings::last_alive_bonus, "Last Vorkin alive fuel to point bonus", false},
            {&BattleSettings::blood_mode, "Blood mode enabled (attack points only)", true},
            {&BattleSettings::node_off, "Disabled strategy node", true},
            {&BattleSettings::one_command_per_click, "Disabled smart click", true},
            {&BattleSettings::overheat_off, "Disabled shield overheat", true},
            {&BattleSettings::queen_death_ends, "Battle ends when Queen dies", true},
            {&BattleSettings::stop_roaming_end, "End battle if Vorkins stop roaming", true},
        };
        // Each ticked option adds a line. Padded texts are fitted to 39 characters, and the others
        // go in as written.
        for (const Option& o : kOptions)
            if (s.*o.flag) setting("Option selected:", o.padded ? fit(o.text, 39) : std::string(o.text));
    }
    return out;
}

// Ranks slots 1..unit_count by total score. Tied units share a label and the places after them are
// skipped, because place counts units, not levels: totals 90, 90, 40 read 1st, 1st, 3rd. Team
// totals add every other slot with the same iff_code across all kMaxUnits slots.
std::string totals_block(const Battle& b) {
    std::string out;
    out += CRLF;
    put(out, "Mutiple Battle Total:");
    put(out, rule_line());
    // Levels without a unit write nothing, so only the distinct totals count.
    std::set<long long, std::greater<>> levels;
    for (int s = 1; s <= b.unit_count && s <= kMaxUnits; ++s) levels.insert(slot(b, s).total_score);
    int place = 1;
    for (long long level : levels) {
        // After ties, place can pass 10, so it is clamped to the last label.
        const char* label = kTotalLabels[std::clamp(place, 1, 10) - 1];
        for (int s = 1; s <= b.unit_count && s <= kMaxUnits; ++s) {
            const UnitState& u = slot(b, s);
            if (u.total_score != level) continue;
            long long team = u.total_score;
            for (int o = 1; o <= kMaxUnits; ++o)
                if (o != s && slot(b, o).iff_code == u.iff_code) team += slot(b, o).total_score;
            put(out, std::string(label) + "place   Vorkin: " + fit(u.unit_name, 14) + "   Total score: " +
                         fit(sign_text(u.total_score), 11) + "    Team: " + plain_text(team));
            ++place;
        }
    }
    put(out, rule_line());
    out += CRLF;
    return out;
}

}  // namespace zentak
