#pragma once
// The game's command line ("/S:", "/B:", "/M:", "/E:", "/3D:", "/?") and the
// unattended run it asks for.
#include <string>

#include "engine/battle.h"

namespace zentak {

struct CommandLine {
    std::string openeditfile;   // "/E:"
    std::string scenariofile;   // "/S:"
    std::string battlerecord;   // "/B:"
    std::string movierecord;    // "/M:"
    std::string movierecord3d;  // "/3D:"
    int16_t bm3d = 0;           // -1 when "/3D:" is present
    bool help = false;          // "/?"
};

// The whole command line is upper-cased and a blank appended; each switch is
// found anywhere in it and its value runs to the next blank.
CommandLine parse_command_line(const std::string& command_line);
// The "/?" message, lines joined by CR LF.
std::string command_line_help();
// Copies the switches into the battle record (scenariofile, battlerecord...).
void apply_command_line(Battle& b, const CommandLine& c);

// What the unattended run did.
enum class RunOutcome {
    NoScenario,       // no "/S:": the user drives the program
    ScenarioMissing,  // the scenario file could not be opened (message shown)
    Refused,          // the start was refused (start ammo, max damage or fuel 0)
    Stopped,          // the map or a program could not be loaded
    Ran,              // the battles ran
};

// The first activation of the main window: recordings asked for by the
// command line are ticked, and with a scenario it is loaded, fought,
// summarised and, with "/B:", saved. Names from the command line are found
// in any letter case.
RunOutcome unattended_run(Battle& b);

}  // namespace zentak
