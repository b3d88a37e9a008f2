/*
 * Runs one battle as fixed tables of steps. battle() performs the set-up steps once, repeats the
 * click steps while battle_active is 1, then calls finish_battle. A click runs every slot's turn
 * steps, then upkeep, stop rules and display steps, each step in table order inside its own
 * run_step. All state lives in the shared Battle. Stop rules and unit_dies only clear
 * battle_active, and the loop reads it again only after the whole click has run. Texts go to the
 * host, and most are not even built when the host shows none.
 */
#include "engine/click_loop.h"

#include <cstdint>
#include <optional>
#include <string>

#include "actions/projectiles.h"
#include "engine/host.h"
#include "engine/music.h"
#include "engine/script3d.h"
#include "engine/services.h"
#include "engine/summary.h"
#include "language/read_code.h"
#include "replay/recording.h"
#include "util/failure.h"
#include "util/files.h"
#include "util/numtext.h"
#include "util/text.h"

namespace zentak {

namespace {

// Slots are 1-based and index units directly; records and logs pass slot - 1.
UnitState& unit_at(Battle& b, int slot) { return b.units[static_cast<size_t>(slot)]; }

// Records and displays print a unit's cell as the rounded pixel quotients
// (which is its cell, when the cell size is not 0); a zero cell size makes
// the quotient unprintable, which fails the step.
long long record_x(const Battle& b, const UnitState& u) { return to_int16(static_cast<double>(u.pos_x) / b.cell_w); }
long long record_y(const Battle& b, const UnitState& u) { return to_int16(static_cast<double>(u.pos_y) / b.cell_h); }

// Records action code `action` for a slot at its cell. Only the zero-cell-size fallback goes
// through the pixel quotients.
void unit_record(Battle& b, int slot, const char* action) {
    if (b.cell_w != 0 && b.cell_h != 0) {
        const Cell c = cell_of(b, slot);
        // Example: a unit at pixel (96, 64) with 32 x 32 cells is recorded in slot 2 as cell (3,
        // 2).
        savemove(b, "C", slot - 1, action, c.x, c.y);
        return;
    }
    const UnitState& u = unit_at(b, slot);
    savemove(b, "C", slot - 1, action, record_x(b, u), record_y(b, u));
}

// Columns shared by the statistics overlay and the follow window's status
// line: the overlay adds the name column in front.
struct Column {
    const char* heading;
    int width;
    // A plain function pointer, filled by captureless lambdas, so the table can stay constexpr.
    long long (*value)(const UnitState&);
};
// The table order is both the heading order and the value order, so a column added here appears in
// both.
constexpr Column kStatColumns[] = {
    {"Score", 10, [](const UnitState& u) -> long long { return u.score; }},
    {"Dam", 5, [](const UnitState& u) -> long long { return u.damage; }},
    {"Fuel", 7, [](const UnitState& u) -> long long { return u.fuel; }},
    {"Ammo", 5, [](const UnitState& u) -> long long { return u.ammo; }},
    {"Burn", 7, [](const UnitState& u) -> long long { return u.burn; }},
    {"Heat", 5, [](const UnitState& u) -> long long { return u.heat; }},
};
constexpr int kNameColumn = 15;

std::string stat_columns(const UnitState& u) {
    std::string line;
    for (const Column& c : kStatColumns) {
        // The separator goes only between columns, so the line starts at the first column. The
        // overlay puts the name column and one space in front of it.
        if (!line.empty()) line += ' ';
        line += fit(plain_text(c.value(u)), c.width);
    }
    return line;
}

// Lays out the name heading, then each heading after one space, matching the
// name-plus-stat_columns line that show_views sends to the overlay.
std::string stats_heading() {
    std::string line = fit("Vorkin", kNameColumn);
    for (const Column& c : kStatColumns) line += " " + fit(c.heading, c.width);
    return line;
}

// The six status records closing every turn, in the viewer's order.
std::string name_label_text(const UnitState& u) {
    // Example: unit "Rex" with ammo 12, damage 3, fuel 400 and heat 5 gives "Rex (12,3,400,5)".
    return u.unit_name + " (" + plain_text(u.ammo) + "," + plain_text(u.damage) + "," + plain_text(u.fuel) + "," +
           plain_text(u.heat) + ")";
}

// Birds-eye name labels sit one cell right of and one cell above their unit.
void place_name_label(Battle& b, int slot, bool visible) {
    if (!b.host->shows_texts()) return;
    const UnitState& u = unit_at(b, slot);
    // Example: a unit at (64, 128) with 32 x 32 cells gets its label at (96, 96).
    b.host->name_label(slot, u.pos_x + b.cell_w, u.pos_y - b.cell_h, name_label_text(u), visible);
}

bool unit_in_play(const Battle& b, int slot) {
    const UnitState& u = b.units[static_cast<size_t>(slot)];
    // Slots past unit_count, and units whose damage has reached max_damage, are out of play.
    return slot <= b.unit_count && u.damage < b.max_damage;
}

// ---------------------------------------------------------------- set-up

void setup_follow_and_label(Battle& b) {
    // Buttons of the first unit_count slots are enabled; the rest, up to kMaxUnits, are disabled.
    for (int s = 1; s <= kMaxUnits; ++s) b.host->follow_button(s, s <= b.unit_count);
    b.click_label = make_click_label(0);
    b.host->set_text(UiText::ClickLabel, b.click_label);
}

void setup_grass(Battle& b) {
    // The battle picture is drawn without the editor's grid; a missing file
    // simply leaves the old picture. A picture that is already the same is
    // not written again, and two found the same are not read again while
    // neither file is written (matches and tournaments start thousands of
    // battles).
    const std::string from = resolve_path(b.home, "nogrid.bmp"), to = resolve_path(b.home, "grass.bmp");
    struct SamePictures {
        std::string from, to;
        FileStamp from_stamp, to_stamp;
    };
    // Each thread keeps its own record, so battles run on different threads never share it.
    thread_local std::optional<SamePictures> same;
    const auto from_stamp = file_stamp(from), to_stamp = file_stamp(to);
    // Skips only when both stamps exist and both paths and stamps match the remembered pair.
    if (same && from_stamp && to_stamp && same->from == from && same->to == to && same->from_stamp == *from_stamp &&
        same->to_stamp == *to_stamp)
        return;
    // Dropped before the reads, so a failed or differing read leaves no stale record.
    same.reset();
    const auto picture = read_file(from);
    if (!picture) return;
    if (const auto now = read_file(to); now && *now == *picture) {
        // Stamps taken before the reads: a file written since is read again.
        if (from_stamp && to_stamp) same = SamePictures{from, to, *from_stamp, *to_stamp};
        return;
    }
    // After a write, nothing is remembered; the next battle reads both files and, finding them
    // equal, records the pair.
    write_file_atomic(to, *picture);
}

void setup_screens(Battle& b) {
    const ViewMode v = b.settings.view_mode;
    // Text Only mode shows the text view instead of the picture and captions the frame "Fast
    // mode".
    b.host->set_text(UiText::BattleFrame, v == ViewMode::TextOnly ? "Fast mode" : "Battle simulator");
    b.host->show(UiPanel::TextView, v == ViewMode::TextOnly);
    b.host->show(UiPanel::BattlePicture, drawing_view(b));
    b.host->view_buttons(drawing_view(b));
    b.host->set_text(UiText::StatsHeading, stats_heading());
}

void setup_sound(Battle& b) {
    loadsound(b);
    play_cue(b, 5);
    b.host->show(UiPanel::SlowDownSlider, true);
}

void setup_watch(Battle& b) { b.watch_text = "CLICK  SC LINE COMMAND\r\n"; }

void setup_reset(Battle& b) {
    reset_for_battle(b);
    // Name labels of unused slots are emptied and hidden so a previous battle's labels do not
    // remain.
    for (int s = b.unit_count + 1; s <= kMaxUnits; ++s) b.host->name_label(s, 0, 0, "", false);
}

void setup_play_by_play(Battle& b) {
    b.summary_text += CRLF;
    b.summary_text += "Battle play by play:";
    b.summary_text += CRLF;
    // A rule of 116 underscores under the heading.
    b.summary_text += std::string(116, '_');
    b.summary_text += CRLF;
}

void setup_video(Battle& b) { b.host->load_battle_sprites(b.view_size); }

void setup_script(Battle& b) { open_script(b); }

void setup_counters(Battle& b) {
    // click starts at 0, and click_count raises it before recording, so the first click is
    // recorded as 1.
    b.click = 0;
    b.ten_click_counter = 0;
}

// Run in this order by battle_setup. Each step has its own run_step, so a step that fails ends
// only itself and the later steps still run.
constexpr void (*kSetupSteps[])(Battle&) = {
    setup_follow_and_label, setup_grass,  setup_screens, setup_sound,  setup_watch,
    setup_reset,            setup_play_by_play, setup_video, setup_script, setup_counters,
};

// ------------------------------------------------------------ unit's turn

void turn_grid(Battle& b, int slot) {
    // A dead unit does not mark its cell, so the flag planted by unit_dies stays on the grid.
    if (unit_at(b, slot).is_dead != 0) return;
    Cell c = cell_of(b, slot);
    // The grid holds the slot number at the unit's cell before its program runs.
    set_cell(b, c.x, c.y, static_cast<int16_t>(slot));
}

void turn_program(Battle& b, int slot) {
    // Only the Runs outcome lets the program run. Both a sitting unit and one overheating this
    // turn lose the turn's program.
    if (settle_heat(b, slot) == HeatOutcome::Runs) read_code(b);
}

void turn_node(Battle& b, int slot) {
    // The node rule is turned off only when the options are in use (use_options 1).
    if (b.settings.node_off && b.use_options == 1) return;
    UnitState& u = unit_at(b, slot);
    // The unit's cell is the rounded quotient; with a zero cell size the
    // quotient fails the step.
    const bool on_node = b.cell_w != 0 && b.cell_h != 0
                             ? cell_of(b, slot) == Cell{b.node_x, b.node_y}
                             : to_int16(static_cast<double>(u.pos_x) / b.cell_w) == b.node_x &&
                                   to_int16(static_cast<double>(u.pos_y) / b.cell_h) == b.node_y;
    if (on_node) {
        // The node settings are added on every turn spent on the node, not only on arrival. The
        // conversions fail the step if a total leaves its integer range.
        u.score = to_int32(u.score + lead_num(b.settings.node_points));
        u.fuel = to_int16(u.fuel + lead_num(b.settings.node_fuel));
        u.ammo = to_int16(u.ammo + lead_num(b.settings.node_ammo));
        // on_node is 0 only on the turn of arrival, so the message appears once per visit.
        if (u.on_node == 0) log_event(b, slot, " moves into the strategy node! ");
        u.on_node = 1;
    } else {
        u.on_node = 0;
    }
}

void turn_cloak(Battle& b, int slot) {
    UnitState& u = unit_at(b, slot);
    // Only a cloak that is on (cloaked -1) is charged or ended here. settle_heat also heats a
    // shielded cloaked unit by 2 instead of 1.
    if (u.cloaked != -1) return;
    if (u.ammo < 0) {
        u.ammo = 0;
        u.cloaked = 0;
        // Ammunition driven below 0 by last turn's charge ends the cloak, clears the ammunition to
        // 0 and records "Y".
        unit_record(b, slot, "Y");
    } else {
        // Ammunition may go below 0 here; the unit decloaks next turn.
        u.fuel = to_int16(u.fuel - b.tables.fuel_cost[5]);
        u.ammo = to_int16(u.ammo - b.tables.ammo_cost[5]);
    }
}

void turn_projectiles(Battle& b, int slot) {
    UnitState& u = unit_at(b, slot);
    // mek_missile and mek_grenade get only b; unit_turn has set cur_unit to this slot before any
    // turn step.
    if (u.missile_live != 1 && u.grenade_live != 1) return;  // mostly: nothing in flight
    // A missile moves up to four times and a grenade up to twice per turn. The live flag is
    // checked before each move, so a projectile that ends partway stops moving.
    for (int i = 0; i < 4; ++i)
        run_step([&] {
            if (u.missile_live == 1) mek_missile(b);
        });
    for (int i = 0; i < 2; ++i)
        run_step([&] {
            if (u.grenade_live == 1) mek_grenade(b);
        });
}

[[gnu::noinline]] void show_views(Battle& b, int slot) {
    const UnitState& u = unit_at(b, slot);
    // The follow window shows only the slot it follows, and only while it is open.
    if (b.followcam_open && b.followbug == slot) {
        b.host->set_text(UiText::FollowCaption, "Following " + u.unit_name);
        b.host->set_text(UiText::FollowStatus2, stat_columns(u));
    }
    // The name is fitted to the 15-character name column so the line lines up under stats_heading.
    if (b.stats_on) b.host->stats_line(slot, fit(u.unit_name, kNameColumn) + " " + stat_columns(u));
}

void turn_views(Battle& b, int slot) {
    // The command line and most battles show neither (and skip the texts'
    // set-up altogether).
    if (b.followcam_open || b.stats_on) show_views(b, slot);
}

void turn_status_records(Battle& b, int slot) {
    const UnitState& u = unit_at(b, slot);
    // Score, damage, fuel, ammunition, burn rate and heat, in this order.
    const long long values[] = {u.score, u.damage, u.fuel, u.ammo, u.burn, u.heat};
    // Each letter of "SDFABH" pairs with the value at the same position. Taken last, after all of
    // the turn's changes.
    savemove_status(b, slot - 1, "SDFABH", values);
}

// Run in this order for each slot by unit_turn, each step inside its own run_step.
constexpr void (*kTurnSteps[])(Battle&, int) = {
    turn_grid, turn_program, turn_node, turn_cloak, turn_projectiles, turn_views, turn_status_records,
};

// ------------------------------------------------------------ the click

void click_view_refresh(Battle& b) {
    // In 3D mode the 3D window is shown and the main window hidden at every click. Text Only
    // copies the play-by-play so far.
    if (b.settings.view_mode == ViewMode::View3D) {
        b.host->show(UiPanel::ThreeDWindow, true);
        b.host->show(UiPanel::MainWindow, false);
    } else if (b.settings.view_mode == ViewMode::TextOnly) {
        b.host->set_text(UiText::TextView, b.summary_text);
    }
}

void click_turns(Battle& b) {
    // Bounded by both unit_count and kMaxUnits; unit_turn also ignores slots outside 1..kMaxUnits.
    for (int slot = 1; slot <= b.unit_count && slot <= kMaxUnits; ++slot) unit_turn(b, slot);
}

void click_stop_roaming(Battle& b) {
    if (!b.settings.stop_roaming_end) return;
    // The check comes before the increment, so a count that has reached 100 ends the battle on the
    // next click. Every slot's fuel is zeroed, which also makes click_running_dry stall and log
    // the units later in this click.
    if (b.still_clicks == 100) {
        for (int s = 1; s <= kMaxUnits; ++s) unit_at(b, s).fuel = 0;
        b.battle_active = 0;
        log_event(b, 0, " No movement detected, fuel levels depleted to end battle.");
    }
    b.still_clicks = to_int16(b.still_clicks + 1);
}

void click_count(Battle& b) {
    // Added as a double so that to_int32 can fail the step instead of wrapping.
    b.click = to_int32(b.click + 1.0);
    // The "T" record follows this click's turn records, since the turns run earlier in the click.
    savemove(b, "T", b.unit_count, "C", 0, b.click);
    if (b.settings.view_mode == ViewMode::View3D || b.bm3d == -1)
        b.host->set_text(UiText::ThreeDClick, plain_text(b.click));
    if (b.followcam_open) b.host->set_text(UiText::FollowCounter, plain_text(b.click));
}

void click_limit(Battle& b) {
    if (b.use_options != 1) return;
    const double limit = lead_num(b.settings.click_limit);
    // A limit of 0 means none. With a limit of 500, click 500 clears battle_active and the rest of
    // that click still runs.
    if (limit != 0 && b.click >= limit) b.battle_active = 0;
}

// A tune that ended while the music is on starts again at the end of the
// click (with or without a window to show the captions).
void restart_music(Battle& b) {
    if (b.music_restart == 1) {
        closemm6(b);
        titlesound(b);
        b.music_restart = 0;
    }
}

// The click label and the window caption, for a host that shows them.
void show_click_captions(Battle& b) {
    b.host->set_text(UiText::ClickLabel, b.click_label);
    std::string caption = "Zentak (" + b.click_label + ") ";
    if (b.tournament_mode)
        caption += "Tournament";
    else
        caption += "Battle: " + plain_text(b.battle_number) + " of " + b.settings.battle_count;
    if (b.settings.music_source == MusicSource::Midi) {
        const int track = b.host->midi_track();
        // Zero, when no tune plays, adds no track to the caption.
        if (track > 0) caption += "  MIDI: " + plain_text(track);
    }
    b.host->set_text(UiText::WindowCaption, caption);
}

void click_captions(Battle& b) {
    // Built even for a host that shows no texts.
    b.click_label = make_click_label(b.click);  // the play-by-play needs it
    if (b.host->shows_texts()) show_click_captions(b);
    // Runs whether or not captions are shown.
    restart_music(b);
}

void click_fuel_charge(Battle& b) {
    b.ten_click_counter = to_int16(b.ten_click_counter + 1);
    if (b.ten_click_counter != 10) return;
    // The counter starts over before the charge, so a charge that fails on a
    // fuel overflow does not stop every later charge of the battle.
    b.ten_click_counter = 0;
    // Charged to every slot up to kMaxUnits, not only those in the battle.
    for (int s = 1; s <= kMaxUnits; ++s) {
        UnitState& u = unit_at(b, s);
        u.fuel = to_int16(u.fuel - b.tables.fuel_cost[2]);
    }
    // Labels are re-placed every tenth click and shown only with names on and the unit still in
    // play.
    for (int s = 1; s <= kMaxUnits; ++s) place_name_label(b, s, b.settings.show_names && unit_in_play(b, s));
}

void click_last_alive(Battle& b) {
    int dead = 0;
    for (int s = 1; s <= b.unit_count && s <= kMaxUnits; ++s)
        if (unit_at(b, s).is_dead != 0) ++dead;
    // The battle ends when at most one unit is left. Example: 4 units with 3 dead stop it. A
    // one-unit battle stops after its first click.
    if (dead >= b.unit_count - 1) b.battle_active = 0;
    b.alive_count = static_cast<int16_t>(b.unit_count - dead);
}

void click_out_of_fuel(Battle& b) {
    // Checks every slot up to kMaxUnits. Runs before click_fuel_floor, so negative fuel counts as
    // empty too.
    for (int s = 1; s <= kMaxUnits; ++s)
        if (unit_at(b, s).fuel >= 1) return;
    b.battle_active = 0;
}

// Counts the changes of IFF code along the living slots, so a count of exactly 1 means all living
// units share one code. For example, codes A, A, B give 2 and the battle goes on. With no living
// unit the count is 0 and this rule does not stop the battle.
void click_one_team(Battle& b) {
    int changes = 0;
    const std::string* previous = nullptr;
    for (int s = 1; s <= kMaxUnits; ++s) {
        const UnitState& u = unit_at(b, s);
        if (u.is_dead != 0) continue;
        if (previous == nullptr || *previous != u.iff_code) ++changes;
        previous = &u.iff_code;
    }
    if (changes == 1) b.battle_active = 0;
}

void click_fuel_floor(Battle& b) {
    // Clears negative fuel only after the out-of-fuel check has seen it.
    for (int s = 1; s <= kMaxUnits; ++s)
        if (unit_at(b, s).fuel < 0) unit_at(b, s).fuel = 0;
}

void click_running_dry(Battle& b) {
    for (int s = 1; s <= kMaxUnits; ++s) {
        UnitState& u = unit_at(b, s);
        // stalled is set once, so the message is logged once per unit. unit_dies already stalls
        // dead units, so they get no message.
        if (u.stalled == 0 && u.fuel < 1) {
            u.stalled = 1;
            u.fuel = 0;
            log_event(b, s, " runs out of fuel and sputters to a stop awaiting possible doom!");
        }
    }
}

void click_summary_labels(Battle& b) {
    if (!b.host->shows_texts()) return;
    for (int s = 1; s <= b.unit_count && s <= kMaxUnits; ++s) {
        const UnitState& u = unit_at(b, s);
        if (u.damage >= b.max_damage) {
            b.host->summary_label(s, u.unit_name + " dead");
            // A dead unit's name label is hidden as well.
            place_name_label(b, s, false);
        } else {
            b.host->summary_label(s, u.unit_name + " " + plain_text(u.damage));
        }
    }
}

void click_slow_down(Battle& b) { b.host->slow_down(b.delay_setting); }

void click_recording(Battle& b) {
    if (b.settings.save_2d) savemovie(b, b.click);
}

// Last, so that a button that clears battle_active, such as cancel_battle, is seen by the loop
// right after this click.
void click_yield(Battle& b) { b.host->yield(); }

// Run in this order by run_click, each step inside its own run_step. The turns come first, then
// the click count and the stop rules. The fuel floor comes after the out-of-fuel check and before
// units are stalled.
constexpr void (*kClickSteps[])(Battle&) = {
    click_view_refresh, click_turns,       click_stop_roaming, click_count,          click_limit,
    click_captions,     click_fuel_charge, click_last_alive,   click_out_of_fuel,    click_one_team,
    click_fuel_floor,   click_running_dry, click_summary_labels, click_slow_down,    click_recording,
    click_yield,
};

}  // namespace

void battle(Battle& b) {
    // battle_active is read only between clicks, so every click completes all of its steps.
    battle_setup(b);
    while (b.battle_active == 1) run_click(b);
    finish_battle(b);
}

void battle_setup(Battle& b) {
    for (auto step : kSetupSteps) run_step([&] { step(b); });
}

void run_click(Battle& b) {
    for (auto step : kClickSteps) run_step([&] { step(b); });
}

void unit_turn(Battle& b, int slot) {
    if (slot < 1 || slot > kMaxUnits) return;
    // Set before the steps, so the steps and what they call see this slot as the current unit.
    b.cur_unit = static_cast<int16_t>(slot);
    for (auto step : kTurnSteps) run_step([&] { step(b, slot); });
}

HeatOutcome settle_heat(Battle& b, int slot) {
    // With overheating off, heat is left unchanged and the unit always runs.
    if (b.settings.overheat_off) return HeatOutcome::Runs;
    UnitState& u = unit_at(b, slot);
    // A shield value other than 0 or 1 neither heats nor cools.
    if (u.shield == 1) {
        u.heat = to_int16(u.heat + (u.cloaked == -1 ? 2 : 1));
    } else if (u.shield == 0) {
        u.heat = to_int16(u.heat - 1);
        u.cooldown = to_int16(u.cooldown - 1);
    }
    if (u.heat < 0) u.heat = 0;
    if (u.cooldown < 0) u.cooldown = 0;

    // Example with overheat_level 20: a shielded cloaked unit at heat 19 goes to 21 and overheats,
    // getting cooldown 10 and its shield dropped. Each later turn cools heat and cooldown by 1, so
    // the unit sits until cooldown reaches 0 at heat 11, then runs.
    if (u.heat < b.overheat_level && u.cooldown == 0) return HeatOutcome::Runs;
    // A dead unit that is too hot sits without overheating again.
    if (u.cooldown != 0 || u.is_dead != 0) return HeatOutcome::Sits;

    u.cooldown = 10;
    log_event(b, slot, " overheats power plant and shuts down to cool off.");
    u.shield = 0;
    paintit(b, 36, u.pos_x, u.pos_y, b.cell_px_w, b.cell_px_h);
    unit_record(b, slot, "H");
    return HeatOutcome::Overheats;
}

void unit_dies(Battle& b, int slot) {
    if (slot < 1 || slot > kMaxUnits) return;
    UnitState& u = unit_at(b, slot);
    u.is_dead = 1;
    u.fuel = 0;
    u.stalled = 1;
    Cell c = cell_of(b, slot);
    // The memorial flag replaces the unit on the grid; turn_grid never overwrites it.
    set_cell(b, c.x, c.y, kFlag);
    paintit(b, 52, u.pos_x, u.pos_y, b.cell_px_w, b.cell_px_h);
    // The record has its own run_step, so a failed record does not stop the death's remaining
    // steps.
    run_step([&] { unit_record(b, slot, "U"); });
    if (u.is_queen == 0) {
        log_event(b, slot, " is killed! ...Memorial flag planted!");
    } else {
        // The penalty is subtracted as a double and converted back, failing only this step on
        // overflow.
        run_step([&] { u.score = to_int32(static_cast<double>(u.score) - b.queen_penalty); });
        if (b.settings.queen_death_ends) {
            log_event(b, 0, " The Queen " + u.unit_name + " has died! ...The battle has ended.");
            // The battle stops only after the current click has finished.
            b.battle_active = 0;
        } else {
            log_event(b, 0, " The Queen " + u.unit_name + " has died!");
        }
    }
    death_sound(b);
    b.host->follow_button(slot, false);
}

void cancel_battle(Battle& b) {
    // Also ends a match: no further battles follow, and with use_options 0 the click limit and the
    // node switch no longer apply.
    b.multi_battle = false;
    b.battles_left = 1;
    b.use_options = 0;
    b.battle_active = 0;
    log_event(b, 0, " Battle Terminated by User!");
    b.host->set_text(UiText::SummaryButton, "Terminating Battle...  Please Wait.");
    b.host->show(UiPanel::SummaryButton, true);
}

}  // namespace zentak
