#pragma once
// Small services every subsystem calls while a battle runs: the play-by-play
// log, the 3D script records, drawing, sound cues and the debug watch.
#include <string>
#include <string_view>

#include "engine/battle.h"

namespace zentak {

// Appends a play-by-play line: click label, blank, unit name, message, CR LF.
// Slot 0 names no unit: the message follows the label directly.
void log_event(Battle& b, int slot, const std::string& message);

// "Click: " and the completed clicks, sign blank included, in 7 characters.
std::string make_click_label(int32_t clicks);

// One battle record of the 3D script: type, id, action, x field, y. Dropped
// while the script is closed or when a value does not fit 16 bits.
// The record is written straight into the script buffer (no texts made on
// the way): battles write tens of thousands of them.
void savemove(Battle& b, std::string_view type, long long id, std::string_view action, long long x, long long y);

// The status records of a unit, one per action letter: savemove(b, "S", id,
// action, 0, value) for each in turn, written in one piece (every unit
// writes them every click).
void savemove_status(Battle& b, long long id, std::string_view actions, const long long* values);
// Writes the buffered records to the script file (when one is attached).
void flush_script(Battle& b);
// Notes a file the battle could not write completely (once per path).
void note_unwritten(Battle& b, const std::string& path);
// The message about the files of `unwritten_files` ("" when there are none):
// this heading, then one path a line.
inline constexpr const char* kUnwrittenHeading = "The battle went on, but these files could not be written completely:";
std::string unwritten_message(const Battle& b);

// Drawing service of the battle view. Ids 10, 26..29, 47, 50 and 51 also
// write their 3D record in every view; the 2D views draw through the host.
void paintit(Battle& b, int picid, int px, int py, int pw, int ph);
// Restores a rectangle of the arena picture from the clean backdrop.
void drawit(Battle& b, int x, int y, int w, int h);
bool drawing_view(const Battle& b);  // true in the two 2D views
// A short-lived effect over a block of the picture: the block is saved, the
// sprite drawn, and the block put back, so whatever stood there (units,
// flags, mines) is shown again. Records of the sprite are written as usual.
void flash_block(Battle& b, int picid, int px, int py, int pw, int ph);

// Plays b.sound_cue (1 CD music, 2 explosion, 3 flag, 4 shot, 5 event).
void sounds(Battle& b);
// Same, setting the cue first.
void play_cue(Battle& b, int cue);
// Opens the four wave players for a new battle.
void loadsound(Battle& b);
// From the first death on, the event player plays death.wav.
void death_sound(Battle& b);

// Debug watch: appends an entry for b.watch_line when the running unit is the
// marked unit in debug mode (see recordit's rules in the source).
void recordit(Battle& b);
// Sets b.watch_line and calls recordit, for a running unit in debug mode
// (for any other nothing is recorded, and the line is left alone).
[[gnu::cold]] void watch(Battle& b, std::string_view line);
// The same for a line in two parts (joined in watch_line, no temporary text).
[[gnu::cold]] void watch(Battle& b, std::string_view head, std::string_view tail);
// Capacity of the watch buffer; a fuller buffer is flushed.
inline constexpr size_t kWatchCapacity = 1 << 20;

}  // namespace zentak
