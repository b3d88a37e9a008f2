#pragma once
// The one battle record. Every subsystem reads and writes these fields
// directly; the names are the game's own. Arrays that the game numbers from 1
// (slots 1..10, program lines 1..2002, table entries) keep index 0 unused so
// the code reads like the rules.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "util/rng.h"

namespace zentak {

struct Host;

inline constexpr int kMaxUnits = 10;
inline constexpr int kMaxLines = 2002;
inline constexpr int kArenaW = 45;   // columns x 0..44
inline constexpr int kArenaH = 32;   // rows y 0..31
inline constexpr int kGridW = 46;    // the grid array is x 0..45
inline constexpr int kGridH = 34;    //                   y 0..33

// Cell codes of arena_grid; 1..10 are the slot standing there.
inline constexpr int16_t kFloor = 0;
inline constexpr int16_t kBarrier = 20;
inline constexpr int16_t kFlag = 30;
inline constexpr int16_t kMine = 40;

// Headings: 1 north (y - 1), 2 east (x + 1), 3 south (y + 1), 4 west (x - 1).
inline constexpr int kDx[5] = {0, 0, 1, 0, -1};
inline constexpr int kDy[5] = {0, -1, 0, 1, 0};

enum class ViewMode { TextOnly, Follow2D, BirdsEye2D, View3D };
enum class MusicSource { None, Midi, Cd };
// Where the 3D battle script goes: 3DBattle.dat in the program folder, only
// the memory (script_buffer), or nowhere (match rounds, which nobody watches
// and which run side by side).
enum class ScriptSink { File, Memory, None };

// The setup screen's settings. Numeric fields are kept as the texts the
// player typed, because the rules read them with lead_num where they are used.
struct BattleSettings {
    std::string start_ammo = "30";
    std::string max_damage = "10";
    std::string start_fuel = "2500";
    std::string overheat = "30";
    std::string flag_ammo = "30";
    std::string flag_fuel = "350";
    std::string node_points = "10";
    std::string node_fuel = "0";
    std::string node_ammo = "0";
    std::string click_limit = "0";
    std::string battle_count = "1";
    std::string marked_unit = "1";
    std::string node_fixed_x = "22";
    std::string node_fixed_y = "15";

    ViewMode view_mode = ViewMode::Follow2D;
    int view_size = 1;  // 1 "640x480", 2 "800x600", 3 "1024x768"
    int res_3d = 1;     // the same three sizes for the 3D viewer
    MusicSource music_source = MusicSource::None;
    std::string music_entry;  // selected entry of the music list ("" = none)

    bool sound_on = false;
    bool debug_marked = false;
    bool show_names = false;
    bool map_snapshot = false;
    bool show_settings = false;
    bool iff_off = false;
    bool node_off = false;
    bool node_fixed = false;
    bool last_alive_bonus = false;
    bool blood_mode = false;
    bool stop_roaming_end = false;
    bool one_command_per_click = false;
    bool overheat_off = false;
    bool queen_death_ends = false;
    bool save_2d = false;
    bool save_3d = false;
    bool save_full_summaries = true;
    bool use_tournament_settings = true;

