// Whole battles of two programs of any text (cut at the byte 0xFF), through
// the real loaders: see fuzz::check_battle for what every battle keeps.
#include "fuzz/fuzz_support.h"

using namespace zentak;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::BattleSetup setup;
    setup.programs = fuzz::split_input(data, size, 2);
    setup.seed = size;
    setup.clicks = 200;
    auto f = fuzz::fight(setup);
    fuzz::check_battle(*f, setup);
    return 0;
}
