#pragma once
// One random generator per battle run. Uniform in [0, 1). A fixed seed makes
// every draw reproducible, including reseeds from the clock, because the
// clock itself comes from the host (a deterministic clock in seeded runs).
#include <cstdint>

namespace zentak {

class Rng {
public:
    explicit Rng(uint64_t seed = 0x5eed2026u) { seed_with(seed); }

    void seed_with(uint64_t seed);
    // Mixes a clock reading into a fresh state ("reseed from the clock").
    void reseed_from_clock(double clock_seconds);
    // Next number in [0, 1).
    double next();
    // The "rnd" function of expressions: x < 0 restarts the sequence for the
    // seed x and returns its first number, x = 0 repeats the last number,
    // x > 0 gives the next.
    double rnd(double x);
    double last() const { return last_; }

private:
    uint64_t state_[2] = {0, 0};
    double last_ = 0.0;
};

}  // namespace zentak