    std::string summary_file = "summary.txt";
    std::string contest_file = "contest.txt";
    std::string rec_file = "2DBattleSave.rec";
    std::string r3d_file = "3DBattleSave.r3d";
    std::string map_file;                          // map-file field
    std::string background_title = "Blue Coblestone";
};

// Cost, damage and point tables from the advanced settings.
struct DamageTable {
    std::array<float, 26> damset{};          // 1..25
    std::array<int16_t, 7> fuel_cost{};      // 1..6
    std::array<int16_t, 7> ammo_cost{};      // 1..6
    std::array<int16_t, 26> burn_cost{};     // 1..25
    std::array<int16_t, 26> point_award{};   // 1..25
};

struct UnitState {
    std::string ai_file;
    std::string unit_name;
    std::string author = "Author Unknown";
    int16_t pos_x = 0, pos_y = 0;
    int16_t heading = 0;
    int16_t damage = 0;
    int16_t fuel = 0;
    int16_t burn = 1;
    int16_t ammo = 0;
    int32_t score = 0;
    int16_t shield = 0;
    int16_t heat = 0;
    int16_t cooldown = 0;
    int16_t cloaked = 0;     // -1 cloaked, 0 visible
    std::string iff_code;
    int16_t is_dead = 0;
    int16_t stalled = 0;
    int16_t on_node = 0;
    int16_t is_queen = 0;    // -1 once a queen
    std::string scan_result = "nothing";
    int16_t random_value = 0;
    int16_t bumped = 0;
    int16_t laying_mines = 0;
    int16_t missile_live = 0, missile_x = 0, missile_y = 0, missile_heading = 0;
    int16_t grenade_live = 0, grenade_x = 0, grenade_y = 0, grenade_heading = 0;
    int16_t grenade_fuse = 0, grenade_travel = 0;
    int16_t walk_frame = 0;
    int16_t debug_on = 0;
    int32_t total_score = 0;
    int32_t team_score = 0;
};

// The lines of a unit's program, 1..2002 (line 0 unused). They are read
// freely; every change goes through set(), assign() or edit(), and gets the
// lines a new stamp, unique in the whole run (a copy gets one of its own).
// So what the game works out from a program's lines once (how each line is
// prepared, where its labels are) is known to hold while the stamp is the
// one it was worked out for.
class ProgramLines {
public:
    ProgramLines() : lines_(kMaxLines + 1), stamp_(next_stamp()) {}
    ProgramLines(const ProgramLines& o) : lines_(o.lines_), stamp_(next_stamp()) {}
    ProgramLines(ProgramLines&& o) noexcept : lines_(std::move(o.lines_)), stamp_(next_stamp()) { o.touch(); }
    ProgramLines& operator=(const ProgramLines& o) {
        lines_ = o.lines_;
        touch();
        return *this;
    }
    ProgramLines& operator=(ProgramLines&& o) noexcept {
        lines_ = std::move(o.lines_);
        touch();
        o.touch();
        return *this;
    }

    size_t size() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }
    const std::string& operator[](size_t i) const { return lines_[i]; }
    std::vector<std::string>::const_iterator begin() const { return lines_.begin(); }
    std::vector<std::string>::const_iterator end() const { return lines_.end(); }
    operator const std::vector<std::string>&() const { return lines_; }
    bool operator==(const ProgramLines& o) const { return lines_ == o.lines_; }

    void set(size_t i, std::string text) {
        lines_[i] = std::move(text);
        touch();
    }
    // Replaces every line (2,003 of them: line 0 and 1..2002).
    void assign(std::vector<std::string> lines) {
        lines_ = std::move(lines);
        touch();
    }
    // For a loader that fills many lines: the lines count as changed now,
    // so the reference is for filling them at once, not to keep.
    std::vector<std::string>& edit() {
        touch();
        return lines_;
    }

    uint64_t stamp() const { return stamp_; }

private:
    static uint64_t next_stamp();
    void touch() { stamp_ = next_stamp(); }

    std::vector<std::string> lines_;
    uint64_t stamp_;
};

struct UnitProgram {
    ProgramLines code_lines;
    int16_t line_ptr = 1;
    std::array<std::string, 51> if_stack{};   // 1..50
    int16_t if_depth = 0;
    std::array<std::string, 37> user_vars{};  // 1..36: v1..v9, v0, va..vz
    std::array<int16_t, 101> return_stack{};  // 1..100
    int16_t gosub_depth = 0;
};

struct Cell {
    int x;
    int y;
    bool operator==(const Cell&) const = default;
};

// The last cell worked out for a slot and the four numbers it was worked out
// from (positions and cell size), packed into one key (cell_key). The memo's
// first state (key 0: positions and sizes 0) holds the cell {0, 0}, the
// answer for a size of 0.
struct CellMemo {
    uint64_t key = 0;
    Cell cell{0, 0};
    // The cell's place in the battle's grid, null outside the grid array (a
    // battle is never copied or moved, so the place stays its own; the
    // battle points its memos' first state at the cell {0, 0}).
    int16_t* grid = nullptr;
};

struct Battle {
    Battle();
    explicit Battle(Host& host);

