#pragma once
// Reader of the 3D battle script ("3DBattle.dat", ".r3d" copies): the header
// sections and the battle records, replayed into a timeline of the arena with
// one frame per click. The 3D viewer and `zentak-cli script` read it.
//
// The reader never fails on bad input: a record it does not know, a record
// with a broken field, or a file cut short is skipped and counted, and what
// could be read is kept.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/battle.h"

namespace zentak {

// What stands on a cell of the arena, as the viewer draws it.
enum class ArenaThing : uint8_t {
    Floor,
    Wall,      // the wall ring
    Block,     // a raised block ("H", "V", "1".."8")
    Flag,
    Mine,
    Memorial,  // the flag planted where a unit died (it can be taken like a flag)
};

using ArenaCells = std::array<ArenaThing, kArenaW * kArenaH>;
inline ArenaThing& cell_at(ArenaCells& c, int x, int y) { return c[static_cast<size_t>(y * kArenaW + x)]; }
inline ArenaThing cell_at(const ArenaCells& c, int x, int y) { return c[static_cast<size_t>(y * kArenaW + x)]; }

// The kinds of records the battle writes, one per (type, action).
enum class ScriptEventKind : uint8_t {
    MoveForward, MoveBackward, TurnLeft, TurnRight, Scan, ShieldUp, ShieldDown, CloakOn, CloakOff,
    MissileLaunch, GrenadeLaunch, Repairs, TeamJoined, Shot, Discharge, SelfDestruct, DataLink, MineLaid,
    Overheat, Queen, Death, FlagTaken, MineGone, MissileFlight, MissileBurst, GrenadeFlight, GrenadeBurst,
    LargeExplosion, SmallExplosion, Backfire,
};
inline constexpr int kScriptEventKinds = static_cast<int>(ScriptEventKind::Backfire) + 1;
// A short English name of a kind ("shot", "missile burst", ...).
const char* event_name(ScriptEventKind k);

struct ScriptEvent {
    ScriptEventKind kind{};
    int slot = 0;     // 1..10; 0 when the record names no unit
    int x = 0, y = 0; // the record's cell (or its other figures, e.g. the scan kind)
    float phase = 0;  // when in its click it happened, 0..1 (order of the turns)
};

struct ScriptUnit {
    bool active = false;  // the slot holds a unit
    bool alive = false;
    int x = 0, y = 0;     // cell
    int heading = 0;      // 1 north, 2 east, 3 south, 4 west
    bool shield = false, cloak = false, queen = false;
    int team_row = 0;     // team variable row its IFF code joined (0: none)
    int32_t score = 0;
    int damage = 0, fuel = 0, ammo = 0, burn = 0, heat = 0;
};

struct ScriptProjectile {
    bool live = false;    // still flying at the end of the click
    int x = 0, y = 0;     // its cell at the end of the click (or where it burst)
    int heading = 0;
    // Cells it passed during the click, from where it was when the click began
    // (the launcher's cell for a new launch); empty when it did not fly.
    std::vector<std::pair<int, int>> path;
    bool burst = false;   // burst or cancelled during the click
};

// The arena at the end of one click (frame 0: before the first click).
struct ScriptFrame {
    int32_t click = 0;  // the click number the "T" record gave (0 for frame 0)
    std::array<ScriptUnit, kMaxUnits> units{};            // slots 1..10 at 0..9
    std::array<ScriptProjectile, kMaxUnits> missiles{};
    std::array<ScriptProjectile, kMaxUnits> grenades{};
    std::vector<ScriptEvent> events;                       // this click's, in order
    ArenaCells cells{};
};

struct BattleScript {
    bool is_script = false;   // the first line is "3D Battle Script File"
    bool has_battle = false;  // the "[BATTLE]" line was found
    std::string map_path;
    int node_x = 0, node_y = 0;
    bool node_on = false;
    std::array<std::string, kMaxUnits> names{};  // the battle-list labels
    std::string music;
    int resolution = 0;        // 1 "640x480", 2 "800x600", 3 "1024x768"; 0 none chosen
    std::string background;    // the map background's title
    std::vector<ScriptFrame> frames;  // frames[0] the start, then one per click
    bool last_click_partial = false;  // the file ended inside a click
    std::optional<std::array<int32_t, kMaxUnits>> final_scores;  // scores after bonuses
    std::array<int, kScriptEventKinds> event_counts{};
    long records = 0;          // battle records read
    long skipped = 0;          // lines skipped (unknown, broken or out of range)
    std::vector<std::string> problems;  // the first few, for messages

    int unit_count() const;
    int32_t clicks() const { return frames.empty() ? 0 : static_cast<int32_t>(frames.size()) - 1; }
};

// Reads the whole text of a script (CR LF or LF line ends).
BattleScript read_script(std::string_view text);

// The short digest `zentak-cli script` prints (LF line ends).
std::string script_digest(const BattleScript& s);

}  // namespace zentak
