#pragma once
// The 3D battle script "3DBattle.dat": header sections at battle set-up,
// records during the battle (savemove, in services.h), final scores at the end.
#include <string>

#include "engine/battle.h"

namespace zentak {

inline constexpr const char* kScriptFile = "3DBattle.dat";

// The header sections, from "3D Battle Script File" to "[BATTLE]" included.
std::string script_header(const Battle& b);
// Creates or replaces 3DBattle.dat in the program folder, writes every
// section up to "[BATTLE]" and opens the script for records (b.script_path
// is set so savemove streams there). With an empty b.home the script stays in
// memory (b.script_buffer).
void open_script(Battle& b);
// Writes the ten final score records, closes the script.
void close_script(Battle& b);

}  // namespace zentak