    Host* host;   // never null: a null host unless the game or a test sets one
    Rng rng;

    // Program folder and the folders of zentak_config.ini.
    std::string home = ".";
    std::string vorkin_path;   // `VorkinPath` (ends with a separator)
    std::string map_path;      // `MapPath`

    BattleSettings settings;
    DamageTable tables;
    int16_t queen_penalty = 0;

    // --- battle-wide state ---
    int16_t battle_active = 0;
    int16_t cur_unit = 0;
    std::string cur_line;
    // When set, the running line's text is this kept text, not yet copied
    // into cur_line: most lines never need the copy. See line_now and
    // settled_line; whoever writes cur_line clears it.
    const std::string* cur_line_kept = nullptr;
    int16_t unit_count = 0;
    int32_t click = 0;
    int16_t ten_click_counter = 0;
    int16_t still_clicks = 0;
    int16_t alive_count = 0;
    int16_t max_damage = 10;
    int16_t overheat_level = 30;
    int16_t node_x = 0, node_y = 0;
    int16_t cell_px_w = 13, cell_px_h = 12;
    int16_t cell_w = 13, cell_h = 12;
    int16_t half_step_x1 = 6, half_step_x2 = 7, half_step_y1 = 6, half_step_y2 = 6;
    int16_t view_size = 1;
    int16_t max_lines = kMaxLines;
    int16_t battle_number = 0;
    bool multi_battle = false;
    int16_t battles_left = 1;
    int16_t use_options = 0;
    bool script_open = false;
    int16_t hive_next = 1;
    int16_t click_tenths = 0;
    int16_t click_spent = 0;
    int16_t line_recognized = 0;
    int16_t redraw_unit = 0;
    int16_t nearest_mode = 0;
    int16_t nearest_unit = 0;
    int64_t lines_run = 0;            // lines handed to do_action since the record was made (statistics)
    std::string watch_line;
    int16_t sound_cue = 0;
    std::string click_label = "Click:  0     ";
    std::string summary_text;
    std::string watch_text;
    std::string tournament_log;
    std::vector<std::string> winner_list = std::vector<std::string>(2001);  // 1..2000
    int16_t winner_count = 1;
    std::array<std::string, 10> battle_list{};  // entries 0..9
    int16_t delay_setting = 0;
    bool redo = true;                 // programs must be (re)loaded
    int load_progress = 0;
    // Heading of the load panel's list label for open_ai, which shows it
    // followed by each file and its line count ("" = "Vorkins Participating:").
    std::string load_list;
    bool tournament_running = false;
    bool tournament_mode = false;     // load panel reads "TOURNAMENT MODE"
    bool followcam_open = false;
    int16_t followbug = 1;            // the followed slot
    bool arena_building = false;
    bool stats_on = false;            // statistics overlay (`StatsOn`)
    std::array<int16_t, 11> spawn_order{};
    int16_t spawn_counter = 1;
    std::string settings_header;      // settings grid, built at start-up
    std::string last_label_line;      // last performed line holding ":" (debug display)
    // Sound and music state (the host plays; the core decides what).
    std::string music_file;
    int16_t music_on = 0;
    int16_t music_restart = 0;
    bool death_sound_loaded = false;
    // Command line of the game (unattended runs).
    std::string scenariofile;
    std::string battlerecord;
    std::string movierecord;
    std::string movierecord3d;
    int16_t bm3d = 0;                 // `BM3D`: -1 when "/3D:" asked for the 3D battle mode

    // --- 3D battle script sink ---
    ScriptSink script_sink = ScriptSink::File;
    std::string script_path;     // file to stream to; empty keeps it in memory
    std::string script_buffer;   // records not yet written to the file
    // Files of this start that could not be written completely (recording,
    // 3D script, contest file), each named once; said after the battles.
    std::vector<std::string> unwritten_files;

    // --- slots 1..10, arena, programs ---
    std::array<UnitState, kMaxUnits + 1> units{};
    std::array<UnitProgram, kMaxUnits + 1> programs{};
    // Team variables: rows 1..10; column 1 the owning IFF code, 2..37 h1..hz.
    std::array<std::array<std::string, 38>, 11> hive_vars{};
    int16_t arena_grid[kGridW][kGridH] = {};  // [x][y]

