// Whole battles of two programs of any text (cut at the byte 0xFF), through
// the real loaders: see fuzz::check_battle for what every battle keeps.
#include "fuzz/fuzz_support.h"

using namespace zentak;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::BattleSpec spec;
    spec.programs = fuzz::split_input(data, size, 2);
    spec.seed = size;
    spec.clicks = 200;
    auto f = fuzz::fight(spec);
    fuzz::check_battle(*f, spec);
    return 0;
}
