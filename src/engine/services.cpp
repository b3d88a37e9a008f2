#include "engine/services.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "engine/host.h"
#include "engine/music.h"
#include "util/failure.h"
#include "util/files.h"
#include "util/numtext.h"
#include "util/text.h"

namespace zentak {

void log_event(Battle& b, int slot, const std::string& message) {
    b.summary_text += b.click_label;
    if (slot >= 1 && slot <= kMaxUnits) {
        b.summary_text += ' ';
        b.summary_text += b.units[static_cast<size_t>(slot)].unit_name;
    }
    b.summary_text += message;
    b.summary_text += CRLF;
}

std::string make_click_label(int32_t clicks) {
    // "Click: " and the number as sign_text writes it, fitted to seven
    // characters; put together in place, as it is made every click.
    char text[7 + 24] = "Click: ";
    char* o = text + 7;
    if (clicks >= 0) *o++ = ' ';
    o = std::to_chars(o, text + sizeof text, clicks).ptr;
    while (o < text + 14) *o++ = ' ';
    return std::string(text, 14);
}

namespace {
bool fits16(long long v) { return v >= -32768 && v <= 32767; }

// Decimal digits of a record field (within 16 bits, as the records hold):
// written by hand, the records are written for every unit every click.
// (One digit is put by put_small, which comes first.)
char* put_field(char* o, long long v) {
    if (v >= 10 && v < 100) {
        *o++ = static_cast<char>('0' + v / 10);
        *o++ = static_cast<char>('0' + v % 10);
        return o;
    }
    if (v >= 100 && v < 100000) {
        // Fuel and scores: up to five digits, written from the right.
        const int digits = v < 1000 ? 3 : v < 10000 ? 4 : 5;
        unsigned n = static_cast<unsigned>(v);
        for (int i = digits - 1; i >= 0; --i) {
            o[i] = static_cast<char>('0' + n % 10);
            n /= 10;
        }
        return o + digits;
    }
    return std::to_chars(o, o + 20, v).ptr;
}
// One digit, the usual field, put in place; others by put_field.
[[gnu::always_inline]] inline char* put_small(char* o, long long v) {
    if (v >= 0 && v < 10) {
        *o = static_cast<char>('0' + v);
        return o + 1;
    }
    return put_field(o, v);
}
// A record whose type and action texts do not fit the stack buffer.
void savemove_long(Battle& b, std::string_view type, long long id, std::string_view action, long long x,
                   long long y) {
    std::string& out = b.script_buffer;
    out.append(type);
    out += ' ';
    append_number(out, id);
    out += ' ';
    out.append(action);
    out += ' ';
    char xs[24];
    const auto end = std::to_chars(xs, xs + sizeof xs, x).ptr;
    out += xs[0];
    out += end - xs >= 2 ? xs[1] : ' ';
    out += ' ';
    append_number(out, y);
    out += CRLF;
}
}  // namespace

namespace {
// Type and action texts are mostly one letter: such a text is put as a
// character, not through a library copy.
[[gnu::always_inline]] inline char* put_short_text(char* o, std::string_view s) {
    if (s.size() == 1) {
        *o = s[0];
        return o + 1;
    }
    return std::copy(s.begin(), s.end(), o);
}

// A record is "<type> <id> <action> <x> <y>" and CR LF; its head, up to the
// action, and its tail are put separately so that a unit's status records,
// which share one head, put it once. Each returns the end of what it put;
// inlined into their callers: the status records are written for every unit
// every click.

[[gnu::always_inline]] inline char* put_record_head(char* o, std::string_view type, long long id) {
    o = put_short_text(o, type);
    *o++ = ' ';
    o = put_small(o, id);
    *o++ = ' ';
    return o;
}

[[gnu::always_inline]] inline char* put_record_tail(char* o, std::string_view action, long long x, long long y) {
    o = put_short_text(o, action);
    *o++ = ' ';
    // The x field is two characters: the number padded with blanks, or its
    // first two characters.
    char xs[8];
    const char* const end = put_small(xs, x);
    *o++ = xs[0];
    *o++ = end - xs >= 2 ? xs[1] : ' ';
    *o++ = ' ';
    o = put_small(o, y);
    *o++ = '\r';
    *o++ = '\n';
    return o;
}

// One whole record at o (room for 96 characters).
[[gnu::always_inline]] inline char* put_record(char* o, std::string_view type, long long id, std::string_view action,
                                               long long x, long long y) {
    return put_record_tail(put_record_head(o, type, id), action, x, y);
}

bool writes_script(const Battle& b) { return b.script_open && b.script_sink != ScriptSink::None; }

void flush_when_full(Battle& b) {
    if (!b.script_path.empty() && b.script_buffer.size() >= (1u << 16)) flush_script(b);
}
}  // namespace

void savemove(Battle& b, std::string_view type, long long id, std::string_view action, long long x, long long y) {
    if (!writes_script(b)) return;
    if (!fits16(id) || !fits16(x) || !fits16(y)) return;
    if (type.size() + action.size() > 40) {
        savemove_long(b, type, id, action, x, y);
    } else {
        // The record is put together on the stack and appended in one piece.
        char rec[96];
        b.script_buffer.append(rec, static_cast<size_t>(put_record(rec, type, id, action, x, y) - rec));
    }
    flush_when_full(b);
}

namespace {
// The status records a unit was last given, with what they were written
// from: they are a function of these alone, and a unit's status mostly
// stands still from one click to the next, so the block is copied whole.
struct StatusBlock {
    long long id = -1;
    size_t action_count = 0;
    char actions[8] = {};
    long long values[8] = {};
    size_t size = 0;
    char text[8 * 32];

