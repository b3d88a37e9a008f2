/*
 * Carries out the commands that act on the running unit: moving, turning, missile and grenade
 * launches, mines, shield, cloak, repairs, the random value, IFF codes and the beep. Each command
 * marks its line as recognized, and most spend the whole click through end_turn. They change
 * fields of b.unit() and often write a 3D record through savemove. A command that changes the
 * unit's picture first erases it and sets st.redraw. redraw_unit_after_command, called after the
 * command, then paints the unit at its new place and heading and shows its label.
 */
#include "language/unit_commands.h"

#include <algorithm>

#include "actions/movement.h"
#include "engine/host.h"
#include "engine/services.h"
#include "language/variables.h"
#include "util/numtext.h"
#include "util/text.h"

namespace zentak {

namespace {

// Each cost accessor indexes one of the battle's tables by entry number. The callers pass fixed
// entries: 1 for missiles, 2 for mine laying, 5 for the cloak and 6 for grenades.
const DamageTable& tables(const Battle& b) { return b.tables; }
int16_t ammo_cost(const Battle& b, int i) { return tables(b).ammo_cost[static_cast<size_t>(i)]; }
int16_t fuel_cost(const Battle& b, int i) { return tables(b).fuel_cost[static_cast<size_t>(i)]; }
int16_t burn_cost(const Battle& b, int i) { return tables(b).burn_cost[static_cast<size_t>(i)]; }

// Sums of 16-bit fields are checked: a result that does not fit fails the line.
void add16(int16_t& field, double amount) { field = to_int16(static_cast<double>(field) + amount); }

// The acting commands use the whole click.
void end_turn(Battle& b) { b.click_spent = 1; }

// Calls drawit on one cell's pixel rectangle at the unit's current position. move and turn call it
// before the position or heading changes, so it covers the old place.
void erase_unit(Battle& b) {
    const UnitState& u = b.unit();
    drawit(b, u.pos_x, u.pos_y, b.cell_px_w, b.cell_px_h);
}

// line_recognized is set before the fuel check, so an empty tank still counts as a recognized
// line. Unlike turn, move leaves click_spent alone. A move costs the unit's burn rate in fuel and
// resets still_clicks.
Flow move(Battle& b, LineState& st, bool forward) {
    UnitState& u = b.unit();
    b.line_recognized = 1;
    // Without fuel the line does nothing and the turn goes on.
    if (u.fuel < 1) return Flow::EndCall;
    add16(u.fuel, -u.burn);
    erase_unit(b);
    st.redraw = true;
    b.still_clicks = 0;
    if (forward)
        m_forward(b);
    else
        m_bakward(b);
    // Mine laying costs ammo entry 2, and only on a move that did not bump. Ammo is clamped at 0:
    // with ammo 1 and a cost of 3 it becomes 0.
    if (u.bumped != 1 && u.laying_mines == 1)
        u.ammo = static_cast<int16_t>(std::max(0, u.ammo - ammo_cost(b, 2)));
    return Flow::Next;
}

// Turning spends the click before the fuel check. A unit without fuel still loses its click and
// then ends do_action with EndCall.
Flow turn(Battle& b, LineState& st, bool right) {
    UnitState& u = b.unit();
    b.line_recognized = 1;
    end_turn(b);
    if (u.fuel < 1) return Flow::EndCall;
    add16(u.fuel, -u.burn);
    st.redraw = true;
    erase_unit(b);
    turnit(b, right ? "R" : "L");
    // Headings run 1..4 and wrap. A right turn from 4 gives 5, which is set back to 1; a left turn
    // from 1 gives 0, which is set back to 4.
    if (right) {
        u.heading = static_cast<int16_t>(u.heading + 1);
        if (u.heading == 5) u.heading = 1;
    } else {
        u.heading = static_cast<int16_t>(u.heading - 1);
        if (u.heading == 0) u.heading = 4;
    }
    return Flow::Next;
}

// What differs between a missile and a grenade launch.
struct Launch {
    int cost;               // entry of ammo_cost and fuel_cost
    int self_damage;        // damset entry when fired with the shield up
    int self_burn;          // burn_cost entry when fired with the shield up
    const char* backfire;   // log text before the amount
    const char* record;     // 3D record action
    bool grenade;
};

constexpr Launch kMissile{1, 2, 2, " foolishly fires misile with shields up doing ", "M", false};
constexpr Launch kGrenade{6, 22, 23, " foolishly fires grenade with shields up doing ", "G", true};

Flow launch(Battle& b, LineState& st, const Launch& kind) {
    UnitState& u = b.unit();
    b.line_recognized = 1;
    end_turn(b);
    int16_t& live = kind.grenade ? u.grenade_live : u.missile_live;
    // A launch goes ahead only when no projectile of that kind is live and both ammo and fuel
    // cover the kind's entry. Otherwise the click is still spent and nothing else changes.
    if (!(live == 0 && u.ammo >= ammo_cost(b, kind.cost) && u.fuel >= fuel_cost(b, kind.cost))) return Flow::Next;

    // The cloak drops and cue 4 plays whether or not the shield makes the launch backfire.
    u.cloaked = 0;
    play_cue(b, 4);
    st.redraw = true;
    live = 1;
    if (u.shield == 1) {
        // Launching through one's own shield blows up in the launcher.
        const float factor = static_cast<float>(b.max_damage) * b.tables.damset[static_cast<size_t>(kind.self_damage)];
        // The self damage is max_damage times the kind's damset entry: max_damage 100 and an entry
        // of 0.25 add 25 to damage. The backfire also raises the burn rate, writes an "E" record
        // at the unit's cell and clears the live flag.
        const int16_t amount = to_int16(static_cast<double>(factor));
        add16(u.damage, amount);
        log_event(b, b.cur_unit, kind.backfire + plain_text(amount) + " damage to itself!");
        add16(u.burn, burn_cost(b, kind.self_burn));
        const Cell c = cell_of(b, b.cur_unit);
        savemove(b, "E", b.cur_unit - 1, "E", c.x, c.y);
        live = 0;
    }
    // Ammo and fuel are charged even after a backfire.
    add16(u.ammo, -ammo_cost(b, kind.cost));
    add16(u.fuel, -fuel_cost(b, kind.cost));
    if (kind.grenade) {
        u.grenade_x = u.pos_x;
        u.grenade_y = u.pos_y;
        u.grenade_heading = u.heading;
        u.grenade_travel = 0;
        // The grenade's travel restarts at 0, and a fuse below 2 is raised to 2 at launch. A fuse
        // set to 0 or 1 by cmd_set_grenade_fuse therefore flies as 2.
        if (u.grenade_fuse < 2) u.grenade_fuse = 2;
    } else {
        u.missile_x = u.pos_x;
        u.missile_y = u.pos_y;
        u.missile_heading = u.heading;
    }
    if (live == 0) {
        // A backfired launch has nothing in flight: keep the position at
        // 0, 0 like a burst projectile, or "#inbound" would report a
        // projectile that does not exist.
        (kind.grenade ? u.grenade_x : u.missile_x) = 0;
        (kind.grenade ? u.grenade_y : u.missile_y) = 0;
    }
    record_unit_action(b, kind.record);
    return Flow::Next;
}

}  // namespace

// Records nothing while either cell size is 0, because cell_of works from quotients by them.
// Otherwise writes a "C" record with the 0-based slot (cur_unit - 1), the action letter and the
// cell.
void record_unit_action(Battle& b, const char* action) {
    if (b.cell_w == 0 || b.cell_h == 0) return;
    const Cell c = cell_of(b, b.cur_unit);  // the rounded quotients
    savemove(b, "C", b.cur_unit - 1, action, c.x, c.y);
}

Flow cmd_move_forward(Battle& b, LineState& st, std::string_view) { return move(b, st, true); }
Flow cmd_move_backward(Battle& b, LineState& st, std::string_view) { return move(b, st, false); }
Flow cmd_turn_right(Battle& b, LineState& st, std::string_view) { return turn(b, st, true); }
Flow cmd_turn_left(Battle& b, LineState& st, std::string_view) { return turn(b, st, false); }
Flow cmd_launch_missile(Battle& b, LineState& st, std::string_view) { return launch(b, st, kMissile); }
Flow cmd_launch_grenade(Battle& b, LineState& st, std::string_view) { return launch(b, st, kGrenade); }

Flow cmd_set_grenade_fuse(Battle& b, LineState&, std::string_view line) {
    b.line_recognized = 1;
    // The number is read from index 16 of the line onward; a line of 16 characters or fewer passes
    // an empty view to lead_num. Setting the fuse does not spend the click.
    b.unit().grenade_fuse = to_int16(lead_num(line.size() >= 17 ? line.substr(16) : std::string_view()));
    return Flow::Next;
}

Flow cmd_lay_mines_on(Battle& b, LineState&, std::string_view) {
    b.line_recognized = 1;
    b.unit().laying_mines = 1;
    end_turn(b);  // switching the layer on is an act in the arena
    return Flow::Next;
}

// Unlike switching the layer on, switching it off does not spend the click.
Flow cmd_lay_mines_off(Battle& b, LineState&, std::string_view) {
    b.line_recognized = 1;
    b.unit().laying_mines = 0;
    return Flow::Next;
}

Flow cmd_raise_shield(Battle& b, LineState&, std::string_view) {
    b.line_recognized = 1;
    end_turn(b);
    b.unit().shield = 1;
    record_unit_action(b, "K");
    return Flow::Next;
}

Flow cmd_lower_shield(Battle& b, LineState&, std::string_view) {
    b.line_recognized = 1;
    end_turn(b);
    b.unit().shield = 0;
    record_unit_action(b, "V");
    return Flow::Next;
}

Flow cmd_cloak_on(Battle& b, LineState&, std::string_view) {
    UnitState& u = b.unit();
    b.line_recognized = 1;
    end_turn(b);
    // The cloak only checks that ammo and fuel cover entry 5; it charges neither here. If they
    // fall short, the click is spent and nothing is recorded. The value -1 reads as '1' through
    // #cloakstatus.
    if (u.ammo >= ammo_cost(b, 5) && u.fuel >= fuel_cost(b, 5)) {
        u.cloaked = -1;
        record_unit_action(b, "X");
    }
    return Flow::Next;
}

Flow cmd_cloak_off(Battle& b, LineState&, std::string_view) {
    b.line_recognized = 1;
    end_turn(b);
    b.unit().cloaked = 0;
    record_unit_action(b, "Y");
    return Flow::Next;
}

Flow cmd_attempt_repairs(Battle& b, LineState&, std::string_view) {
    UnitState& u = b.unit();
    b.line_recognized = 1;
    end_turn(b);
    // With the shield up, the click is spent and nothing else happens, not even a record.
    if (u.shield == 1) return Flow::Next;
    // p is 1 exactly when next() returned a value in [0, 0.1), and s is 1 when its own call
    // returned a value in [0, 0.05).
    const int p = static_cast<int>(int_floor(10 * b.rng.next() + 1));
    const int s = static_cast<int>(int_floor(20 * b.rng.next() + 1));
    // The fuel mishap needs fuel left. It raises the burn rate by burn_cost entry 21.
    if (s == 1 && u.fuel > 0) {
        add16(u.burn, burn_cost(b, 21));
        log_event(b, b.cur_unit, " damages fuel system during repair attempt, fuel burn rate increased!");
    }
    if (p == 1) {
        // Damage never goes below 0, and the log reports the damage it kept.
        u.damage = static_cast<int16_t>(std::max(0, u.damage - 1));
        log_event(b, b.cur_unit, " completes repairs lowering damage to " + plain_text(u.damage));
    }
    if (u.damage < 0) u.damage = 0;
    record_unit_action(b, "A");
    return Flow::Next;
}

Flow cmd_generate_random(Battle& b, LineState&, std::string_view) {
    b.line_recognized = 1;
    // The generator is reseeded from the host clock before every draw. int_floor(4 * x + 1) gives
    // 1..4 for x in [0, 1).
    b.rng.reseed_from_clock(b.host->clock());
    b.unit().random_value = to_int16(int_floor(4 * b.rng.next() + 1));
    return Flow::Next;
}

Flow cmd_iff_code(Battle& b, LineState&, std::string_view line) {
    b.line_recognized = 1;
    // With options in use and IFF switched off in the settings, the line is recognized but changes
    // nothing.
    if (b.use_options == 1 && b.settings.iff_off) return Flow::Next;
    UnitState& u = b.unit();
    // The code is the trimmed text from index 9 onward, or empty for a shorter line.
    u.iff_code = trim(line.size() >= 10 ? line.substr(9) : std::string_view());
    bool owned = false;
    // Every hive row already carrying the code gets its own "9" record.
    for (int row = 1; row <= kMaxUnits; ++row)
        if (b.hive_vars[static_cast<size_t>(row)][1] == u.iff_code) {
            owned = true;
            savemove(b, "C", b.cur_unit - 1, "9", 0, row);
        }
    // A new code claims row hive_next, clamped into 1..kMaxUnits. Only column 1 is overwritten, so
    // the team values left by the row's former owner carry over.
    if (!owned) {
        const int row = std::clamp<int>(b.hive_next, 1, kMaxUnits);
        b.hive_vars[static_cast<size_t>(row)][1] = u.iff_code;  // its values stay
        savemove(b, "C", b.cur_unit - 1, "9", 0, row);
    }
    // hive_next advances on every IFF line, whether the code was owned or not, and stops at
    // kMaxUnits. From then on, later new codes keep overwriting that last row.
    if (b.hive_next < kMaxUnits) ++b.hive_next;
    return Flow::Next;
}

Flow cmd_beep(Battle& b, LineState&, std::string_view) {
    b.line_recognized = 1;
    if (b.settings.sound_on) b.host->beep();
    return Flow::Next;
}

void redraw_unit_after_command(Battle& b, const LineState& st) {
    // redraw_unit is cleared even when nothing is drawn, so a request never outlives this call.
    const bool wanted = st.redraw || b.redraw_unit != 0;
    b.redraw_unit = 0;
    UnitState& u = b.unit();
    if (!wanted || u.is_dead != 0) return;

    // Shield up with walk_frame 1 gives base 32, so heading 3 paints picture 34. Shield down with
    // walk_frame 0 and heading 3 paints 24. A heading outside 1..4 paints only the overlays.
    if (u.heading >= 1 && u.heading <= 4) {
        // Sprite rows: shield up / down, each in two walking poses.
        int base = 0;
        if (u.shield != 0)
            base = u.walk_frame == 1 ? 32 : 39;
        else
            base = u.walk_frame == 1 ? 2 : 22;
        paintit(b, base + u.heading - 1, u.pos_x, u.pos_y, b.cell_px_w, b.cell_px_h);
    }
    // The marked slot gets overlay 16 and a queen gets overlay 20, both painted over the body in
    // that order.
    if (b.cur_unit == marked_slot(b)) paintit(b, 16, u.pos_x, u.pos_y, b.cell_px_w, b.cell_px_h);
    if (u.is_queen != 0) paintit(b, 20, u.pos_x, u.pos_y, b.cell_px_w, b.cell_px_h);
    // walk_frame flips on every redraw, so successive redraws alternate the two poses.
    u.walk_frame = u.walk_frame == 1 ? 0 : 1;

    // The label reads name (ammo,damage,fuel,heat), for example "abc (12,3,40,0)". It is placed
    // one cell to the right of and one cell above the unit's pixel position.
    if (b.settings.show_names && b.host->shows_texts()) {
        std::string tag = trim(u.unit_name) + " (";
        append_number(tag, u.ammo);
        tag += ',';
        append_number(tag, u.damage);
        tag += ',';
        append_number(tag, u.fuel);
        tag += ',';
        append_number(tag, u.heat);
        tag += ')';
        b.host->name_label(b.cur_unit, u.pos_x + b.cell_px_w, u.pos_y - b.cell_px_h, tag, true);
    }
}

}  // namespace zentak
