// The expression evaluator over any text: it gives a finite value or fails,
// never anything else, and the same text (and draw) gives the same answer twice.
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "language/eval.h"
#include "util/failure.h"

using namespace zentak;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    NullHost host;
    Battle b(host);
    double first = 0, second = 0;
    bool ok1 = false, ok2 = false;
    // The generator starts alike both times: "rnd" draws the same number,
    // and "rnd(0)" repeats the same last one (seeding alone keeps the last
    // number drawn, so the generator is made anew).
    b.rng = Rng(size);
    run_step([&] { ok1 = eval_expression(b, text, first); });
    b.rng = Rng(size);
    run_step([&] { ok2 = eval_expression(b, text, second); });
    FUZZ_CHECK(ok1 == ok2, text);
    if (ok1) {
        FUZZ_CHECK(std::isfinite(first), text);
        FUZZ_CHECK(first == second, text);
    }
    return 0;
}
