#pragma once
// A match: the same line-up of programs fought over and over, round r with
// seed S + r, and the results counted per program (wins, ties, losses, mean
// score, mean clicks). Rounds are independent battles, so they run side by
// side on several threads, or in shards on several machines whose results
// are merged afterwards; the counts are sums of whole numbers, so the table
// is the same however the rounds were spread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zentak {

struct MatchSetup {
    std::string home;                   // the program folder
    std::vector<std::string> programs;  // A.I. files in slot order (paths the battle loader resolves)
    std::vector<std::string> names;     // how the table names them (the same count)
    std::string map;                    // map file; "" for the program folder's default
    std::string click_limit;            // "" for the program folder's setting
    uint64_t seed = 0;
    int64_t rounds = 0;
    int shard = 1, shards = 1;          // rounds r with r mod shards = shard - 1
    int jobs = 1;
    // Called now and then on the calling thread with the rounds done so far.
    std::function<void(int64_t done, int64_t total)> progress;
};

struct MatchTally {
    std::string name;
    int64_t wins = 0, ties = 0, losses = 0;
    int64_t score_sum = 0;
    int64_t clicks_sum = 0;
};

struct MatchResult {
    uint64_t seed = 0;
    int64_t rounds = 0;                 // rounds of the whole match
    int shards_of = 1;                  // M of --shard K/M
    std::vector<int> shards;            // the K held here, ascending
    int64_t rounds_run = 0;             // rounds fought and counted here
    std::string map;
    std::string click_limit;
    std::vector<MatchTally> tallies;    // one per slot
    std::string error;                  // why rounds stopped early ("" when all ran)
};

// The rounds of the setup's shard, on `jobs` threads.
MatchResult run_match(const MatchSetup& setup);

// Rounds of a shard: r in 0..rounds-1 with r mod shards = shard - 1.
int64_t shard_rounds(int64_t rounds, int shard, int shards);

// The printed table (and its header lines).
std::string match_table(const MatchResult& r);
// The same results as JSON (what merge reads back).
std::string match_json(const MatchResult& r);
// Reads match_json's text; nullopt with `error` set when it is not one.
std::optional<MatchResult> parse_match_json(const std::string& text, std::string& error);
// Adds `part` into `into`: same match (seed, rounds, line-up, map, click
// limit, shard count) and shards not yet held. False with `error` otherwise.
bool merge_match(MatchResult& into, const MatchResult& part, std::string& error);

// The 95% Wilson score interval of a rate of `hits` in `n` trials.
struct RateInterval {
    double low = 0, high = 0;
};
RateInterval wilson_interval(int64_t hits, int64_t n);

}  // namespace zentak
