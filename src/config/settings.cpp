#include "config/settings.h"

#include <cmath>

#include "config/blob.h"
#include "config/config_ini.h"
#include "engine/host.h"
#include "util/files.h"
#include "util/numtext.h"
#include "util/text.h"

namespace zentak {

namespace {

// Line 1 of settings.dat: one character per position 1..28. A switch is a
// bool of the settings; an option is one choice of a group.
struct SwitchPos {
    int pos;
    bool BattleSettings::*flag;
};
// Together with the four option tables below, each position 1..28 belongs to exactly one table, so
// settings_text sets every character of the line.
const SwitchPos kSwitches[] = {
    {1, &BattleSettings::sound_on},
    {2, &BattleSettings::debug_marked},
    {3, &BattleSettings::show_names},
    {4, &BattleSettings::save_full_summaries},
    {5, &BattleSettings::map_snapshot},
    {6, &BattleSettings::iff_off},
    {7, &BattleSettings::node_off},
    {8, &BattleSettings::last_alive_bonus},
    {9, &BattleSettings::blood_mode},
    {10, &BattleSettings::queen_death_ends},
    {11, &BattleSettings::node_fixed},
    {14, &BattleSettings::one_command_per_click},
    {15, &BattleSettings::overheat_off},
    {16, &BattleSettings::show_settings},
    {24, &BattleSettings::stop_roaming_end},
};

struct ViewPos { int pos; ViewMode mode; };
const ViewPos kViewOptions[] = {
    {12, ViewMode::TextOnly}, {22, ViewMode::Follow2D}, {23, ViewMode::BirdsEye2D}, {28, ViewMode::View3D}};

struct SizePos { int pos; int size; };
// Sizes 1 and 2 sit at positions 20 and 21 but size 3 sits at 13. The position, not the order in
// the table, fixes the file layout.
const SizePos kSizeOptions[] = {{20, 1}, {21, 2}, {13, 3}};
const SizePos kRes3dOptions[] = {{25, 1}, {26, 2}, {27, 3}};

struct MusicPos { int pos; MusicSource source; };
const MusicPos kMusicOptions[] = {{17, MusicSource::Midi}, {18, MusicSource::Cd}, {19, MusicSource::None}};

constexpr int kSwitchCount = 28;

// Rules of the numeric fields. `over_message` empty: no message above max.
enum class OnRange { MaxOrDefault, Default, Clamp };
struct FieldRule {
    SetupField field;
    double min, max;
    OnRange rule;
    const char* fallback;      // text when out of range (MaxOrDefault, Default)
    const char* over_message;  // shown when the value is above max
};
// Clamp moves an out-of-range value to the nearer bound. MaxOrDefault gives max with over_message
// when the value is above and the fallback when it is below. Default gives the fallback either
// way.
const FieldRule kFieldRules[] = {
    {SetupField::StartAmmo, 0, 99, OnRange::MaxOrDefault, "30", "99 is the Maximum allowed.(t1)"},
    {SetupField::MaxDamage, 0, 99, OnRange::MaxOrDefault, "10", "99 is the Maximum allowed.(t8)"},
    {SetupField::StartFuel, 0, 9999, OnRange::Default, "2500", ""},
    {SetupField::FlagAmmo, 0, 9999, OnRange::MaxOrDefault, "30", "9999 is the Maximum allowed.(t3)"},
    {SetupField::FlagFuel, 0, 9999, OnRange::MaxOrDefault, "350", "9999 is the Maximum allowed.(t2)"},
    {SetupField::Overheat, 1, 500, OnRange::Clamp, "", ""},
    {SetupField::NodeAmmo, 0, 99, OnRange::MaxOrDefault, "0", "99 is the Maximum allowed.(t20)"},
    {SetupField::NodeFuel, 0, 9999, OnRange::MaxOrDefault, "0", "9999 is the Maximum allowed.(t7)"},
    {SetupField::NodePoints, 1, 9999, OnRange::MaxOrDefault, "10", "9999 is the Maximum allowed.(t4)"},
    {SetupField::MarkedUnit, 1, 10, OnRange::Clamp, "", ""},
    {SetupField::ClickLimit, 0, 32767, OnRange::Default, "0", ""},
    {SetupField::BattleCount, 1, 32767, OnRange::Default, "1", ""},
    {SetupField::NodeFixedX, 1, 43, OnRange::Clamp, "", ""},
    {SetupField::NodeFixedY, 1, 30, OnRange::Clamp, "", ""},
};

// Truncates toward zero. It is used only on the bounds in kFieldRules, which are whole numbers.
std::string whole_text(double v) { return plain_text(static_cast<long long>(v)); }

}  // namespace

std::string settings_text(const BattleSettings& s) {
    // The line starts as all '0', so each option group writes '1' only at the matching choice. A
    // value that matches no entry, such as view_size 0, leaves its whole group at '0'.
    std::string line(kSwitchCount, '0');
    auto put = [&](int pos, bool on) { line[static_cast<size_t>(pos - 1)] = on ? '1' : '0'; };
    for (const SwitchPos& sw : kSwitches) put(sw.pos, s.*sw.flag);
    for (const ViewPos& v : kViewOptions) put(v.pos, s.view_mode == v.mode);
    for (const SizePos& v : kSizeOptions) put(v.pos, s.view_size == v.size);
    for (const SizePos& v : kRes3dOptions) put(v.pos, s.res_3d == v.size);
    for (const MusicPos& m : kMusicOptions) put(m.pos, s.music_source == m.source);
    std::string out = line;
    out += CRLF;
    out += s.summary_file;
    out += CRLF;
    out += s.contest_file;
    out += CRLF;
    return out;
}

void parse_settings(BattleSettings& s, const std::string& text) {
    std::vector<std::string> lines = split_lines(text);
    const std::string line = lines.empty() ? std::string() : lines[0];
    // mid counts from 1, which matches the pos - 1 index that put uses in settings_text.
    auto on = [&](int pos) { return mid(line, pos, 1) == "1"; };
    for (const SwitchPos& sw : kSwitches) s.*sw.flag = on(sw.pos);
    // An option group keeps its current value when none of its positions holds "1". When several
    // do, the last one in table order wins.
    for (const ViewPos& v : kViewOptions)
        if (on(v.pos)) s.view_mode = v.mode;
    for (const SizePos& v : kSizeOptions)
        if (on(v.pos)) s.view_size = v.size;
    for (const SizePos& v : kRes3dOptions)
        if (on(v.pos)) s.res_3d = v.size;
    for (const MusicPos& m : kMusicOptions)
        if (on(m.pos)) s.music_source = m.source;
    s.summary_file = lines.size() > 1 ? trim(lines[1]) : std::string();
    s.contest_file = lines.size() > 2 ? trim(lines[2]) : std::string();
}

bool savesettings(Battle& b) {
    return write_file_atomic(resolve_path(b.home, kSettingsFile), settings_text(b.settings));
}

bool loadsettings(Battle& b) {
    auto text = read_file(resolve_path(b.home, kSettingsFile), kMaxSettingsBytes);
    if (!text) return false;
    parse_settings(b.settings, *text);
    return true;
}

LoadList parse_loadlist(const std::string& text) {
    struct Key {
        const char* key;
        std::string LoadList::*field;
    };
    static const Key kKeys[] = {
        {"Title_Screen_Music_Play=", &LoadList::title_music},
        {"Default_Map=", &LoadList::default_map},
        {"Default_Map_Background=", &LoadList::default_background},
        {"Default_Map_Background_Title=", &LoadList::default_background_title},
    };
    LoadList out;
    for (const std::string& line : split_lines(text))
        for (const Key& k : kKeys)
            if (contains(line, k.key)) out.*k.field = trim(mid(line, static_cast<long>(std::string_view(k.key).size()) + 1));
    return out;
}

Folders read_folders(Battle& b) {
    // Both listed folders default to the program folder, which is used whenever the config file or
    // a key is missing.
    Folders f{b.home, b.home};
    auto text = read_file(resolve_path(b.home, kConfigFile), kMaxSettingsBytes);
    if (!text) return f;
    auto folder = [&](const char* key, std::string& path, std::string& listed) {
        auto value = config_value_in(*text, key);
        if (!value) return;
        // A blank value points back to the program folder. A set value keeps its text as written
        // with "\" appended for the path, while the listed folder is resolved against the program
        // folder.
        if (value->empty()) {
            path = b.home + "/";
            listed = b.home;
        } else {
            path = *value + "\\";
            listed = resolve_path(b.home, *value);
        }
    };
    folder("vorkins=", b.vorkin_path, f.ai_folder);
    folder("maps=", b.map_path, f.map_folder);
    return f;
}

FieldCheck check_field(SetupField field, const std::string& text, bool view_3d) {
    // In the 3D view the battle count is forced to "1" whatever was typed.
    if (field == SetupField::BattleCount && view_3d) return {"1", ""};
    const FieldRule* rule = nullptr;
    for (const FieldRule& r : kFieldRules)
        if (r.field == field) rule = &r;
    // Fields without a rule pass through unchanged.
    if (!rule) return {text, ""};
    double v = 0;
    try {
        // The leading number is rounded half to even before the range test. For MaxDamage, "99.5"
        // rounds to 100 and is replaced by "99" with the over message, while "98.5" rounds to 98
        // and is kept as typed.
        v = round_half_even(lead_num(text));
    } catch (const std::exception&) {
        // A failed parse then takes the above-max branch: StartAmmo becomes "99" with its message.
        v = HUGE_VAL;  // a number too large for any field
    }
    // An in-range value keeps the typed text, not its rounded form.
    if (v >= rule->min && v <= rule->max) return {text, ""};
    switch (rule->rule) {
        case OnRange::Clamp:
            // Overheat "0" becomes "1", and "900" becomes "500".
            return {whole_text(v > rule->max ? rule->max : rule->min), ""};
        case OnRange::MaxOrDefault:
            if (v > rule->max) return {whole_text(rule->max), rule->over_message};
            // Below min the fallback is used: StartAmmo "-4" becomes "30".
            return {rule->fallback, ""};
        case OnRange::Default:
            return {rule->fallback, ""};
    }
    return {text, ""};
}

std::string& field_text(BattleSettings& s, SetupField field) {
    switch (field) {
        case SetupField::StartAmmo: return s.start_ammo;
        case SetupField::MaxDamage: return s.max_damage;
        case SetupField::StartFuel: return s.start_fuel;
        case SetupField::FlagAmmo: return s.flag_ammo;
        case SetupField::FlagFuel: return s.flag_fuel;
        case SetupField::Overheat: return s.overheat;
        case SetupField::NodeAmmo: return s.node_ammo;
        case SetupField::NodeFuel: return s.node_fuel;
        case SetupField::NodePoints: return s.node_points;
        case SetupField::MarkedUnit: return s.marked_unit;
        case SetupField::ClickLimit: return s.click_limit;
        case SetupField::BattleCount: return s.battle_count;
        case SetupField::NodeFixedX: return s.node_fixed_x;
        case SetupField::NodeFixedY: return s.node_fixed_y;
    }
    // Reached only for a value outside SetupField, in which case the caller edits start_ammo.
    return s.start_ammo;
}

void apply_field(Battle& b, SetupField field, const std::string& text) {
    FieldCheck c = check_field(field, text, b.settings.view_mode == ViewMode::View3D);
    // The message is shown before the store, and the text is stored whether or not it was
    // corrected.
    if (!c.message.empty()) b.host->message(c.message);
    field_text(b.settings, field) = c.text;
}

FieldCheck check_rec_file(const std::string& text) {
    // A substring test, so "a.rec.bak" is accepted as it is.
    if (contains(lower(text), ".rec")) return {text, ""};
    return {text + ".rec", "2D Recording files must end with the '.rec' extension."};
}

std::string check_r3d_file(const std::string& text) {
    return contains(lower(text), ".r3d") ? text : text + ".r3d";
}

std::string read_startup_files(Battle& b) {
    std::string missing;
    auto note = [&](const char* name) { missing += missing.empty() ? name : std::string(", ") + name; };
    // Each file that could not be read is added to the returned text, joined by ", " in the order
    // tried.
    if (!loadsettings(b)) note(kSettingsFile);
    // A missing loadlist.dat is not reported. Only a non-empty default map or background title
    // replaces the current one, but the title music is taken even when blank.
    if (auto text = read_file(resolve_path(b.home, kLoadListFile), kMaxSettingsBytes)) {
        LoadList l = parse_loadlist(*text);
        if (!l.default_map.empty()) b.settings.map_file = l.default_map;
        if (!l.default_background_title.empty()) b.settings.background_title = l.default_background_title;
        b.music_file = l.title_music;
    }
    b.max_lines = kMaxLines;
    b.unit_count = 0;
    b.battle_number = 0;
    // These defaults come after loadsettings, so blank names read from settings.dat are filled in.
    if (trim(b.settings.contest_file).empty()) b.settings.contest_file = "contest.txt";
    if (trim(b.settings.summary_file).empty()) b.settings.summary_file = "summary.txt";
    if (!loadblob(b)) note(kBlobFile);
    // Only its changes to the vorkin and map paths are kept; the returned listed folders are
    // dropped.
    read_folders(b);
    return missing;
}

}  // namespace zentak
