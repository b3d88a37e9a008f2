/*
 * Writes and reads scenario files, the plain text form of a battle setup. scenario_text emits one
 * "key=value" line per setting in a fixed order, and create_scenario asks the host for a title and
 * file name before writing that text into the program folder. Loading clears the battle list and
 * the scenario switches, then matches each lower-cased line against the kScnKeys table. Numeric
 * values pass through apply_field, so they get the setup screen's range checks. scenario_entries
 * and entry_file build and split the list of titles padded to 200 characters and followed by file
 * names.
 */
#include "config/scenario.h"

#include <algorithm>

#include "config/settings.h"
#include "engine/host.h"
#include "util/files.h"
#include "util/text.h"

namespace zentak {

namespace {

void put(std::string& out, const std::string& line) {
    out += line;
    out += CRLF;
}

// What a key of a scenario line does. Keys are tested in this order, each
// anywhere in the lower-cased line; several may match one line.
enum class Effect { MapFile, Unit, Field, Music, SwitchOn, SwitchOff, NodeX, NodeY, Background };
// One row of the key table. field is used only by Field, NodeX and NodeY rows, and flag only by
// SwitchOn and SwitchOff rows.
struct ScnKey {
    const char* key;
    Effect effect;
    SetupField field = SetupField::StartAmmo;
    bool BattleSettings::*flag = nullptr;
};
// Keys are matched as substrings, so the line "clickcommand=no" turns one_command_per_click on.
// scenario_text writes that same line for that switch, which keeps writing and reading in step.
const ScnKey kScnKeys[] = {
    {"map=", Effect::MapFile},
    {"unit=", Effect::Unit},
    {"ammo=", Effect::Field, SetupField::StartAmmo},
    {"damage=", Effect::Field, SetupField::MaxDamage},
    {"fuel=", Effect::Field, SetupField::StartFuel},
    {"music=", Effect::Music},
    {"iffoff=yes", Effect::SwitchOn, {}, &BattleSettings::iff_off},
    {"lastalivebonus=yes", Effect::SwitchOn, {}, &BattleSettings::last_alive_bonus},
    {"bloodmode=yes", Effect::SwitchOn, {}, &BattleSettings::blood_mode},
    {"deadqueen=yes", Effect::SwitchOn, {}, &BattleSettings::queen_death_ends},
    {"disablestrategynode=yes", Effect::SwitchOn, {}, &BattleSettings::node_off},
    {"iffoff=no", Effect::SwitchOff, {}, &BattleSettings::iff_off},
    {"lastalivebonus=no", Effect::SwitchOff, {}, &BattleSettings::last_alive_bonus},
    {"bloodmode=no", Effect::SwitchOff, {}, &BattleSettings::blood_mode},
    {"disablestrategynode=no", Effect::SwitchOff, {}, &BattleSettings::node_off},
    {"positionstrategynodex=", Effect::NodeX, SetupField::NodeFixedX},
    {"positionstrategynodey=", Effect::NodeY, SetupField::NodeFixedY},
    {"overheat=", Effect::Field, SetupField::Overheat},
    {"flagguns=", Effect::Field, SetupField::FlagAmmo},
    {"flagfill=", Effect::Field, SetupField::FlagFuel},
    {"nodebonus=", Effect::Field, SetupField::NodePoints},
    {"nodefill=", Effect::Field, SetupField::NodeFuel},
    {"nodeguns=", Effect::Field, SetupField::NodeAmmo},
    {"clicklimit=", Effect::Field, SetupField::ClickLimit},
    {"clickcommand=no", Effect::SwitchOn, {}, &BattleSettings::one_command_per_click},
    {"shieldoverheat=no", Effect::SwitchOn, {}, &BattleSettings::overheat_off},
    {"mapbackbmp=", Effect::Background},
};

// The switches a scenario starts from off.
bool BattleSettings::*const kScenarioSwitches[] = {
    &BattleSettings::iff_off,          &BattleSettings::last_alive_bonus,      &BattleSettings::node_off,
    &BattleSettings::blood_mode,       &BattleSettings::node_fixed,            &BattleSettings::one_command_per_click,
    &BattleSettings::overheat_off,     &BattleSettings::queen_death_ends,
};

}  // namespace

// Switches that a load resets are written only when on, except the four that also get an explicit
// "=no" line. Since loading starts them from off, a missing line reads back as off. Blank battle
// list entries are skipped, so on reload the units fill slots from the first one on.
std::string scenario_text(const Battle& b, const std::string& title) {
    const BattleSettings& s = b.settings;
    std::string out;
    put(out, "title=" + trim(title));
    put(out, "map=" + trim(s.map_file));
    put(out, "damage=" + trim(s.max_damage));
    put(out, "fuel=" + trim(s.start_fuel));
    for (const std::string& entry : b.battle_list)
        if (!trim(entry).empty()) put(out, "unit=" + entry);
    put(out, "ammo=" + s.start_ammo);
    put(out, "music=" + s.music_entry);
    if (s.iff_off) put(out, "iffoff=yes");
    if (s.last_alive_bonus) put(out, "lastalivebonus=yes");
    if (s.blood_mode) put(out, "bloodmode=yes");
    if (s.node_off) put(out, "disablestrategynode=yes");
    // The node position is written only while node_fixed is on, and reading either coordinate line
    // turns node_fixed back on.
    if (s.node_fixed) {
        put(out, "positionstrategynodex=" + trim(s.node_fixed_x));
        put(out, "positionstrategynodey=" + trim(s.node_fixed_y));
    }
    if (s.one_command_per_click) put(out, "clickcommand=no");
    if (s.overheat_off) put(out, "shieldoverheat=no");
    if (s.queen_death_ends) put(out, "deadqueen=yes");
    if (s.view_size == 1) put(out, "area=deepspace");
    if (s.view_size == 2) put(out, "area=planetside");
    if (!s.iff_off) put(out, "iffoff=no");
    if (!s.last_alive_bonus) put(out, "lastalivebonus=no");
    if (!s.blood_mode) put(out, "bloodmode=no");
    if (!s.node_off) put(out, "disablestrategynode=no");
    put(out, "clicklimit=" + trim(s.click_limit));
    put(out, "overheat=" + trim(s.overheat));
    put(out, "flagguns=" + trim(s.flag_ammo));
    put(out, "flagfill=" + trim(s.flag_fuel));
    put(out, "nodebonus=" + trim(s.node_points));
    put(out, "nodefill=" + trim(s.node_fuel));
    put(out, "nodeguns=" + trim(s.node_ammo));
    put(out, "mapbackbmp=" + s.background_title);
    return out;
}

std::string create_scenario(Battle& b) {
    std::string title = b.host->input("Enter Scenario Title:");
    if (trim(title).empty()) return {};
    std::string name = trim(b.host->input("Enter Scenario File Name: (.SCN file extension.)"));
    if (name.empty()) return {};
    // The test is a substring one, so "a.SCN" and "a.scn.bak" keep their names as typed.
    if (!contains(lower(name), ".scn")) name += ".scn";
    // Scenarios live in the program folder: a name with a folder in it
    // ("../x.scn", "/tmp/x.scn") would write elsewhere.
    if (!is_plain_file_name(name)) {
        b.host->message(kScenarioNameNotPlain + name, MessageIcon::Exclamation);
        return {};
    }
    std::string path = resolve_path(b.home, name);
    // scenario_text trims the title. The path returned is the resolved full path.
    if (!write_file_atomic(path, scenario_text(b, title))) {
        b.host->message("The scenario could not be written: " + path, MessageIcon::Exclamation);
        return {};
    }
    return path;
}

int load_scenario_text(Battle& b, const std::string& text) {
    int entries = 0;
    int dropped = 0;
    // Every key is tested against every line, and the values come out lower-cased because the line
    // was lowered.
    for (const std::string& raw : split_lines(text)) {
        const std::string line = lower(raw);
        for (const ScnKey& k : kScnKeys) {
            const std::string_view key = k.key;
            if (!contains(line, key)) continue;
            // mid counts from 1, so key.size() + 1 is the first character after a key that starts
            // the line: "damage=12" gives "12".
            const std::string value = trim(mid(line, static_cast<long>(key.size()) + 1));
            switch (k.effect) {
                case Effect::MapFile: b.settings.map_file = value; break;
                case Effect::Unit:
                    // battle_list must hold at least kMaxUnits slots. Later "unit=" lines are only
                    // counted in dropped.
                    if (entries < kMaxUnits) {
                        b.battle_list[static_cast<size_t>(entries++)] = value;
                        b.unit_count = static_cast<int16_t>(entries);
                    } else {
                        ++dropped;
                    }
                    break;
                case Effect::Field: apply_field(b, k.field, value); break;
                case Effect::Music:
                    // Only the tune: the music list keeps the player's choice.
                    b.music_file = trim(mid(line, 31));
                    break;
                case Effect::SwitchOn: b.settings.*k.flag = true; break;
                case Effect::SwitchOff: b.settings.*k.flag = false; break;
                case Effect::NodeX:
                case Effect::NodeY:
                    apply_field(b, k.field, value);
                    // Either coordinate on its own marks the node as fixed.
                    b.settings.node_fixed = true;
                    break;
                case Effect::Background: b.settings.background_title = value; break;
            }
        }
    }
    // Repeated here so that a text with no "unit=" line still sets the count to 0.
    b.unit_count = static_cast<int16_t>(entries);
    return dropped;
}

ScenarioLoad load_scenario(Battle& b, const std::string& game_path) {
    // Everything is reset before the file is opened. A failed read therefore leaves an empty
    // battle list and the scenario switches off, not the old setup.
    for (std::string& entry : b.battle_list) entry.clear();
    b.unit_count = 0;
    b.redo = true;
    for (bool BattleSettings::*flag : kScenarioSwitches) b.settings.*flag = false;
    ScenarioLoad r;
    r.path = resolve_path(b.home, game_path);
    FileRead text = read_file_checked(r.path, kMaxScenarioBytes);
    if (!text.data) {
        r.message = "Scenario file not found or unreadable: " + r.path;
        r.problem = text.problem;
        return r;
    }
    r.dropped_units = load_scenario_text(b, *text.data);
    r.ok = true;
    return r;
}

// Each "title=" line in a file adds one entry, and unreadable files are skipped. mid(line, 7)
// takes the text after a "title=" that starts the line, and fit puts it in the 200-character field
// with the file name after it, so the sort orders by title first.
std::vector<std::string> scenario_entries(const std::string& home) {
    std::vector<std::string> entries;
    for (const std::string& name : list_files(home, ".scn")) {
        auto text = read_file(resolve_path(home, name), kMaxScenarioBytes);
        if (!text) continue;
        for (const std::string& line : split_lines(*text))
            if (contains(line, "title=")) entries.push_back(fit(mid(line, 7), 200) + name);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Character 201 is the first one after the 200-character title field built in scenario_entries.
std::string entry_file(const std::string& entry) { return trim(mid(entry, 201)); }

}  // namespace zentak
