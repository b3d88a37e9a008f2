/*
 * Reads a 3D battle script text into a BattleScript. A header of bracketed sections up to
 * "[BATTLE]" gives the map, node, settings and each slot's start, which together become frame 0.
 * The battle records after it are parsed one per line, and a Timeline applies them to a running
 * frame. Each "T C" record closes a click, normalising its event phases and pushing a copy of that
 * frame, while status records set unit counters. Lines that cannot be used are skipped and
 * counted, and at most the first twenty problems are described; script_digest turns the result
 * into a plain-text summary.
 */
#include "replay/script_reader.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "arena/map_file.h"
#include "util/numtext.h"
#include "util/text.h"

namespace zentak {

namespace {

// Caps the problem messages only; skipped keeps counting past it.
constexpr size_t kMaxProblems = 20;

struct Reader {
    BattleScript s;
    void problem(const std::string& what) {
        if (s.problems.size() < kMaxProblems) s.problems.push_back(what);
    }
    // Records the 1-based line number and at most the first 40 characters of the offending line.
    void skip(long line_no, std::string_view line, const char* why) {
        ++s.skipped;
        problem("line " + std::to_string(line_no) + ": " + why + ": \"" + std::string(line.substr(0, 40)) + "\"");
    }
};

// Whole numbers and fractions as the script writes them (" 22 ", " .5 ",
// "-3 "); a text that is not a number as a whole is refused.
std::optional<double> number_of(std::string_view text) {
    std::string_view t = trim_view(text);
    if (t.empty()) return std::nullopt;
    bool negative = false;
    // from_chars for double accepts a leading '-' but not '+', so the sign is taken off by hand
    // and put back after parsing.
    if (t.front() == '-' || t.front() == '+') {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    double v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return negative ? -v : v;
}

// from_chars refuses a '+' sign and fails with result_out_of_range on overflow, so both give
// nullopt; a '-' sign is accepted.
std::optional<int> whole_of(std::string_view text) {
    std::string_view t = trim_view(text);
    if (t.empty()) return std::nullopt;
    int v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return v;
}

bool is_heading(std::string_view line) {
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

// One battle record: type, id, action, the two-character x field, y.
struct Record {
    char type = 0;
    int id = 0;
    char action = 0;
    int x = 0, y = 0;
};

std::optional<Record> parse_record(std::string_view line) {
    // "C 0 F 5  3": the x field is always two characters wide.
    if (line.size() < 9 || line[1] != ' ') return std::nullopt;
    Record r;
    r.type = line[0];
    // Traced on "C 0 F 5  3": id_end is 3, the action is at 4, x is read from 6 and 7 ("5 "), and
    // y from 9 to the end; a second blank after the type makes id_end 2 and refuses the line.
    const size_t id_end = line.find(' ', 2);
    if (id_end == std::string_view::npos || id_end == 2) return std::nullopt;
    auto id = whole_of(line.substr(2, id_end - 2));
    if (!id) return std::nullopt;
    r.id = *id;
    // action, blank, two characters of x, blank, y
    if (line.size() < id_end + 7) return std::nullopt;
    r.action = line[id_end + 1];
    if (line[id_end + 2] != ' ' || line[id_end + 5] != ' ') return std::nullopt;
    auto x = whole_of(line.substr(id_end + 3, 2));
    auto y = whole_of(line.substr(id_end + 6));
    if (!x || !y) return std::nullopt;
    r.x = *x;
    r.y = *y;
    return r;
}

int turned(int heading, bool right) {
    // As the unit command turns: right counts up and wraps 5 to 1, left
    // counts down and wraps 0 to 4.
    if (right) return heading + 1 == 5 ? 1 : heading + 1;
    return heading - 1 == 0 ? 4 : heading - 1;
}

// Swaps 1 with 3 and 2 with 4: (1 + 1) % 4 + 1 is 3 and (4 + 1) % 4 + 1 is 2; other values come
// back unchanged.
int opposite(int heading) { return (heading >= 1 && heading <= 4) ? (heading + 1) % 4 + 1 : heading; }

bool on_arena(int x, int y) { return x >= 0 && x < kArenaW && y >= 0 && y < kArenaH; }

// The static arena from the [MAP] rows, by the letters of arena set-up.
ArenaCells arena_from_rows(const std::vector<std::string>& rows, int node_x, int node_y) {
    // The rows are joined with CRLF and read again with read_map_text, so map_letter sees them as
    // it would a map file.
    std::string text;
    for (const std::string& r : rows) {
        text += r;
        text += "\r\n";
    }
    const MapText m = read_map_text(text);
    ArenaCells cells{};
    cells.fill(ArenaThing::Floor);
    // A node at 0, 0 reads as no node; read_script also passes 0, 0 when the node is off.
    const bool node_placed = node_x != 0 || node_y != 0;
    for (int y = 0; y < kArenaH; ++y)
        for (int x = 0; x < kArenaW; ++x) {
            const char c = map_letter(m, x, y);
            ArenaThing& t = cell_at(cells, x, y);
            const bool ring_wall = on_ring(x, y) && (c == '0' || c == 'F' || c == '9' || is_start_letter(c));
            if (ring_wall)
                t = ArenaThing::Wall;
            else if (is_block_letter(c) && !(node_placed && x == node_x && y == node_y))
                t = ArenaThing::Block;
            // These two assignments come last and override any wall or block chosen above.
            if (c == 'F') t = ArenaThing::Flag;
            if (c == '9') t = ArenaThing::Mine;
        }
    return cells;
}

// The kind of a record, or nullopt for one the battle never writes.
std::optional<ScriptEventKind> kind_of(const Record& r) {
    using K = ScriptEventKind;
    // A record kind is fixed by its type and action letters together: 'C' records are unit
    // commands, 'F D' a flag taken, 'B F' a mine gone, 'M' and 'G' a flight or burst by 'F' or
    // 'D', 'E' a large or small explosion; any other pair gives nullopt and read_script skips the
    // line.
    switch (r.type) {
        case 'C':
            switch (r.action) {
                case 'F': return K::MoveForward;
                case 'T': return K::MoveBackward;
                case 'L': return K::TurnLeft;
                case 'R': return K::TurnRight;
                case 'S': return K::Scan;
                case 'K': return K::ShieldUp;
                case 'V': return K::ShieldDown;
                case 'X': return K::CloakOn;
                case 'Y': return K::CloakOff;
                case 'M': return K::MissileLaunch;
                case 'G': return K::GrenadeLaunch;
                case 'A': return K::Repairs;
                case '9': return K::TeamJoined;
                case 'C': return K::Shot;
                case 'D': return K::Discharge;
                case 'Z': return K::SelfDestruct;
                case 'I': return K::DataLink;
                case 'B': return K::MineLaid;
                case 'H': return K::Overheat;
                case 'Q': return K::Queen;
                case 'U': return K::Death;
                default: return std::nullopt;
            }
        case 'F': return r.action == 'D' ? std::optional(K::FlagTaken) : std::nullopt;
        case 'B': return r.action == 'F' ? std::optional(K::MineGone) : std::nullopt;
        case 'M':
            if (r.action == 'F') return K::MissileFlight;
            if (r.action == 'D') return K::MissileBurst;
            return std::nullopt;
        case 'G':
            if (r.action == 'F') return K::GrenadeFlight;
            if (r.action == 'D') return K::GrenadeBurst;
            return std::nullopt;
        case 'E':
            if (r.action == 'E') return K::LargeExplosion;
            if (r.action == 'S') return K::SmallExplosion;
            return std::nullopt;
        default: return std::nullopt;
    }
}

// Records whose x, y name the acting unit's own cell: they put the unit back
// where the record says, should a move have been lost from a broken file.
bool names_own_cell(ScriptEventKind k) {
    using K = ScriptEventKind;
    switch (k) {
        case K::TurnLeft: case K::TurnRight: case K::ShieldUp: case K::ShieldDown: case K::CloakOn:
        case K::CloakOff: case K::MissileLaunch: case K::GrenadeLaunch: case K::Repairs: case K::Shot:
        case K::Discharge: case K::SelfDestruct: case K::DataLink: case K::Overheat: case K::Queen:
        case K::Death:
            return true;
        default: return false;
    }
}

class Timeline {
public:
    explicit Timeline(BattleScript& s) : s_(s) {}

    void start(const ScriptFrame& first) { cur_ = first; }

    // Applies one record; false when it does not fit the battle (out of range).
    bool apply(const Record& r, ScriptEventKind k) {
        using K = ScriptEventKind;
        // Only explosions may carry id -1, which gives slot 0 and no unit; every other kind needs
        // an id from 0 to kMaxUnits - 1.
        const bool needs_slot = k != K::SmallExplosion && k != K::LargeExplosion;
        const bool slot_ok = r.id >= 0 && r.id < kMaxUnits;
        if (needs_slot && !slot_ok) return false;
        if (!needs_slot && !(r.id >= -1 && r.id < kMaxUnits)) return false;
        const int slot = slot_ok ? r.id + 1 : 0;
        // Scan and TeamJoined skip the arena check; TeamJoined reads its y as the team row.
        const bool cell_record = k != K::Scan && k != K::TeamJoined;
        if (cell_record && !on_arena(r.x, r.y)) return false;

        ScriptUnit* u = slot ? &cur_.units[static_cast<size_t>(slot - 1)] : nullptr;
        if (u && names_own_cell(k)) {
            u->x = r.x;
            u->y = r.y;
        }
        switch (k) {
            case K::MoveForward:
            case K::MoveBackward: {
                // The record holds the cell halfway along the step, which
                // rounds either way; the unit always ends one whole cell on.
                const int dir = k == K::MoveForward ? u->heading : opposite(u->heading);
                // A step that would leave the arena, or a heading outside 1..4, leaves the unit
                // where it is.
                if (dir >= 1 && dir <= 4 && on_arena(u->x + kDx[dir], u->y + kDy[dir])) {
                    u->x += kDx[dir];
                    u->y += kDy[dir];
                }
                break;
            }
            case K::TurnLeft: u->heading = turned(u->heading, false); break;
            case K::TurnRight: u->heading = turned(u->heading, true); break;
            case K::ShieldUp: u->shield = true; break;
            case K::ShieldDown: u->shield = false; break;
            case K::CloakOn: u->cloak = true; break;
            case K::CloakOff: u->cloak = false; break;
            case K::MissileLaunch:
            case K::GrenadeLaunch: {
                u->cloak = false;  // launching gives the position away
                // A launch through the own shield blows up at once: the
                // large explosion at the launcher comes just before.
                const bool backfire = last_.type == 'E' && last_.action == 'E' && last_.id == r.id &&
                                      last_.x == r.x && last_.y == r.y && last_valid_;
                // Picks this slot's missile or grenade; slot is at least 1 here because launches
                // need a slot.
                ScriptProjectile& p = (k == K::MissileLaunch ? cur_.missiles : cur_.grenades)[size_t(slot - 1)];
                // On a backfire no projectile starts: the explosion event just recorded is
                // relabelled Backfire and its count moved from LargeExplosion to Backfire, while
                // read_script still adds the launch as an event of its own.
                if (backfire) {
                    ++s_.event_counts[static_cast<size_t>(K::Backfire)];
                    --s_.event_counts[static_cast<size_t>(K::LargeExplosion)];
                    if (!cur_.events.empty()) cur_.events.back().kind = K::Backfire;
                    break;
                }
                p.live = true;
                p.burst = false;
                p.x = r.x;
                p.y = r.y;
                p.heading = u->heading;
                p.path.assign(1, {r.x, r.y});
                break;
            }
            case K::TeamJoined: u->team_row = r.y; break;
            case K::Shot: u->cloak = false; break;
            case K::Discharge: u->cloak = false; break;
            case K::SelfDestruct: u->alive = false; break;  // it vanishes: no memorial
            case K::MineLaid: cell_at(cur_.cells, r.x, r.y) = ArenaThing::Mine; break;
            case K::Overheat: u->shield = false; break;     // the plant shuts down
            case K::Queen: u->queen = true; break;
            case K::Death:
                u->alive = false;
                // Death is an own-cell record, so the memorial lands in the cell the unit was just
                // put in.
                cell_at(cur_.cells, r.x, r.y) = ArenaThing::Memorial;
                break;
            case K::FlagTaken: {
                ArenaThing& t = cell_at(cur_.cells, r.x, r.y);
                // Taking a flag also clears a memorial in that cell; any other thing there is
                // left.
                if (t == ArenaThing::Flag || t == ArenaThing::Memorial) t = ArenaThing::Floor;
                break;
            }
            case K::MineGone: {
                ArenaThing& t = cell_at(cur_.cells, r.x, r.y);
                if (t == ArenaThing::Mine) t = ArenaThing::Floor;
                break;
            }
            case K::MissileFlight:
            case K::GrenadeFlight: {
                ScriptProjectile& p = (k == K::MissileFlight ? cur_.missiles : cur_.grenades)[size_t(slot - 1)];
                // Paths are cleared at each click end, so a flight continuing from an earlier
                // click first puts back the cell it was in.
                if (p.path.empty()) p.path.push_back({p.x, p.y});
                // The heading changes only for a move of exactly one step along a heading; a
                // standing or longer jump keeps it.
                if (p.x != r.x || p.y != r.y) {
                    // The heading follows the flight (it is set at the launch).
                    for (int h = 1; h <= 4; ++h)
                        if (r.x - p.x == kDx[h] && r.y - p.y == kDy[h]) p.heading = h;
                }
                p.live = true;
                p.x = r.x;
                p.y = r.y;
                p.path.push_back({r.x, r.y});
                break;
            }
            case K::MissileBurst:
            case K::GrenadeBurst: {
                ScriptProjectile& p = (k == K::MissileBurst ? cur_.missiles : cur_.grenades)[size_t(slot - 1)];
                if (p.path.empty()) p.path.push_back({p.x, p.y});
                p.path.push_back({r.x, r.y});
                p.live = false;
                p.burst = true;
                p.x = r.x;
                p.y = r.y;
                break;
            }
            default: break;
        }
        // Only applied records become last_, and end_click clears last_valid_, so a backfire is
        // matched only inside one click.
        last_ = r;
        last_valid_ = true;
        return true;
    }

    void event(const Record& r, ScriptEventKind k, int slot) {
        // The phase starts at 0 and is set by stamp_last_event right after.
        cur_.events.push_back({k, slot, r.x, r.y, 0.0f});
        ++s_.event_counts[static_cast<size_t>(k)];
    }

    // Status records take the value from y and index the slot by the 0-based id; an action outside
    // S, D, F, A, B and H is refused and not counted.
    bool status(const Record& r) {
        if (r.id < 0 || r.id >= kMaxUnits) return false;
        ScriptUnit& u = cur_.units[static_cast<size_t>(r.id)];
        switch (r.action) {
            case 'S': u.score = r.y; break;
            case 'D': u.damage = r.y; break;
            case 'F': u.fuel = r.y; break;
            case 'A': u.ammo = r.y; break;
            case 'B': u.burn = r.y; break;
            case 'H': u.heat = r.y; break;
            default: return false;
        }
        // Status records count toward the click's records, so they shift the phases of its events.
        ++records_in_click_;
        return true;
    }

    // Called before apply, so a record that apply then refuses still counts toward the click.
    void count_record() { ++records_in_click_; }

    // Ends the click the "T" record closes and starts the next from it.
    void end_click(int32_t number) {
        cur_.click = number;
        // Each event's moment: its place among the click's records.
        const float n = static_cast<float>(std::max<long>(records_in_click_, 1));
        // An event stamped at record 3 of a click of 4 records gets phase 0.75.
        for (ScriptEvent& e : cur_.events) e.phase = std::min(1.0f, e.phase / n);
        // Pushed as a copy, so units and the projectiles' live state carry on into the next click
        // while their paths and burst marks start empty.
        s_.frames.push_back(cur_);
        cur_.events.clear();
        for (auto* list : {&cur_.missiles, &cur_.grenades})
            for (ScriptProjectile& p : *list) {
                p.path.clear();
                p.burst = false;
            }
        records_in_click_ = 0;
        last_valid_ = false;
    }

    // Event phases are kept as the record's index until the click ends.
    void stamp_last_event() {
        if (!cur_.events.empty()) cur_.events.back().phase = static_cast<float>(records_in_click_);
    }

    // True when anything has been read since the last click end, status records included.
    bool click_open() const { return records_in_click_ > 0 || !cur_.events.empty(); }
    ScriptFrame& current() { return cur_; }

private:
    BattleScript& s_;
    ScriptFrame cur_;
    Record last_;
    bool last_valid_ = false;
    long records_in_click_ = 0;
};

}  // namespace

const char* event_name(ScriptEventKind k) {
    // kNames is read by the enum's integer value, so its entries must follow the declaration order
    // of ScriptEventKind; any other value gives "?".
    static constexpr const char* kNames[kScriptEventKinds] = {
        "move forward", "move backward", "turn left", "turn right", "scan", "shield up", "shield down",
        "cloak on", "cloak off", "missile launch", "grenade launch", "repairs", "team joined", "shot",
        "energy discharge", "self destruct", "data link", "mine laid", "overheat", "queen", "death",
        "flag taken", "mine gone", "missile flight", "missile burst", "grenade flight", "grenade burst",
        "large explosion", "small explosion", "backfire",
    };
    const int i = static_cast<int>(k);
    return i >= 0 && i < kScriptEventKinds ? kNames[i] : "?";
}

int BattleScript::unit_count() const {
    if (frames.empty()) return 0;
    int n = 0;
    // Counts the slots marked active in frame 0, whether alive or not.
    for (const ScriptUnit& u : frames.front().units) n += u.active ? 1 : 0;
    return n;
}

BattleScript read_script(std::string_view text) {
    Reader rd;
    BattleScript& s = rd.s;
    const std::vector<std::string> lines = split_lines(text);
    // Without the title line nothing else is read and is_script stays false.
    if (lines.empty() || trim_ws(lines.front()) != "3D Battle Script File") {
        rd.problem("not a 3D battle script (first line)");
        return s;
    }
    s.is_script = true;

    // Header: sections by name, up to "[BATTLE]".
    std::string section;
    std::vector<std::string> map_rows;
    std::array<std::string, kMaxUnits> activate{}, heading{}, xs{}, ys{};
    std::vector<std::string> node, settings;
    int map_lines = 0, at[5] = {0, 0, 0, 0, 0};
    size_t i = 1;
    for (; i < lines.size(); ++i) {
        const std::string line = trim_right(lines[i]);
        // Lines before the first heading have an empty section and are dropped.
        if (is_heading(trim_ws(line))) {
            section = trim_ws(line);
            if (section == "[BATTLE]") {
                s.has_battle = true;
                ++i;
                break;
            }
            continue;
        }
        // Each slot section keeps its first kMaxUnits lines in order, at[] counting per section;
        // later lines are ignored.
        auto put = [&](std::array<std::string, kMaxUnits>& into, int& n) {
            if (n < kMaxUnits) into[static_cast<size_t>(n++)] = line;
        };
        if (section == "[MAP]") {
            // The first [MAP] line is the map path; later lines count as arena rows only when
            // their trimmed length is kArenaW, and the untrimmed line is kept.
            if (map_lines++ == 0)
                s.map_path = trim(line);
            else if (trim(line).size() == static_cast<size_t>(kArenaW))
                map_rows.push_back(lines[i]);
        } else if (section == "[NODE]") {
            node.push_back(line);
        } else if (section == "[ACTIVATE]") {
            put(activate, at[0]);
        } else if (section == "[NAMES]") {
            if (at[1] < kMaxUnits) s.names[static_cast<size_t>(at[1]++)] = trim(line);
        } else if (section == "[HEADING]") {
            put(heading, at[2]);
        } else if (section == "[X]") {
            put(xs, at[3]);
        } else if (section == "[Y]") {
            put(ys, at[4]);
        } else if (section == "[SETTINGS]") {
            settings.push_back(line);
        }
    }
    if (!s.has_battle) rd.problem("no [BATTLE] section");
    if (map_rows.size() != static_cast<size_t>(kArenaH))
        rd.problem("[MAP] holds " + std::to_string(map_rows.size()) + " arena rows of 32");

    if (node.size() >= 3) {
        s.node_x = whole_of(node[0]).value_or(0);
        s.node_y = whole_of(node[1]).value_or(0);
        s.node_on = trim(node[2]) == "1";
    } else {
        rd.problem("[NODE] is incomplete");
    }
    if (!s.node_on || !on_arena(s.node_x, s.node_y)) s.node_on = false;
    if (!settings.empty()) s.music = trim(settings[0]);
    for (size_t r = 1; r <= 3 && r < settings.size(); ++r)
        if (trim(settings[r]) == "True" && s.resolution == 0) s.resolution = static_cast<int>(r);
    if (settings.size() > 4) s.background = trim(settings[4]);

    ScriptFrame first;
    first.cells = arena_from_rows(map_rows, s.node_on ? s.node_x : 0, s.node_on ? s.node_y : 0);
    for (int k = 0; k < kMaxUnits; ++k) {
        ScriptUnit& u = first.units[static_cast<size_t>(k)];
        u.active = trim(activate[static_cast<size_t>(k)]) == "1";
        u.alive = u.active;
        u.heading = whole_of(heading[static_cast<size_t>(k)]).value_or(0);
        // Missing or unreadable positions read as 0; 2.5 rounds to cell 2 and 3.5 to cell 4.
        const double fx = number_of(xs[static_cast<size_t>(k)]).value_or(0);
        const double fy = number_of(ys[static_cast<size_t>(k)]).value_or(0);
        // A unit's cell: its position over the cell size, halves to even.
        u.x = static_cast<int>(round_half_even(fx));
        u.y = static_cast<int>(round_half_even(fy));
        // An outside start is reported and pulled to the nearest edge cell.
        if (!on_arena(u.x, u.y)) {
            rd.problem("slot " + std::to_string(k + 1) + " starts outside the arena");
            u.x = std::clamp(u.x, 0, kArenaW - 1);
            u.y = std::clamp(u.y, 0, kArenaH - 1);
        }
    }
    // Frame 0 holds the start; each closed click adds one more frame.
    s.frames.push_back(first);

    Timeline tl(s);
    tl.start(first);
    // Records after the last "T": the final scores, or a click cut short.
    std::vector<Record> tail;
    std::vector<long> tail_lines;
    for (; i < lines.size(); ++i) {
        const std::string_view line = trim_view(std::string_view(lines[i]));
        // Blank lines are neither counted nor skipped.
        if (line.empty()) continue;
        auto r = parse_record(line);
        if (!r) {
            rd.skip(static_cast<long>(i + 1), line, "not a battle record");
            continue;
        }
        // Only "T C" closes a click, and its y becomes the number of the frame pushed.
        if (r->type == 'T') {
            if (r->action != 'C') {
                rd.skip(static_cast<long>(i + 1), line, "unknown record");
                continue;
            }
            ++s.records;
            tail.clear();
            tl.end_click(r->y);
            continue;
        }
        if (r->type == 'S') {
            if (!tl.status(*r)) {
                rd.skip(static_cast<long>(i + 1), line, "unknown status record");
                continue;
            }
            ++s.records;
            // The tail holds score records only while nothing else has come since the last "T";
            // any other record leaves the '-' marker that spoils it.
            if (r->action == 'S') {
                tail.push_back(*r);
            } else {
                tail.clear();
                tail.push_back({'-', 0, 0, 0, 0});  // not only scores since the last "T"
            }
            continue;
        }
        auto k = kind_of(*r);
        if (!k) {
            rd.skip(static_cast<long>(i + 1), line, "unknown record");
            continue;
        }
        tl.count_record();
        if (!tl.apply(*r, *k)) {
            rd.skip(static_cast<long>(i + 1), line, "record outside the arena or the slots");
            continue;
        }
        ++s.records;
        tail.clear();
        tail.push_back({'-', 0, 0, 0, 0});
        // Explosions with id -1 are recorded with slot 0.
        const int slot = (r->id >= 0 && r->id < kMaxUnits) ? r->id + 1 : 0;
        tl.event(*r, *k, slot);
        tl.stamp_last_event();
    }

    // Only score records since the last "T": the final scores of the ten slots.
    bool finals = !tail.empty();
    for (const Record& r : tail) finals = finals && r.type == 'S' && r.action == 'S';
    if (finals) {
        std::array<int32_t, kMaxUnits> scores{};
        // Slots without a score record keep the score of the last closed frame.
        for (int k = 0; k < kMaxUnits; ++k) scores[static_cast<size_t>(k)] = s.frames.back().units[size_t(k)].score;
        // r.id is a valid index here because status refused every out-of-range id before it
        // reached the tail.
        for (const Record& r : tail) scores[static_cast<size_t>(r.id)] = r.y;
        s.final_scores = scores;
    } else if (tl.click_open()) {
        // The file ended inside a click: keep what it holds as a last frame.
        s.last_click_partial = true;
        rd.problem("the file ends inside a click");
        // The partial click is numbered one past the last closed click.
        tl.end_click(s.frames.back().click + 1);
    }
    return s;
}

std::string script_digest(const BattleScript& s) {
    std::string out;
    auto line = [&](const std::string& t) {
        out += t;
        out += '\n';
    };
    line("map: " + s.map_path);
    line("clicks: " + std::to_string(s.clicks()) + (s.last_click_partial ? " (the last one cut short)" : ""));
    line("units: " + std::to_string(s.unit_count()));
    const ScriptFrame* last = s.frames.empty() ? nullptr : &s.frames.back();
    for (int k = 0; k < kMaxUnits && last; ++k) {
        const ScriptUnit& u = last->units[static_cast<size_t>(k)];
        if (!u.active) continue;
        char buf[160];
        // %-24s pads the name to 24 characters and "dead " matches the width of "alive"; snprintf
        // cuts anything longer than the buffer.
        std::snprintf(buf, sizeof buf, "  %-24s %s at %d, %d", s.names[static_cast<size_t>(k)].c_str(),
                      u.alive ? "alive" : "dead ", u.x, u.y);
        line(buf);
    }
    line("events:");
    // Only the event kinds that occurred are listed.
    for (int k = 0; k < kScriptEventKinds; ++k) {
        const int n = s.event_counts[static_cast<size_t>(k)];
        if (n == 0) continue;
        char buf[80];
        std::snprintf(buf, sizeof buf, "  %-18s %d", event_name(static_cast<ScriptEventKind>(k)), n);
        line(buf);
    }
    if (s.final_scores) {
        line("final scores:");
        for (int k = 0; k < kMaxUnits; ++k) {
            // Final scores are listed only for slots active in the last frame.
            if (!last || !last->units[static_cast<size_t>(k)].active) continue;
            char buf[160];
            std::snprintf(buf, sizeof buf, "  %-24s %d", s.names[static_cast<size_t>(k)].c_str(),
                          (*s.final_scores)[static_cast<size_t>(k)]);
            line(buf);
        }
    } else {
        line("final scores: none (the battle did not end in this file)");
    }
    if (s.skipped) line("skipped lines: " + std::to_string(s.skipped));
    return out;
}

}  // namespace zentak
