// zentak-cli match: the same line-up fought round after round (round r with
// seed S + r), on several threads or in shards, and a table of wins, ties,
// losses, mean score and mean clicks per program. zentak-cli merge adds up
// the JSON results of shards into the table of the whole match.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "arena/map.h"
#include "cli/commands.h"
#include "config/match.h"
#include "util/files.h"
#include "util/text.h"

namespace zentak::cli {

namespace {

constexpr const char* kMatchUsage =
    "usage: zentak-cli match A.ai B.ai [C.ai ...] --rounds N [--home DIR] [--map FILE] [--seed S] [--jobs J] "
    "[--shard K/M] [--clicks N] [--json]";
constexpr const char* kMergeUsage = "usage: zentak-cli merge PART.json... [--json]";

// Prints "zentak-cli COMMAND: PROBLEM" followed by the usage line, and returns 2, the usage-error
// status.
int usage_error(const char* command, const char* usage, const std::string& problem) {
    std::fprintf(stderr, "zentak-cli %s: %s\n%s\n", command, problem.c_str(), usage);
    return 2;
}

// Digits are accepted only through parse_seed, then bounds-checked as unsigned. For --jobs, "0"
// and "1025" both fail. out is changed only on success.
bool parse_count(const std::string& text, int64_t& out, int64_t low, int64_t high) {
    uint64_t v = 0;
    if (!parse_seed(text, v) || v < static_cast<uint64_t>(low) || v > static_cast<uint64_t>(high)) return false;
    out = static_cast<int64_t>(v);
    return true;
}

// Writes the bytes without checking; main checks standard output after the command returns.
void print(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// The progress line, on a terminal only.
void show_progress(int64_t done, int64_t total) {
    // "\r" rewrites the same line each call, for example "round 3 of 10"; once done reaches total
    // the line is blanked with 40 spaces.
    std::fprintf(stderr, "\rround %lld of %lld", static_cast<long long>(done), static_cast<long long>(total));
    if (done >= total) std::fprintf(stderr, "\r%40s\r", "");
    std::fflush(stderr);
}

}  // namespace

// Parses options, finds each A.I. file, checks that the map reads, runs run_match and prints a
// table or JSON. Exit 2 is a usage error; exit 1 is a missing file or an error from the match, in
// which case the results are still printed.
int cmd_match(const Args& args) {
#ifdef __GLIBC__
    // Every round builds and frees a battle of a few hundred kilobytes; the
    // memory is kept for the next round instead of being handed back to the
    // system and faulted in again (which cost more than the battles' setup).
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    // Both thresholds are 64 << 20 = 67108864 bytes, so freed memory below that stays in the heap
    // and blocks below it are not mapped separately.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
#endif
    auto bad = [](const std::string& problem) { return usage_error("match", kMatchUsage, problem); };
    std::vector<std::string> files;
    std::string home, map;
    std::optional<uint64_t> seed;
    int64_t rounds = -1, jobs = 0, clicks = -1;
    int64_t shard = 1, shards = 1;
    bool json = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps i past the value so the value is not taken as a file name; fails when the option
        // is the last argument.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        std::string v;
        if (a == "--home") {
            if (!value(home)) return bad("--home needs a folder");
        } else if (a == "--map") {
            if (!value(map)) return bad("--map needs a map file");
        } else if (a == "--rounds") {
            if (!value(v) || !parse_count(v, rounds, 1, 1000000000000LL)) return bad("--rounds needs a whole number from 1");
        } else if (a == "--seed") {
            uint64_t s = 0;
            if (!value(v) || !parse_seed(v, s)) return bad("--seed needs a whole number from 0 to 18 digits long");
            seed = s;
        } else if (a == "--jobs") {
            if (!value(v) || !parse_count(v, jobs, 1, 1024)) return bad("--jobs needs a whole number from 1 to 1024");
        } else if (a == "--clicks") {
            if (!value(v) || !parse_count(v, clicks, 1, 32767)) return bad("--clicks needs a whole number from 1 to 32767");
        } else if (a == "--shard") {
            // "2/3" gives shard 2 of 3; "4/3" is rejected because K exceeds M; with no value or no
            // slash, slash is npos and the option is rejected.
            const size_t slash = (value(v) ? v.find('/') : std::string::npos);
            if (slash == std::string::npos || !parse_count(v.substr(0, slash), shard, 1, 1000000) ||
                !parse_count(v.substr(slash + 1), shards, 1, 1000000) || shard > shards)
                return bad("--shard needs K/M with K from 1 to M");
        } else if (a == "--json") {
            json = true;
        } else if (starts_with(a, "--")) {
            return bad("unknown option " + a);
        } else {
            // Any other argument, even one starting with a single "-", is taken as an A.I. file.
            files.push_back(a);
        }
    }
    if (files.size() < 2 || files.size() > 10) return bad("name two to ten A.I. files");
    if (rounds < 0) return bad("--rounds is needed");