    Battle(const Battle&) = delete;
    Battle& operator=(const Battle&) = delete;

    // cell_of's memory, per slot; it changes no result.
    mutable std::array<CellMemo, kMaxUnits + 2> cell_memo{};

    UnitState& unit() { return units[static_cast<size_t>(cur_unit)]; }
    UnitProgram& program() { return programs[static_cast<size_t>(cur_unit)]; }
};

// The running line's text, for reading.
inline std::string_view line_now(const Battle& b) {
    return b.cur_line_kept ? std::string_view(*b.cur_line_kept) : std::string_view(b.cur_line);
}

// cur_line holding the running line's text (copied from the kept text first
// when it was not yet).
inline std::string& settled_line(Battle& b) {
    if (b.cur_line_kept) {
        b.cur_line.assign(*b.cur_line_kept);
        b.cur_line_kept = nullptr;
    }
    return b.cur_line;
}

// Start values for one battle: every unit, program and per-battle counter.
void reset_for_battle(Battle& b);

// Works out the cell of a slot afresh and keeps it in k.
Cell find_cell(const Battle& b, CellMemo& k, const UnitState& u);

// The cell of a slot: pixel position over cell size, halves to even.
// Cells are asked for several times a line, for positions that change only
// when a unit moves, so the last answer is kept per slot with the four
// numbers it depends on (see CellMemo).
// The memo of a slot, its cell worked out when it is not kept.
// A cell is asked for several times a line: the four numbers it depends on
// are read as two (each pair stands side by side) and compared as one.
static_assert(std::is_standard_layout_v<UnitState> && offsetof(UnitState, pos_y) == offsetof(UnitState, pos_x) + 2);
static_assert(std::is_standard_layout_v<Battle> && offsetof(Battle, cell_h) == offsetof(Battle, cell_w) + 2);
inline uint64_t cell_key(const Battle& b, const UnitState& u) {
    uint32_t pos = 0, size = 0;
    std::memcpy(&pos, reinterpret_cast<const char*>(&u) + offsetof(UnitState, pos_x), sizeof pos);
    std::memcpy(&size, reinterpret_cast<const char*>(&b) + offsetof(Battle, cell_w), sizeof size);
    return static_cast<uint64_t>(pos) | static_cast<uint64_t>(size) << 32;
}

// The memo k (of unit u's slot), its cell worked out when it is not kept.
inline const CellMemo& kept_cell(const Battle& b, CellMemo& k, const UnitState& u) {
    if (k.key != cell_key(b, u)) [[unlikely]] find_cell(b, k, u);
    return k;
}

inline const CellMemo& cell_memo_of(const Battle& b, int slot) {
    const size_t s = static_cast<size_t>(slot) < b.cell_memo.size() ? static_cast<size_t>(slot) : 0;
    return kept_cell(b, b.cell_memo[s], b.units[static_cast<size_t>(slot)]);
}

inline Cell cell_of(const Battle& b, int slot) { return cell_memo_of(b, slot).cell; }

// Grid access that never leaves the array: reads outside give a barrier,
// writes outside are dropped.
inline int16_t cell_code(const Battle& b, int x, int y) {
    if (x < 0 || y < 0 || x >= kGridW || y >= kGridH) return kBarrier;
    return b.arena_grid[x][y];
}
inline void set_cell(Battle& b, int x, int y, int16_t code) {
    if (x < 0 || y < 0 || x >= kGridW || y >= kGridH) return;
    b.arena_grid[x][y] = code;
}

// The running unit put on its cell (as set_cell with cell_of), which every
// pass of a line does: the memo knows whether the cell is in the grid.
inline void put_on_cell(Battle& b, const UnitState& u, int slot) {
    // A running unit's slot is 1..kMaxUnits: its memo needs no bounds check.
    const CellMemo& k = kept_cell(b, b.cell_memo[static_cast<size_t>(slot)], u);
    if (k.grid) *k.grid = static_cast<int16_t>(slot);
}

// The marked unit's slot (lead_num of the setting, rounded).
int marked_slot(const Battle& b);

}  // namespace zentak
