// zentak-cli tournament: the entries fought out in fair groups, the
// fairness question answered No; prints the tournament log.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <unistd.h>

#include "arena/map.h"
#include "cli/commands.h"
#include "config/settings.h"
#include "config/tournament.h"
#include "engine/host.h"
#include "engine/script3d.h"
#include "engine/services.h"
#include "util/files.h"
#include "util/text.h"

namespace zentak::cli {

namespace {

constexpr const char* kTournamentUsage =
    "usage: zentak-cli tournament FILE.ai... [--home DIR] [--seed N] [--randomize]";

int usage_error(const std::string& problem) {
    std::fprintf(stderr, "zentak-cli tournament: %s\n%s\n", problem.c_str(), kTournamentUsage);
    return 2;
}

}  // namespace

int cmd_tournament(const Args& args) {
    std::vector<std::string> files;
    std::string home;
    std::optional<uint64_t> seed;
    bool randomize = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--home") {
            if (i + 1 >= args.size()) return usage_error("--home needs a folder");
            home = args[++i];
        } else if (a == "--seed") {
            uint64_t v = 0;
            if (i + 1 >= args.size() || !parse_seed(args[++i], v))
                return usage_error(kSeedProblem);
            seed = v;
        } else if (a == "--randomize") {
            randomize = true;
        } else if (starts_with(a, "--")) {
            return usage_error("unknown option " + a);
        } else {
            files.push_back(a);
        }
    }
    if (files.empty()) return usage_error("name the A.I. files of the tournament");

    CliBattle run(home, seed);
    NullHost& host = run.host;
    Battle& b = run.b;
    b.settings.view_mode = ViewMode::TextOnly;

    // Entries named on the shell, else in the program folder.
    std::vector<std::string> entries;
    for (const std::string& f : files) {
        std::error_code ec;
        std::string path = file_exists(f) ? std::filesystem::absolute(f, ec).string() : resolve_path(b.home, f);
        if (!file_exists(path)) return file_error(f, "A.I. file not found");
        entries.push_back(path);
    }

    const std::string map_name = trim(b.settings.map_file).empty() ? std::string("default.dat") : b.settings.map_file;
    if (!read_map_file(b, map_name))
        return file_error(map_name, "map file not found (fix Default_Map= in loadlist.dat)");

    const int group = start_tournament(b, entries, randomize);
    if (group == 0) {
        std::string why = host.messages.empty() ? std::string("the tournament could not start") : host.messages.back();
        return file_error("tournament entries", why);
    }
    const size_t before = host.messages.size();
    // A progress line on a terminal; none when the log goes to a file.
    TournamentProgress progress;
    const bool on_terminal = isatty(STDOUT_FILENO) && isatty(STDERR_FILENO);
    if (on_terminal)
        progress.on_change = [](const TournamentProgress& p) {
            std::fprintf(stderr, "\r%-60s", tournament_progress_line(p).c_str());
            if (p.complete) std::fputc('\n', stderr);
            std::fflush(stderr);
        };
    std::vector<std::string> unwritten;
    // Each battle's 3D script replaces the one before it, so only the last
    // battle's is left in the file: the scripts are kept in memory and the
    // last one written at the end (megabytes a battle otherwise). A 3D
    // recording of every battle is copied from the file, so it keeps it.
    const bool script_at_end = !b.settings.save_3d;
    if (script_at_end) b.script_sink = ScriptSink::Memory;
    run_tournament(b, group, on_terminal ? &progress : nullptr);
    if (script_at_end && !b.script_buffer.empty()) {
        const std::string path = resolve_path(b.home, kScriptFile);
        if (!write_file_atomic(path, b.script_buffer)) unwritten.push_back(path);
    }
    // A group whose map or programs could not be loaded ended the chain;
    // files a group could not write (the contest file) are named after the log.
    for (size_t i = before; i < host.messages.size(); ++i) {
        const std::string& why = host.messages[i];
        if (why == "Tournament is Complete") continue;
        if (starts_with(why, kUnwrittenHeading)) {
            std::vector<std::string> lines = split_lines(why);
            for (size_t l = 1; l < lines.size(); ++l)
                if (std::find(unwritten.begin(), unwritten.end(), lines[l]) == unwritten.end()) unwritten.push_back(lines[l]);
            continue;
        }
        return file_error(contains(why, "A.I. File") ? "tournament" : map_name, why);
    }
    std::fwrite(b.tournament_log.data(), 1, b.tournament_log.size(), stdout);
    int status = 0;
    for (const std::string& path : unwritten) status = file_error(path, "could not be written completely");
    return status;
}

}  // namespace zentak::cli
