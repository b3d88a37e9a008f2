#include "actions/scanning.h"

#include <array>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "arena/map_file.h"
#include "engine/host.h"
#include "engine/services.h"
#include "util/failure.h"
#include "util/numtext.h"
#include "util/text.h"

namespace zentak {

namespace {

enum class ScanKind { Perimeter, Position, Relative, Gps, Cross, Corner, Forward, Left, Right, LongRange };
enum class Shape { Several, Single, Ray };

struct ScanCommand {
    std::string_view text;
    bool prefix;       // matched on the first characters only
    ScanKind kind;
    Shape shape;
    int record_x;
};

constexpr ScanCommand kCommands[] = {
    {"scan perimeter", false, ScanKind::Perimeter, Shape::Several, 1},
    {"scan position", true, ScanKind::Position, Shape::Single, 2},
    {"scan relative", true, ScanKind::Relative, Shape::Single, 2},
    {"gps scan x ", true, ScanKind::Gps, Shape::Single, 3},
    {"cross scan", false, ScanKind::Cross, Shape::Several, 4},
    {"corner scan", false, ScanKind::Corner, Shape::Several, 5},
    {"scan forward", false, ScanKind::Forward, Shape::Ray, 6},
    {"scan left", false, ScanKind::Left, Shape::Ray, 7},
    {"scan right", false, ScanKind::Right, Shape::Ray, 8},
    {"long range scan", false, ScanKind::LongRange, Shape::Ray, 9},
};

// Neighbour position numbers 1..8, clockwise from north.
constexpr int kPosDx[9] = {0, 0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kPosDy[9] = {0, -1, -1, 0, 1, 1, 1, 0, -1};

// Examined neighbours of the several-cell scans, in their listed order.
constexpr int kPerimeter[] = {1, 2, 3, 4, 5, 6, 7, 8};
constexpr int kCross[] = {1, 3, 5, 7};
constexpr int kCorner[] = {2, 4, 6, 8};

// Beam drawing by the ray's heading.
constexpr int kBeam[5] = {0, 6, 7, 8, 9};

const ScanCommand* match_command(const std::string& line) {
    for (const ScanCommand& c : kCommands)
        if (c.prefix ? starts_with(line, c.text) : line == c.text) return &c;
    return nullptr;
}

// Numeric value of a few characters of the line (a digit reads as itself,
// anything without a number as 0), rounded to a whole number.
int number_at(const std::string& line, long start1, long count) {
    int v = 0;
    run_step([&] { v = to_int16(lead_num(mid(line, start1, count))); });
    return v;
}

int turn_left(int heading) { return heading == 1 ? 4 : heading - 1; }
int turn_right(int heading) { return heading == 4 ? 1 : heading + 1; }

struct Examined {
    Cell cell;
    int16_t code;
};

// The cells one scan examined, in order: at most a whole row or column.
struct ExaminedCells {
    std::array<Examined, kArenaW + kArenaH> items;
    size_t count = 0;
    void push(const Examined& e) {
        if (count < items.size()) items[count++] = e;
    }
    bool empty() const { return count == 0; }
    const Examined& front() const { return items[0]; }
    const Examined& back() const { return items[count - 1]; }
    const Examined* begin() const { return items.data(); }
    const Examined* end() const { return items.data() + count; }
};

// Cells outside the arena are never read: they count as nothing found.
int16_t read_cell(const Battle& b, int x, int y) { return in_arena(x, y) ? cell_code(b, x, y) : kFloor; }

std::string_view classify(const Battle& b, int16_t code) {
    if (code >= 1 && code <= kMaxUnits) {
        const UnitState& other = b.units[static_cast<size_t>(code)];
        return other.iff_code == b.units[static_cast<size_t>(b.cur_unit)].iff_code ? "friend" : "enemy";
    }
    switch (code) {
        case kBarrier: return "barrier";
        case kFlag: return "flag";
        case kMine: return "mine";
        default: return "";
    }
}

bool is_unit(int16_t code) { return code >= 1 && code <= kMaxUnits; }

std::string_view several_cell_result(const Battle& b, const ExaminedCells& cells) {
    // A unit outranks everything; among units the last in the listed order.
    std::string_view unit;
    bool mine = false, flag = false, barrier = false;
    for (const Examined& e : cells) {
        if (is_unit(e.code)) unit = classify(b, e.code);
        mine = mine || e.code == kMine;
        flag = flag || e.code == kFlag;
        barrier = barrier || e.code == kBarrier;
    }
    if (!unit.empty()) return unit;
    if (mine) return "mine";
    if (flag) return "flag";
    if (barrier) return "barrier";
    return "";
}

std::string_view first_found_result(const Battle& b, const ExaminedCells& cells, bool self_counts) {
    for (const Examined& e : cells) {
        if (e.code == kFloor) continue;
        if (self_counts && e.code == b.cur_unit) return "self";
        return classify(b, e.code);
    }
    return "";
}

// At the battle's cell position, in the size of the cell pictures (the two
// differ once the window has been resized during a battle).
void paint_cell(Battle& b, int picid, Cell c) {
    paintit(b, picid, c.x * b.cell_w, c.y * b.cell_h, b.cell_px_w, b.cell_px_h);
}
void restore_cell(Battle& b, Cell c) { drawit(b, c.x * b.cell_w, c.y * b.cell_h, b.cell_px_w, b.cell_px_h); }

// The scan effect, removed again at once.
void show_scan_effect(Battle& b, const ScanCommand& cmd, Cell me, const ExaminedCells& cells, int ray_heading) {
    if (cmd.kind == ScanKind::Perimeter) {
        const int px = (me.x - 1) * b.cell_w, py = (me.y - 1) * b.cell_h;
        const int pw = 3 * b.cell_px_w, ph = 3 * b.cell_px_h;
        flash_block(b, 49, px, py, pw, ph);
    } else if (cmd.shape == Shape::Ray) {
        if (!cells.empty() && cells.front().code == kFloor) {
            paint_cell(b, kBeam[ray_heading], cells.front().cell);
            restore_cell(b, cells.front().cell);
        }
    } else {
        auto marked = [](const Examined& e) { return e.code == kFloor && in_arena(e.cell.x, e.cell.y); };
        for (const Examined& e : cells)
            if (marked(e)) paint_cell(b, 19, e.cell);
        for (const Examined& e : cells)
            if (marked(e)) restore_cell(b, e.cell);
    }
}

// The commands' first letters in either case, as a table: asked for every
// line that holds "scan". The first letters are ASCII, whose only other case
// is the ASCII one.
constexpr std::array<bool, 256> kFirstLetters = [] {
    std::array<bool, 256> t{};
    for (const ScanCommand& command : kCommands) {
        const char c = command.text.front();
        t[static_cast<unsigned char>(c)] = true;
        if (c >= 'a' && c <= 'z') t[static_cast<unsigned char>(c - 'a' + 'A')] = true;
    }
    return t;
}();

inline bool may_be_command(std::string_view line) {
    return !line.empty() && kFirstLetters[static_cast<unsigned char>(line.front())];
}
}  // namespace

void scan_turned_away(UnitState& u) {
    if (u.scan_result.empty()) u.scan_result = "nothing";
}

int scan_command_of(std::string_view line) {
    const std::string_view trimmed = trim_view(line);
    // Most lines holding "scan" ("if scan found ...") are turned away by
    // their first letter, before the lower-case copy is made.
    if (!may_be_command(trimmed)) return -1;
    const ScanCommand* cmd = match_command(lower(trimmed));
    return cmd ? static_cast<int>(cmd - kCommands) : -1;
}

namespace {
// The scan `cmd` names, for the running unit; `line` is the running line,
// trimmed and in lower case (read by the commands that take a number).
void run_scan(Battle& b, UnitState& u, const ScanCommand* cmd, const std::string& line) {
    b.click_tenths = static_cast<int16_t>(b.click_tenths + 2);

    const Cell me = cell_of(b, b.cur_unit);
    ExaminedCells cells;
    auto examine = [&](int x, int y) { cells.push({{x, y}, read_cell(b, x, y)}); };
    auto neighbour = [&](int n) {
        if (n >= 1 && n <= 8) examine(me.x + kPosDx[n], me.y + kPosDy[n]);
    };
    int record_y = 0;
    int ray_heading = 0;
    int ray_limit = 0;

    switch (cmd->kind) {
        case ScanKind::Perimeter: for (int n : kPerimeter) neighbour(n); break;
        case ScanKind::Cross: for (int n : kCross) neighbour(n); break;
        case ScanKind::Corner: for (int n : kCorner) neighbour(n); break;
        case ScanKind::Position:
            record_y = number_at(line, 15, 1);
            neighbour(record_y);
            break;
        case ScanKind::Relative: {
            int r = number_at(line, 15, 1);
            if (u.heading >= 1 && u.heading <= 4) r += 2 * (u.heading - 1);
            if (r >= 9 && r <= 14) r -= 8;
            record_y = r;
            neighbour(r);
            break;
        }
        case ScanKind::Gps: {
            const int x = number_at(line, 12, 2);
            // Two characters from two positions after the first "y" (none: position 0).
            const size_t y_at = line.find('y');
            const long y_pos = y_at == std::string::npos ? 0 : static_cast<long>(y_at) + 1;
            examine(x, number_at(line, y_pos + 2, 2));
            break;
        }
        case ScanKind::Forward: ray_heading = u.heading; ray_limit = 5; break;
        case ScanKind::Left: ray_heading = turn_left(u.heading); ray_limit = 5; break;
        case ScanKind::Right: ray_heading = turn_right(u.heading); ray_limit = 5; break;
        case ScanKind::LongRange: ray_heading = u.heading; ray_limit = kArenaW; break;
    }
    if (cmd->shape == Shape::Ray && ray_heading >= 1 && ray_heading <= 4) {
        // Each further cell is read only while every cell before it was empty;
        // the ray ends at the arena's edge whatever the wall ring holds.
        int x = me.x, y = me.y;
        for (int k = 0; k < ray_limit; ++k) {
            x += kDx[ray_heading];
            y += kDy[ray_heading];
            if (!in_arena(x, y)) break;
            examine(x, y);
            if (cells.back().code != kFloor) break;
        }
    }

    // The scan effect is only drawn (it makes no record): the other views skip it.
    if (drawing_view(b)) show_scan_effect(b, *cmd, me, cells, ray_heading);

    savemove(b, "C", b.cur_unit - 1, "S", cmd->record_x, record_y);

    std::string_view result = cmd->shape == Shape::Several
                                  ? several_cell_result(b, cells)
                                  : first_found_result(b, cells, cmd->kind == ScanKind::LongRange);
    if (result.empty()) result = "nothing";
    // Mostly what the last scan found: then it stays as it is.
    if (u.scan_result != result) set_text(u.scan_result, result);
    if (u.debug_on == 1) watch(b, ">>> scan identified: ", u.scan_result);
}

// The running line trimmed and in lower case, for the commands that read a
// number from it (kept: a scan allocates nothing).
const std::string& lowered_running_line(const Battle& b) {
    thread_local std::string line;
    line.assign(trim_view(line_now(b)));
    lower_in_place(line);
    return line;
}
}  // namespace

void scanner(Battle& b) { scan_by_command(b, scan_command_of(line_now(b))); }

void scan_by_command(Battle& b, int command) {
    if (b.cur_unit < 1 || b.cur_unit > kMaxUnits) return;
    UnitState& u = b.unit();
    if (command < 0 || command >= static_cast<int>(std::size(kCommands))) {
        scan_turned_away(u);
        return;
    }
    const ScanCommand* cmd = &kCommands[command];
    // Only the commands that take a number read the line.
    static const std::string no_line;
    const bool reads_line = cmd->kind == ScanKind::Position || cmd->kind == ScanKind::Relative ||
                            cmd->kind == ScanKind::Gps;
    run_scan(b, u, cmd, reads_line ? lowered_running_line(b) : no_line);
}

void cscan(Battle& b) {
    b.nearest_unit = 0;
    if (b.cur_unit < 1 || b.cur_unit > kMaxUnits) return;
    if (b.nearest_mode != 1 && b.nearest_mode != 2) return;
    const UnitState& me = b.unit();
    long best = 1000000;
    for (int i = 1; i <= kMaxUnits; ++i) {
        if (i == b.cur_unit) continue;
        const UnitState& other = b.units[static_cast<size_t>(i)];
        const long distance = std::labs(static_cast<long>(other.pos_x) - me.pos_x) +
                              std::labs(static_cast<long>(other.pos_y) - me.pos_y);
        // Only a living unit nearer than the best so far is judged (by its
        // team code last: a text).
        if (distance >= best || other.is_dead != 0) continue;
        // Cloaking hides from the enemy search only; friends still find each other.
        const bool qualifies = b.nearest_mode == 1 ? other.cloaked == 0 && other.iff_code != me.iff_code
                                                   : other.iff_code == me.iff_code;
        if (qualifies) {
            best = distance;
            b.nearest_unit = static_cast<int16_t>(i);
        }
    }
}

}  // namespace zentak
