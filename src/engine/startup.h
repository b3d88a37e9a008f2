#pragma once
// "Start &battle simulation!": one battle or a run of several.
#include "engine/battle.h"

namespace zentak {

void start_battles(Battle& b);
// "&Cancel" of the load panel.
void cancel_load(Battle& b);

}  // namespace zentak
