#pragma once
// The commands that act on the running unit itself: moving and turning,
// launches, mines, shields, cloak, repairs, the random generator, IFF codes
// and the beep; and the redraw of the unit after a command.
#include <string_view>

#include "engine/battle.h"

namespace zentak {

// What the interpreter does after a command of its chain.
enum class Flow {
    Next,     // go on with the next test of the chain
    Restart,  // cur_line was replaced: start a new pass
    EndCall,  // end do_action at once (no weapon, no redraw, no error classes)
};

class ProgramIndex;
struct LineFacts;

// State of one do_action call, shared by its passes.
struct LineState {
    // The running unit, its program and slot, looked up once for the line
    // (every int16_t the line writes could otherwise be cur_unit, so the
    // compiler would read it and work the places out again and again).
    UnitState* unit = nullptr;
    UnitProgram* program = nullptr;
    int slot = 0;
    bool redraw = false;  // the command changed the unit's picture
    // The running slot's program index, when the caller looked it up for
    // the turn (null: look it up).
    ProgramIndex* index = nullptr;
    // The scan command this pass's line names, from the line's facts (see
    // scan_command_of): -1 when the scanner turns the line away.
    int8_t scan_command = -1;
    // The facts of the running text when they are known to be of exactly
    // that text (it is where they keep it), else null; and whether the pass
    // ended in a "then" part (run_then). A "then" part of such a text is the
    // same text every time, so its facts are linked to the text's once.
    LineFacts* exact = nullptr;
    bool then_run = false;
};

// Every command takes the trimmed, lower-case line it matched.
Flow cmd_move_forward(Battle& b, LineState& st, std::string_view line);
Flow cmd_move_backward(Battle& b, LineState& st, std::string_view line);
Flow cmd_turn_right(Battle& b, LineState& st, std::string_view line);
Flow cmd_turn_left(Battle& b, LineState& st, std::string_view line);
Flow cmd_launch_missile(Battle& b, LineState& st, std::string_view line);
Flow cmd_launch_grenade(Battle& b, LineState& st, std::string_view line);
Flow cmd_set_grenade_fuse(Battle& b, LineState& st, std::string_view line);
Flow cmd_lay_mines_on(Battle& b, LineState& st, std::string_view line);
Flow cmd_lay_mines_off(Battle& b, LineState& st, std::string_view line);
Flow cmd_raise_shield(Battle& b, LineState& st, std::string_view line);
Flow cmd_lower_shield(Battle& b, LineState& st, std::string_view line);
Flow cmd_cloak_on(Battle& b, LineState& st, std::string_view line);
Flow cmd_cloak_off(Battle& b, LineState& st, std::string_view line);
Flow cmd_attempt_repairs(Battle& b, LineState& st, std::string_view line);
Flow cmd_generate_random(Battle& b, LineState& st, std::string_view line);
Flow cmd_iff_code(Battle& b, LineState& st, std::string_view line);
Flow cmd_beep(Battle& b, LineState& st, std::string_view line);

// Draws the running unit again when the command (st.redraw) or the weapon
// code (redraw_unit, cleared here) changed its picture and it is alive.
void redraw_unit_after_command(Battle& b, const LineState& st);

// The same, for every line: most lines change no picture.
inline void redraw_after_command(Battle& b, const LineState& st) {
    if (st.redraw || b.redraw_unit != 0) redraw_unit_after_command(b, st);
}

// The 3D record of the running unit at its cell (type "C").
void record_unit_action(Battle& b, const char* action);

}  // namespace zentak