    // The battle here is seeded with 0, not the clock; it serves for the program folder, settings
    // and the map check, while the rounds take m.seed.
    CliBattle run(home, 0);
    Battle& b = run.b;
    MatchSetup m;
    m.home = b.home;
    // Without --seed the match starts from 0, so two such runs fight with the same seeds.
    m.seed = seed.value_or(0);
    m.rounds = rounds;
    m.shard = static_cast<int>(shard);
    m.shards = static_cast<int>(shards);
    // hardware_concurrency may return 0; the max makes that 1 job.
    m.jobs = jobs > 0 ? static_cast<int>(jobs) : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (clicks > 0) m.click_limit = std::to_string(clicks);
    for (const std::string& f : files) {
        std::error_code ec;
        // A name that exists from the current folder is made absolute; otherwise it is looked up
        // under the program folder. The table shows only the file name.
        const std::string path = file_exists(f) ? std::filesystem::absolute(f, ec).string() : resolve_path(b.home, f);
        if (!file_exists(path)) return file_error(f, "A.I. file not found");
        m.programs.push_back(path);
        m.names.push_back(std::filesystem::path(f).filename().string());
    }
    if (!map.empty()) {
        std::error_code ec;
        // A name that does not exist as given is kept as typed and left to read_map_file to find.
        m.map = file_exists(map) ? std::filesystem::absolute(map, ec).string() : map;
        if (!read_map_file(b, m.map)) return file_error(map, "map file not found");
    } else {
        // With no --map, m.map stays empty; the map named in the settings is only checked here.
        const std::string default_map = trim(b.settings.map_file).empty() ? std::string("default.dat") : b.settings.map_file;
        if (!read_map_file(b, default_map))
            return file_error(default_map, "map file not found (fix Default_Map= in loadlist.dat)");
    }
    // Only when both streams are terminals, so redirected output holds no "\r" progress lines.
    if (isatty(STDOUT_FILENO) && isatty(STDERR_FILENO)) m.progress = show_progress;

    MatchResult r = run_match(m);
    // The table names the map as given; JSON parts of one match must agree.
    r.map = map;
    print(json ? match_json(r) : match_table(r));
    if (!r.error.empty()) {
        std::fprintf(stderr, "zentak-cli match: %s\n", r.error.c_str());
        return 1;
    }
    return 0;
}

// The first parsed part becomes the total and each later part is merged into it; the first file
// that cannot be read, parsed or merged ends the run with status 1 and prints nothing.
int cmd_merge(const Args& args) {
    auto bad = [](const std::string& problem) { return usage_error("merge", kMergeUsage, problem); };
    bool json = false;
    std::vector<std::string> parts;
    for (const std::string& a : args) {
        if (a == "--json")
            json = true;
        else if (starts_with(a, "--"))
            return bad("unknown option " + a);
        else
            parts.push_back(a);
    }
    // With at least one part, total is set by the time it is printed, or the loop has already
    // returned.
    if (parts.empty()) return bad("name the JSON results to merge");
    std::optional<MatchResult> total;
    for (const std::string& p : parts) {
        auto text = read_file(p);
        if (!text) return file_error(p, "cannot be read");
        std::string error;
        auto part = parse_match_json(*text, error);
        if (!part) return file_error(p, error);
        if (!total) {
            total = std::move(part);
        } else if (!merge_match(*total, *part, error)) {
            return file_error(p, error);
        }
    }
    print(json ? match_json(*total) : match_table(*total));
    return 0;
}

}  // namespace zentak::cli
