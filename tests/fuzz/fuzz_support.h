#pragma once
// What the fuzz targets and the soak share: a program folder made from the
// shipped data, whole battles fought from program texts through the real
// loaders, and the properties every battle must keep.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/battle.h"
#include "engine/host.h"
#include "engine/startup.h"

namespace zentak::fuzz {

// A property that does not hold: says which and aborts, so libFuzzer keeps
// the input as a crash and the soak stops with a failure.
[[noreturn]] void property_failed(const char* what, const std::string& detail);
// Said with every failed property: what was running (the soak's battle and seeds).
void set_context(const std::string& what);
#define FUZZ_CHECK(cond, detail) \
    do {                         \
        if (!(cond)) ::zentak::fuzz::property_failed(#cond, (detail)); \
    } while (0)

// A program folder for this process: the shipped settings files and maps
// (no pictures or sounds) copied once into a fresh temporary folder.
const std::string& fuzz_home();

// The input cut into `n` texts at the byte 0xFF (a byte a program text
// never needs); missing parts are empty, extra cuts stay in the last part.
std::vector<std::string> split_input(const uint8_t* data, size_t size, int n);

// What one fuzzed battle is: who fights, where, for how long.
struct BattleSetup {
    std::vector<std::string> programs;  // program texts, one unit each (at most 10)
    std::string map = "maps\\open_field.map";
    int clicks = 200;                   // click limit
    uint64_t seed = 1;
    bool record = true;                 // write the 2D recording and check it
};

struct FoughtBattle {
    NullHost host;
    Battle b{host};
    StartOutcome outcome = StartOutcome::Stopped;
    std::string recording;  // the 2D recording's text when recorded
};

// Saves the programs as A.I. files, loads a scenario naming them and fights
// the battle in the Text Only view through `start_battles`.
std::unique_ptr<FoughtBattle> fight(const BattleSetup& setup);

// After a battle: it ran, the click count is within the limit, every unit
// that lives stands inside the arena, the grid holds only cell codes, and
// the recording holds exactly one frame per click whose units stand inside
// the arena.
void check_battle(const FoughtBattle& f, const BattleSetup& setup);

}  // namespace zentak::fuzz
