#include "actions/data_link.h"

#include "actions/neighbours.h"
#include "engine/services.h"
#include "util/numtext.h"
#include "util/text.h"

namespace zentak {

namespace {

// A data link cannot switch on another unit's debug watch or carry a
// password line: such lines are refused before anything happens.
constexpr const char* kRefused[] = {"debug on", "password"};

constexpr const char* kCommand = "data link command";    // 17 characters
constexpr const char* kResource = "data link resource";  // 18 characters

int opposite(int heading) { return heading >= 1 && heading <= 4 ? (heading + 1) % 4 + 1 : 0; }

// The unit standing right behind the linking unit and facing the other way
// (back to back); 0 when there is none.
int link_partner(const Battle& b) {
    const int me = b.cur_unit;
    const UnitState& u = b.units[static_cast<size_t>(me)];
    const Offset ahead = heading_step(u.heading);
    if (ahead.dx == 0 && ahead.dy == 0) return 0;
    const Cell at = cell_of(b, me);
    const int code = cell_code(b, at.x - ahead.dx, at.y - ahead.dy);
    if (!is_unit_code(code) || code == me) return 0;
    if (b.units[static_cast<size_t>(code)].heading != opposite(u.heading)) return 0;
    return code;
}

void insert_command(Battle& b, const std::string& line) {
    b.click_spent = 1;
    b.line_recognized = 1;
    UnitState& u = b.unit();
    if (u.shield != 0) {
        watch(b, ">>> Data link command insertion failed! Shield up");
        return;
    }
    const int partner = link_partner(b);
    if (partner == 0) {
        watch(b, ">>> Data link command insertion failed!");
        return;
    }
    UnitProgram& prog = b.programs[static_cast<size_t>(partner)];
    // A partner whose program has run past its last line has no next line
    // to overwrite.
    if (prog.line_ptr < 1 || static_cast<size_t>(prog.line_ptr) >= prog.code_lines.size()) {
        watch(b, ">>> Data link command insertion failed!");
        return;
    }
    const int16_t heat = to_int16(static_cast<double>(b.overheat_level) + 1);
    UnitState& other = b.units[static_cast<size_t>(partner)];
    prog.code_lines.set(static_cast<size_t>(prog.line_ptr), mid(line, 18));
    other.heat = heat;
    b.redo = true;  // the stored program changed: reload it for the next battle
    log_event(b, b.cur_unit, " had a successful data link command insertion into " + other.unit_name);
    watch(b, ">>> Data link command insertion successful!");
}

void grab_resource(Battle& b, const std::string& line) {
    b.click_spent = 1;
    b.line_recognized = 1;
    UnitState& u = b.unit();
    if (u.shield != 0) {
        watch(b, ">>> Data link resource grab failed! Shield up");
        return;
    }
    const int partner = link_partner(b);
    if (partner == 0) {
        watch(b, ">>> Data link resource grab failed!");
        return;
    }
    UnitState& other = b.units[static_cast<size_t>(partner)];
    const std::string word = mid(line, 20, 4);
    int16_t UnitState::*stock = word == "fuel" ? &UnitState::fuel : word == "ammo" ? &UnitState::ammo : nullptr;

    // Work out every new value before changing any, so a value that does not
    // fit leaves both units as they were.
    const int16_t heat = to_int16(static_cast<double>(b.overheat_level) + 1);
    if (stock != nullptr) {
        double amount = lead_num(mid(line, 24));
        if (other.*stock < amount) amount = other.*stock;  // never more than the partner holds
        const int16_t moved = to_int16(amount);
        const int16_t theirs = to_int16(static_cast<double>(other.*stock) - moved);
        const int16_t mine = to_int16(static_cast<double>(u.*stock) + moved);
        other.*stock = theirs;
        u.*stock = mine;
    }
    other.heat = heat;
    log_event(b, b.cur_unit,
              " had a successful data link " + mid(line, 20) + " resource grab from " + other.unit_name);
    watch(b, ">>> Data link resource grab successful!");
}

}  // namespace

void dlink(Battle& b) {
    if (b.cur_unit < 1 || b.cur_unit > kMaxUnits) return;
    const std::string line = lower(trim(line_now(b)));
    for (const char* word : kRefused)
        if (contains(line, word)) return;

    const Cell at = cell_of(b, b.cur_unit);
    savemove(b, "C", b.cur_unit - 1, "I", at.x, at.y);
    if (starts_with(line, kCommand)) insert_command(b, line);
    if (starts_with(line, kResource)) grab_resource(b, line);
}

}  // namespace zentak
