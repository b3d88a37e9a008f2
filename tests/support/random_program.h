#pragma once
// Random Vorkin programs over the whole command language, for tests that need
// many different programs: the corpus replay, fuzzing and soak runs. The same
// seed and options always give the same text, on every machine (the generator
// uses its own arithmetic, never the standard library's distributions).
#include <cstdint>
#include <string>

namespace zentak::testing {

// The tests' own draws (splitmix64): the same numbers on every machine.
class SplitMix {
public:
    explicit SplitMix(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1 (n > 0).
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool percent(int p) { return below(100) < p; }

private:
    uint64_t state_;
};

struct RandomProgramOptions {
    // Number of program lines (labels, block ends and comments included),
    // drawn between the two bounds.
    int min_lines = 30;
    int max_lines = 120;
    // Lines a player would hardly write but the interpreter must take:
    // misspelt commands, "if" without "then", an "end if" with no block,
    // tabs and runs of blanks, odd letter case, numbers beyond 16 bits.
    bool malformed = true;
    // "password ..." lines (with the debug watch on for the marked unit a
    // password line asks for the password and may end the battle).
    bool passwords = true;
    // "self destruct" lines (they end the unit at once).
    bool self_destruct = true;
    // "debug on" / "debug off" lines.
    bool debug = true;
    // "queen" declaration lines.
    bool queen = true;
    // "data link command ..." and "data link resource ..." lines.
    bool data_link = true;
    // "iff code ..." lines, from a small set of team names so units meet.
    bool iff = true;
};

// The program text: Windows-1252, lines ended by CR LF, ready for the program
// loader (save it as an A.I. file, or hand it to TestBattle::program).
std::string random_program(uint64_t seed, const RandomProgramOptions& options = {});

}  // namespace zentak::testing
