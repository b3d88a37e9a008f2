// The random-program soak: --programs generated programs (the whole command
// language) fought two to four at a time in battles of --clicks clicks on the
// shipped maps, through the real loaders, each battle checked for the
// properties every battle keeps (fuzz::check_battle). Run under the
// sanitizers; a property that fails aborts with the battle's seeds.
//   soak_battles [--programs N] [--clicks N] [--seed N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "support/random_program.h"

using namespace zentak;

namespace {

const char* const kMaps[] = {
    "maps\\open_field.map", "maps\\corridors.map", "maps\\duel.map",       "maps\\fortress.map",
    "maps\\islands.map",    "maps\\melee.map",     "maps\\minefield.map",  "maps\\node_arena.map",
    "maps\\team_bases.map", "maps\\the_pit.map",
};

bool number_arg(int argc, char** argv, int& i, const char* name, uint64_t& into) {
    if (std::strcmp(argv[i], name) != 0) return false;
    if (i + 1 >= argc) {
        std::fprintf(stderr, "soak_battles: %s needs a number\n", name);
        std::exit(2);
    }
    into = std::strtoull(argv[++i], nullptr, 10);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    uint64_t programs = 1000, clicks = 1000, seed = 1;
    for (int i = 1; i < argc; ++i) {
        if (number_arg(argc, argv, i, "--programs", programs) || number_arg(argc, argv, i, "--clicks", clicks) ||
            number_arg(argc, argv, i, "--seed", seed))
            continue;
        std::fprintf(stderr, "usage: soak_battles [--programs N] [--clicks N] [--seed N]\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    uint64_t done = 0, battles = 0, total_clicks = 0, lines = 0;
    while (done < programs) {
        // The soak's own choices (units per battle, map), the same on every machine.
        const uint64_t pick = testing::SplitMix(seed * 1000003u + battles).next();
        fuzz::BattleSetup setup;
        const uint64_t units = std::min<uint64_t>(2 + pick % 3, programs - done);
        std::string seeds;
        for (uint64_t u = 0; u < units; ++u) {
            const uint64_t program_seed = seed * 1000000007ull + done + u;
            setup.programs.push_back(testing::random_program(program_seed));
            seeds += (u ? ", " : "") + std::to_string(program_seed);
        }
        setup.map = kMaps[(pick >> 8) % (sizeof kMaps / sizeof kMaps[0])];
        setup.clicks = static_cast<int>(clicks);
        setup.seed = pick;
        fuzz::set_context("battle " + std::to_string(battles + 1) + " on " + setup.map + ", battle seed " +
                          std::to_string(pick) + ", program seeds " + seeds);
        auto f = fuzz::fight(setup);
        fuzz::check_battle(*f, setup);
        done += units;
        ++battles;
        total_clicks += static_cast<uint64_t>(f->b.click);
        lines += static_cast<uint64_t>(f->b.lines_run);
        if (battles % 500 == 0)
            std::fprintf(stderr, "soak: %llu programs in %llu battles, %llu clicks, %.0f s\n",
                         static_cast<unsigned long long>(done), static_cast<unsigned long long>(battles),
                         static_cast<unsigned long long>(total_clicks),
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("soak: %llu programs in %llu battles, %llu clicks, %llu lines run, %.1f s; every battle kept its "
                "properties\n",
                static_cast<unsigned long long>(done), static_cast<unsigned long long>(battles),
                static_cast<unsigned long long>(total_clicks), static_cast<unsigned long long>(lines), seconds);
    return 0;
}
