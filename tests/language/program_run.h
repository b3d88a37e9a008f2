#pragma once
// Helpers for the line preparation, interpreter and unit command tests: run
// a unit's turns and read what its program left behind.
#include <string>
#include <vector>

#include "engine/host.h"
#include "language/read_code.h"
#include "language/variables.h"
#include "support/test_support.h"
#include "util/text.h"

namespace zentak::testing {

// One turn of `slot` (read_code as the click loop calls it).
inline void run_turn(TestBattle& t, int slot = 1) {
    t.b.cur_unit = static_cast<int16_t>(slot);
    read_code(t.b);
}

inline void run_turns(TestBattle& t, int turns, int slot = 1) {
    for (int i = 0; i < turns; ++i) run_turn(t, slot);
}

// One line per turn, so a test can change the program between two lines.
inline void one_line_per_turn(TestBattle& t) { t.b.settings.one_command_per_click = true; }

// Makes program line `n` of slot 1 the next one to run.
inline void next_line(TestBattle& t, int n) { t.b.programs[1].line_ptr = static_cast<int16_t>(n); }

// Puts a missile of `slot` in flight over open floor, far from every unit,
// so the step it takes before each line keeps it flying.
inline void missile_in_flight(TestBattle& t, int slot = 1) {
    UnitState& u = t.unit(slot);
    u.missile_live = 1;
    u.missile_x = static_cast<int16_t>(30 * t.b.cell_w);
    u.missile_y = static_cast<int16_t>(25 * t.b.cell_h);
    u.missile_heading = 1;
}

// The user variable ~v<letter> of a slot.
inline std::string& user_var(TestBattle& t, char letter, int slot = 1) {
    return t.b.programs[static_cast<size_t>(slot)].user_vars[static_cast<size_t>(variable_index(letter))];
}

// The messages of the debug watch entries (the text after the click, tenths
// and line fields).
inline std::vector<std::string> watch_messages(const Battle& b) {
    std::vector<std::string> out;
    for (const std::string& line : split_lines(b.watch_text)) out.push_back(line.size() > 15 ? line.substr(15) : "");
    return out;
}

inline bool watched(const Battle& b, const std::string& message) {
    for (const std::string& m : watch_messages(b))
        if (m == message) return true;
    return false;
}

// A host that remembers what the battle view was asked to show.
struct RecordingHost : NullHost {
    std::vector<int> sprites;            // drawing ids in order
    int erases = 0;                      // restored rectangles
    std::vector<std::string> captions;   // window captions set
    std::vector<DebugDisplay> displays;  // debug display refreshes
    std::vector<std::string> labels;     // name label texts
    int label_x = 0, label_y = 0;

    void draw_sprite(int picid, int, int, int, int) override { sprites.push_back(picid); }
    void restore_rect(int, int, int, int) override { ++erases; }
    void set_text(UiText which, const std::string& text) override {
        if (which == UiText::WindowCaption) captions.push_back(text);
    }
    void debug_display(const DebugDisplay& d) override { displays.push_back(d); }
    void name_label(int, int px, int py, const std::string& text, bool visible) override {
        if (!visible) return;
        labels.push_back(text);
        label_x = px;
        label_y = py;
    }
};

}  // namespace zentak::testing
