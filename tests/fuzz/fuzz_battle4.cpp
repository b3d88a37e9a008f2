// Whole battles of four programs of any text (cut at the byte 0xFF) on a
// map with walls, flags and mines: see fuzz::check_battle.
#include "fuzz/fuzz_support.h"

using namespace zentak;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::BattleSetup setup;
    setup.programs = fuzz::split_input(data, size, 4);
    setup.map = size % 2 ? "maps\\minefield.map" : "maps\\fortress.map";
    setup.seed = size;
    setup.clicks = 150;
    auto f = fuzz::fight(setup);
    fuzz::check_battle(*f, setup);
    return 0;
}
