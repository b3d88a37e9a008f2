#pragma once
// The 3D battle script "3DBattle.dat": header sections at battle set-up,
// records during the battle (savemove, in services.h), final scores at the end.
#include "engine/battle.h"

namespace zentak {

// Creates or replaces 3DBattle.dat in the program folder, writes every
// section up to "[BATTLE]" and opens the script for records.
void open_script(Battle& b);
// Writes the ten final score records, closes the script.
void close_script(Battle& b);

}  // namespace zentak