    bool holds(long long i, std::string_view a, const long long* v) const {
        if (id != i || action_count != a.size()) return false;
        for (size_t k = 0; k < a.size(); ++k)
            if (actions[k] != a[k] || values[k] != v[k]) return false;
        return true;
    }
};

StatusBlock& status_block(long long id) {
    thread_local std::array<StatusBlock, 16> blocks;  // by unit id; others share the last
    return blocks[id >= 0 && id < 15 ? static_cast<size_t>(id) : 15];
}
}  // namespace

void savemove_status(Battle& b, long long id, std::string_view actions, const long long* values) {
    if (!writes_script(b) || !fits16(id) || actions.size() > 8) return;
    StatusBlock& block = status_block(id);
    if (!block.holds(id, actions, values)) {
        // Every record is "S <id> <action> 0 <value>": the head is put once
        // and copied for each record.
        char head[16];
        const size_t head_size = static_cast<size_t>(put_record_head(head, "S", id) - head);
        char* o = block.text;
        for (size_t i = 0; i < actions.size(); ++i) {
            if (!fits16(values[i])) continue;
            std::memcpy(o, head, sizeof head);  // whole: a fixed size copies fastest
            o = put_record_tail(o + head_size, actions.substr(i, 1), 0, values[i]);
        }
        block.size = static_cast<size_t>(o - block.text);
        block.id = id;
        block.action_count = actions.size();
        std::memcpy(block.actions, actions.data(), actions.size());
        std::memcpy(block.values, values, actions.size() * sizeof(long long));
    }
    b.script_buffer.append(block.text, block.size);
    flush_when_full(b);
}

void flush_script(Battle& b) {
    if (b.script_path.empty() || b.script_buffer.empty()) return;
    if (!append_file(b.script_path, b.script_buffer)) note_unwritten(b, b.script_path);
    b.script_buffer.clear();
}

void note_unwritten(Battle& b, const std::string& path) {
    for (const std::string& p : b.unwritten_files)
        if (p == path) return;
    b.unwritten_files.push_back(path);
}

std::string unwritten_message(const Battle& b) {
    if (b.unwritten_files.empty()) return {};
    std::string text = kUnwrittenHeading;
    for (const std::string& p : b.unwritten_files) {
        text += CRLF;
        text += p;
    }
    return text;
}

bool drawing_view(const Battle& b) {
    return b.settings.view_mode == ViewMode::Follow2D || b.settings.view_mode == ViewMode::BirdsEye2D;
}

namespace {
long long cell_index(double pixels, int cell) {
    if (cell == 0) return 0;
    return static_cast<long long>(round_half_even(pixels / cell));
}
}  // namespace

void paintit(Battle& b, int picid, int px, int py, int pw, int ph) {
    const long long id = b.cur_unit - 1;
    const bool has_unit = b.cur_unit >= 1 && b.cur_unit <= kMaxUnits;
    switch (picid) {
        case 10:
            savemove(b, "E", id, "S", cell_index(px, b.cell_w), cell_index(py, b.cell_h));
            break;
        case 26: case 27: case 28: case 29:
            if (has_unit) {
                const UnitState& u = b.unit();
                savemove(b, "M", id, "F", cell_index(u.missile_x, b.cell_w), cell_index(u.missile_y, b.cell_h));
            }
            break;
        case 47:
            // Drawn from the north-west corner of its 3 x 3 block; the record
            // names the centre cell, where the blast happened.
            savemove(b, "E", id, "E", cell_index(px + b.cell_w, b.cell_w), cell_index(py + b.cell_h, b.cell_h));
            break;
        case 50:
            if (has_unit) {
                const UnitState& u = b.unit();
                savemove(b, "G", id, "F", cell_index(u.grenade_x, b.cell_w), cell_index(u.grenade_y, b.cell_h));
            }
            break;
        case 51:
            savemove(b, "C", id, "B", cell_index(px, b.cell_w), cell_index(py, b.cell_h));
            break;
        default:
            break;
    }
    if (!drawing_view(b)) return;
    if (picid == 99) {
        b.host->draw_node(px, py, pw, ph);
    } else if (picid >= 2 && picid <= 52) {
        b.host->draw_sprite(picid, px, py, pw, ph);
    } else {
        return;
    }
    if (b.followcam_open && !b.arena_building) b.host->follow_refresh();
}

void flash_block(Battle& b, int picid, int px, int py, int pw, int ph) {
    const bool drawing = drawing_view(b);
    if (drawing) b.host->save_view_rect(px, py, pw, ph);
    paintit(b, picid, px, py, pw, ph);
    if (drawing) b.host->put_back_view_rect();
}

void drawit(Battle& b, int x, int y, int w, int h) {
    if (!drawing_view(b)) return;
    b.host->restore_rect(x, y, w, h);
}

void sounds(Battle& b) {
    switch (b.sound_cue) {
        case 1:
            if (b.settings.music_source == MusicSource::Cd) {
                // The k-th entry ("Track k") skips k tracks: entries are
                // "Track 1".."Track 9", so k is the number in the entry.
                b.host->stop_cd();
                b.host->play_cd_track(cd_skip(b));
            }
            break;
        case 2: if (b.settings.sound_on) b.host->play_sound(SoundPlayer::Explosion); break;
        case 3: if (b.settings.sound_on) b.host->play_sound(SoundPlayer::Flag); break;
        case 4: if (b.settings.sound_on) b.host->play_sound(SoundPlayer::Shot); break;
        case 5: if (b.settings.sound_on) b.host->play_sound(SoundPlayer::Event); break;
        default: break;
    }
}

void play_cue(Battle& b, int cue) {
    b.sound_cue = static_cast<int16_t>(cue);
    sounds(b);
}

void loadsound(Battle& b) {
    auto file = [&](const char* name) { return resolve_path(b.home, name); };
    b.host->open_sound(SoundPlayer::Explosion, file("boom.wav"));
    b.host->open_sound(SoundPlayer::Flag, file("flag.wav"));
    b.host->open_sound(SoundPlayer::Shot, file("shoot.wav"));
    const char* event = b.unit_count <= 3 ? "onebug.wav" : b.unit_count <= 6 ? "somebugs.wav" : "manybugs.wav";
    b.host->open_sound(SoundPlayer::Event, file(event));
    b.death_sound_loaded = false;
}

void death_sound(Battle& b) {
    if (!b.death_sound_loaded) {
        b.host->open_sound(SoundPlayer::Event, resolve_path(b.home, "death.wav"));
        b.death_sound_loaded = true;
    }
    play_cue(b, 5);
}

namespace {
// A password is a secret: the watch shows the word and masks what follows.
std::string mask_password(const std::string& line) {
    std::string low = lower(line);
    size_t at = low.find("password");
    if (at == std::string::npos) return line;
    size_t keep = at + 8;
    std::string out = line.substr(0, keep);
    for (size_t i = keep; i < line.size(); ++i) out.push_back(line[i] == ' ' ? ' ' : '*');
    return out;
}
}  // namespace

namespace {
// Only a unit in debug mode has its lines recorded; for every other the
// line is not even put together (the watch hears of every scan).
bool watching(const Battle& b) {
    return b.cur_unit >= 1 && b.cur_unit <= kMaxUnits && b.units[static_cast<size_t>(b.cur_unit)].debug_on == 1;
}
}  // namespace

void recordit(Battle& b) {
    // Every test only decides whether to record; the cheapest come first,
    // because the watch is told of every scan of every unit.
    if (!watching(b)) return;
    if (b.cur_unit != marked_slot(b)) return;
    if (trim_view(b.watch_line) == ">>> condition met executing command:") return;
    const std::string_view cl = trim_view(line_now(b));
    if (cl.size() > 4 && lower(cl.substr(cl.size() - 4)) == "then") return;

    long long clicks = 0;
    run_step([&] { clicks = static_cast<long long>(lead_num(mid(b.click_label, 8))); });
    std::string entry = fit(plain_text(clicks), 6) + " " + fit(plain_text(b.click_tenths), 2) + " " +
                        fit(sign_text(b.program().line_ptr - 1), 4) + " " + mask_password(b.watch_line) + "\r\n";
    if (b.watch_text.size() + entry.size() > kWatchCapacity) {
        b.watch_text = "Debug Buffer has been filled < Buffer flushed to make room for new data >";
        return;
    }
    b.watch_text += entry;
}

void watch(Battle& b, std::string_view line) {
    if (!watching(b)) return;
    b.watch_line.assign(line);
    recordit(b);
}

void watch(Battle& b, std::string_view head, std::string_view tail) {
    if (!watching(b)) return;
    b.watch_line.assign(head);
    b.watch_line.append(tail);
    recordit(b);
}

}  // namespace zentak
