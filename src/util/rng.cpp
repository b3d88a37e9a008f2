/*
 * Produces reproducible numbers in [0, 1): splitmix spreads a 64-bit seed over two state words,
 * next() steps xoroshiro128+ and keeps its result in last_, and rnd() reseeds, repeats or steps
 * depending on the sign of its argument.
 */
#include "util/rng.h"

#include <cstring>

namespace zentak {

namespace {
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

uint64_t bits_of(double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}
}  // namespace

void Rng::seed_with(uint64_t seed) {
    uint64_t s = seed;
    state_[0] = splitmix(s);
    state_[1] = splitmix(s);
    // An all-zero state would make xoroshiro128+ return zero forever.
    if (state_[0] == 0 && state_[1] == 0) state_[1] = 1;
}

void Rng::reseed_from_clock(double clock_seconds) { seed_with(bits_of(clock_seconds) ^ 0xC10C4u); }

double Rng::next() {
    // xoroshiro128+: small, fast and the same on every machine.
    uint64_t s0 = state_[0], s1 = state_[1];
    uint64_t result = s0 + s1;
    s1 ^= s0;
    state_[0] = rotl(s0, 24) ^ s1 ^ (s1 << 16);
    state_[1] = rotl(s1, 37);
    // The top 53 bits divided by 2^53 give at most (2^53 - 1)/2^53, so 1.0 never comes out.
    last_ = static_cast<double>(result >> 11) * (1.0 / 9007199254740992.0);
    return last_;
}

double Rng::rnd(double x) {
    if (x < 0) {
        seed_with(bits_of(x));
        return next();
    }
    if (x == 0) return last_;
    return next();
}

}  // namespace zentak
