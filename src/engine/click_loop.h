#pragma once
// One battle, click by click: set-up, the units' turns, upkeep, stop rules.
#include "engine/battle.h"

namespace zentak {

// Runs one whole battle: set-up, clicks while battle_active is 1, then the
// end of battle (finish_battle).
void battle(Battle& b);
// The set-up before the first click.
void battle_setup(Battle& b);
// One click: every slot's turn, then the upkeep and the stop rules.
void run_click(Battle& b);
// One slot's turn: its cell, heat, program, node, cloak, projectiles, views.
void unit_turn(Battle& b, int slot);
// Shield heat at the start of a slot's turn: whether the unit runs its
// program this click, sits it out (cooling down, or dead and too hot), or
// overheats now (cooldown 10, shield dropped, message, sprite and record).
enum class HeatOutcome { Runs, Sits, Overheats };
HeatOutcome settle_heat(Battle& b, int slot);
// Death of a unit whose damage reached the maximum (the interpreter calls it
// when the unit asks for its first line).
void unit_dies(Battle& b, int slot);
// "&Cancel battle".
void cancel_battle(Battle& b);

}  // namespace zentak
