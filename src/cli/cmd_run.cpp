// zentak-cli run: a scenario fought as the "/S:" unattended run fights it,
// in the Text Only view, with the summary on standard output or in a file.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "arena/map.h"
#include "cli/commands.h"
#include "config/scenario.h"
#include "config/settings.h"
#include "engine/host.h"
#include "engine/startup.h"
#include "engine/summary.h"
#include "util/files.h"
#include "util/text.h"

namespace zentak::cli {

namespace {

constexpr const char* kRunUsage =
    "usage: zentak-cli run SCENARIO.scn [--home DIR] [--seed N] [--summary FILE] [--watch FILE] [--mark N] "
    "[--rec FILE]";

int usage_error(const std::string& problem) {
    std::fprintf(stderr, "zentak-cli run: %s\n%s\n", problem.c_str(), kRunUsage);
    return 2;
}

struct RunOptions {
    std::string scenario, home, summary, watch, rec;
    std::optional<uint64_t> seed;
    std::string mark;  // the marked unit, whose program the debug watch follows
};

// A name given on the shell: taken from the current folder.
std::string from_shell(const std::string& path) {
    std::error_code ec;
    return std::filesystem::absolute(path, ec).string();
}

}  // namespace

int cmd_run(const Args& args) {
    RunOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        if (a == "--home") {
            if (!value(o.home)) return usage_error("--home needs a folder");
        } else if (a == "--summary") {
            if (!value(o.summary)) return usage_error("--summary needs a file name");
        } else if (a == "--watch") {
            if (!value(o.watch)) return usage_error("--watch needs a file name");
        } else if (a == "--mark") {
            if (!value(o.mark) || o.mark.size() > 2 || o.mark.find_first_not_of("0123456789") != std::string::npos ||
                std::atoi(o.mark.c_str()) < 1 || std::atoi(o.mark.c_str()) > 10)
                return usage_error("--mark needs a unit number from 1 to 10");
        } else if (a == "--rec") {
            if (!value(o.rec)) return usage_error("--rec needs a file name");
        } else if (a == "--seed") {
            std::string text;
            uint64_t seed = 0;
            if (!value(text) || !parse_seed(text, seed))
                return usage_error(kSeedProblem);
            o.seed = seed;
        } else if (starts_with(a, "--")) {
            return usage_error("unknown option " + a);
        } else if (o.scenario.empty()) {
            o.scenario = a;
        } else {
            return usage_error("only one scenario file can be run, not also " + a);
        }
    }
    if (o.scenario.empty()) return usage_error("name the scenario file to run");

    CliBattle run(o.home, o.seed);
    NullHost& host = run.host;
    Battle& b = run.b;

    // The scenario as named on the shell, else from the program folder.
    std::string scenario = file_exists(o.scenario) ? from_shell(o.scenario) : resolve_path(b.home, o.scenario);
    b.scenariofile = scenario;
    ScenarioLoad load = load_scenario(b, scenario);
    if (!load.ok)
        return file_error(o.scenario, load.problem == "not found" || load.problem.empty()
                                          ? std::string("cannot read the scenario file")
                                          : "cannot read the scenario file: it " + load.problem);
    // An empty or junk scenario would run an empty battle.
    if (b.unit_count == 0) return file_error(o.scenario, "the scenario names no A.I. file (no unit= line)");
    if (load.dropped_units > 0)
        std::fprintf(stderr, "zentak-cli: warning: %s: %d unit= line%s past the tenth %s ignored\n", o.scenario.c_str(),
                     load.dropped_units, load.dropped_units == 1 ? "" : "s", load.dropped_units == 1 ? "is" : "are");

    BattleSettings& s = b.settings;
    s.view_mode = ViewMode::TextOnly;
    s.use_tournament_settings = true;
    if (!o.mark.empty()) s.marked_unit = o.mark;
    if (!o.rec.empty()) {
        s.save_2d = true;
        s.rec_file = o.rec;
    }

    // Names the scenario gives must exist before the battle starts.
    const std::string map_name = trim(s.map_file).empty() ? std::string("default.dat") : s.map_file;
    if (!read_map_file(b, map_name)) {
        // A map that is there but is no usable file is named as it is.
        for (const std::string& path : {resolve_path(b.home, map_name), resolve_path(map_folder(b), map_name)})
            if (std::string why = file_problem(path, kMaxMapBytes); why != "not found") return file_error(path, why);
        return file_error(map_name, "map file not found (fix the scenario's map= line)");
    }
    for (const std::string& entry : b.battle_list) {
        if (trim(entry).empty()) continue;
        const std::string path = resolve_path(b.home, entry);
        const std::string why = file_problem(path, kMaxProgramBytes);
        if (why == "not found") return file_error(entry, "A.I. file not found (fix the scenario's unit= line)");
        if (!why.empty()) return file_error(path, why);
    }

    switch (start_battles(b)) {
        case StartOutcome::Refused:
            return file_error(o.scenario, "the battle was refused: start ammo, max damage and start fuel must not be 0");
        case StartOutcome::Stopped: {
            std::string why = host.messages.empty() ? std::string("the arena or the programs could not be loaded")
                                                    : host.messages.back();
            // The checksum message does not name its map: name it here.
            return file_error(contains(why, "A.I. File") ? o.scenario : map_name, why);
        }
        case StartOutcome::Ran:
            break;
    }

    int status = 0;
    if (!o.summary.empty()) {
        s.summary_file = from_shell(o.summary);
        if (!save_summary(b)) status = file_error(o.summary, "cannot write the summary");
    } else {
        std::string out = b.summary_text;
        out += CRLF;
        std::fwrite(out.data(), 1, out.size(), stdout);  // checked when standard output is flushed
    }
    if (!o.watch.empty() && !write_file_atomic(from_shell(o.watch), b.watch_text))
        status = file_error(o.watch, "cannot write the debug watch");
    // The recording and the like: the battle went on without them.
    for (const std::string& path : b.unwritten_files) status = file_error(path, "could not be written completely");
    return status;
}

}  // namespace zentak::cli
