/*
 * Turns a battle number into a complete test battle, the same one every time. plan(n) draws from a
 * generator seeded by n alone and fixes the units, the text of any random programs, the map, the
 * seed and the settings. corpus_description prints that plan on one line, and corpus_home copies
 * the fixture home into a temporary directory. run_corpus_battle writes the plan's random programs
 * into that home, fights the battle and gathers its outputs, then deletes the programs it wrote.
 * fnv1a64 hashes a text with 64-bit FNV-1a.
 */
#include "support/battle_corpus.h"

#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "engine/host.h"
#include "engine/startup.h"
#include "language/ai_file.h"
#include "support/random_program.h"
#include "support/test_support.h"
#include "util/files.h"

namespace zentak::testing {
namespace {

namespace fs = std::filesystem;

// Each name becomes "vorkins\\<name>.ai" when used.
constexpr std::array<std::string_view, 11> kSamples = {"bombardier", "gremlin", "guard",    "howitzer",
                                                       "hunter",     "magpie",  "mole",     "queen",
                                                       "sniper",     "squatter", "wolfpack"};
// Ten map files plus "default.dat".
constexpr std::array<std::string_view, 11> kMaps = {
    "maps\\corridors.map",  "maps\\duel.map",       "maps\\fortress.map",   "maps\\islands.map",
    "maps\\melee.map",      "maps\\minefield.map",  "maps\\node_arena.map", "maps\\open_field.map",
    "maps\\team_bases.map", "maps\\the_pit.map",    "default.dat"};

// The corpus's own draws, independent of the battle's generator: battle n's
// number scrambled into the seed.
class Draw : public SplitMix {
public:
    explicit Draw(uint64_t n) : SplitMix(n * 0x2545F4914F6CDD1Dull + 0x632BE59BD9B4E019ull) {}
};

struct Plan {
    std::vector<std::string> units;      // battle list entries
    std::vector<std::string> programs;   // text of each random unit ("" for a sample)
    std::string map;
    uint64_t seed = 0;
    BattleSettings settings;
};

// Battle n: 0..120 every ordered pair of samples; 121..199 sample melees;
// 200.. random programs, alone or mixed with samples.
Plan plan(int n) {
    // Seeded with n+1, not n.
    Draw d(static_cast<uint64_t>(n) + 1);
    Plan p;
    p.seed = d.next() % 1000000007ull;
    // For example, n 0 picks the first map, n 1 picks index 7 and n 11 picks index (77 + 1) % 11 =
    // 1.
    p.map = std::string(kMaps[static_cast<size_t>((n * 7 + n / 11) % 11)]);
    auto sample = [](int k) { return "vorkins\\" + std::string(kSamples[static_cast<size_t>(k % 11)]) + ".ai"; };
    if (n < 121) {
        // Battles 0 to 120 pit sample n%11 against sample n/11. This covers all 121 ordered pairs,
        // each sample against itself included. For example, n 13 gives guard against gremlin.
        p.units = {sample(n % 11), sample(n / 11)};
        p.programs = {"", ""};
    } else if (n < 200) {
        const int count = 3 + d.below(8);
        for (int i = 0; i < count; ++i) {
            p.units.push_back(sample(d.below(11)));
            p.programs.emplace_back();
        }
    } else {
        const int count = 2 + d.below(9);
        for (int i = 0; i < count; ++i) {
            // Some units in a random battle are samples; their program text is left empty.
            if (d.percent(25)) {
                p.units.push_back(sample(d.below(11)));
                p.programs.emplace_back();
                continue;
            }
            RandomProgramOptions o;
            o.min_lines = 10;
            o.max_lines = d.percent(10) ? 400 : 100;
            o.passwords = d.percent(30);
            o.self_destruct = d.percent(50);
            o.malformed = d.percent(80);
            // Random units get names unique to the battle and unit, and their program seed is
            // n*16+i. For example, battle 205, unit 2 is vorkins\\r205_2.ai with seed 3282.
            p.units.push_back("vorkins\\r" + std::to_string(n) + "_" + std::to_string(i) + ".ai");
            p.programs.push_back(random_program(static_cast<uint64_t>(n) * 16 + static_cast<uint64_t>(i), o));
        }
    }

    BattleSettings& s = p.settings;
    s.view_mode = ViewMode::TextOnly;
    s.use_tournament_settings = true;
    s.view_size = 1 + d.below(3);
    constexpr std::array<std::string_view, 6> limits = {"150", "300", "500", "800", "1200", "2000"};
    s.click_limit = std::string(limits[static_cast<size_t>(d.below(6))]);
    // Two draws set low or high ammo, damage and fuel limits; the other three keep the defaults.
    switch (d.below(5)) {
        case 0: s.start_ammo = "5"; s.max_damage = "3"; s.start_fuel = "300"; break;
        case 1: s.start_ammo = "99"; s.max_damage = "20"; s.start_fuel = "5000"; break;
        default: break;
    }
    s.overheat = d.percent(20) ? "5" : "30";
    s.iff_off = d.percent(15);
    s.node_off = d.percent(20);
    s.node_fixed = d.percent(15);
    s.node_fixed_x = std::to_string(2 + d.below(40));
    s.node_fixed_y = std::to_string(2 + d.below(28));
    s.last_alive_bonus = d.percent(20);
    s.blood_mode = d.percent(15);
    s.stop_roaming_end = d.percent(15);
    s.one_command_per_click = d.percent(15);
    s.overheat_off = d.percent(15);
    s.queen_death_ends = d.percent(20);
    s.show_settings = d.percent(15);
    s.debug_marked = d.percent(50);
    // A 1-based number within the battle's unit count.
    s.marked_unit = std::to_string(1 + d.below(static_cast<int>(p.units.size())));
    s.save_2d = d.percent(50);
    s.rec_file = "corpus.rec";
    s.battle_count = d.percent(10) ? "2" : "1";
    // The watch follows the marked unit once its program says "debug on".
    const size_t marked = static_cast<size_t>(std::stoi(s.marked_unit) - 1);
    // Only a random program gets the prefix, because sample units have no text here.
    if (s.debug_marked && !p.programs[marked].empty() && d.percent(80))
        p.programs[marked] = "debug on\r\n" + p.programs[marked];
    return p;
}

}  // namespace

// An empty text returns the starting offset unchanged.
uint64_t fnv1a64(const std::string& text) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

// Only the settings that are switched on appear, so two plans that differ only in unset settings
// print alike.
std::string corpus_description(int n) {
    const Plan p = plan(n);
    std::string d = std::to_string(n) + ": " + p.map + ", seed " + std::to_string(p.seed) + ",";
    for (const std::string& u : p.units) d += " " + u;
    const BattleSettings& s = p.settings;
    d += ", clicks " + s.click_limit + ", size " + std::to_string(s.view_size);
    if (s.iff_off) d += ", iff off";
    if (s.node_off) d += ", node off";
    if (s.node_fixed) d += ", node at " + s.node_fixed_x + " " + s.node_fixed_y;
    if (s.last_alive_bonus) d += ", last alive bonus";
    if (s.blood_mode) d += ", blood mode";
    if (s.stop_roaming_end) d += ", no-movement end";
    if (s.one_command_per_click) d += ", one command per click";
    if (s.overheat_off) d += ", overheat off";
    if (s.queen_death_ends) d += ", queen death ends";
    if (s.debug_marked) d += ", debug watch on unit " + s.marked_unit;
    if (s.save_2d) d += ", 2D recording";
    if (s.battle_count != "1") d += ", " + s.battle_count + " battles";
    return d;
}

std::string corpus_home(const std::string& tag) {
    const std::string dir = temp_dir(tag);
    // Copies the fixture home recursively into the new directory.
    fs::copy(std::string(ZENTAK_FIXTURES) + "/corpus/home", dir, fs::copy_options::recursive);
    return dir;
}

CorpusOutputs run_corpus_battle(const std::string& home, int n) {
    const Plan p = plan(n);
    NullHost host = NullHost::seeded(p.seed);
    // Captions and labels are left out for a host that shows none; the
    // outputs must not change by it.
    host.texts_shown = n % 3 != 0;
    Battle b(host);
    b.home = home;
    b.rng.seed_with(p.seed);
    for (size_t i = 0; i < p.units.size(); ++i)
        if (!p.programs[i].empty()) save_ai(b, resolve_path(home, p.units[i]), p.programs[i]);
    read_startup_files(b);
    // The plan's settings replace whatever the startup files set; only the map is changed after
    // that.
    b.settings = p.settings;
    b.settings.map_file = p.map;
    // Slots beyond the plan's units are cleared to "".
    for (size_t i = 0; i < b.battle_list.size(); ++i) b.battle_list[i] = i < p.units.size() ? p.units[i] : "";
    const std::string script_file = resolve_path(home, "3DBattle.dat");
    const std::string rec_file = resolve_path(home, p.settings.rec_file);
    std::error_code ec;
    // Outputs from an earlier battle are removed first, so a file this battle does not write reads
    // as "". Removal errors, such as a missing file, are ignored.
    fs::remove(script_file, ec);
    fs::remove(rec_file, ec);

    CorpusOutputs out;
    const StartOutcome outcome = start_battles(b);
    out.summary = b.summary_text;
    // A battle that did not run shows its start outcome number in the summary.
    if (outcome != StartOutcome::Ran) out.summary += "\r\n(start outcome " + std::to_string(int(outcome)) + ")";
    for (const std::string& m : host.messages) out.summary += "\r\n(message) " + m;
    out.script = read_file(script_file).value_or("");
    out.recording = read_file(rec_file).value_or("");
    out.watch = b.watch_text;
    out.lines_run = b.lines_run;
    out.clicks = b.click;
    for (size_t i = 0; i < p.units.size(); ++i)
        if (!p.programs[i].empty()) fs::remove(resolve_path(home, p.units[i]), ec);
    return out;
}

}  // namespace zentak::testing
