#pragma once
// Music over the life of the program: which tune or CD track plays when, the
// music list, the battle screen's pause button and the two notifications the
// players send (a tune has ended, the CD's play position). The host's players
// only open, play, pause and stop what these procedures ask for.
#include <string>
#include <vector>

#include "engine/battle.h"

namespace zentak {

inline constexpr const char* kMusicMenuFile = "music.mnu";
// The CD restarts its track this long before the track's end.
inline constexpr long long kCdRestartMs = 3000;

// `loadmidi`: the entries of music.mnu in the program folder, each line as it
// stands, sorted alphabetically; blank lines are not entries. Empty when the
// file cannot be read, is not a regular file or is larger than a settings
// file (kMaxSettingsBytes).
std::vector<std::string> loadmidi(const std::string& home);
// `loadcd`: "Track 1" .. "Track 9".
std::vector<std::string> loadcd();
// The music list of the chosen source (empty for "None").
std::vector<std::string> music_list(const Battle& b);
// The tune of a MIDI list entry: the trimmed text from character 25.
std::string tune_file(const std::string& entry);
// The 1-based place in `list` of the entry whose tune is `file` (a bare name
// or a path; compared without letter case); 0 when no entry names it. This
// is the number the caption shows after "  MIDI: ".
int tune_number(const std::vector<std::string>& list, const std::string& file);

// The number k of the selected CD entry "Track k" (0 when none is selected):
// cue 1 skips k tracks, so the disc's track k + 1 plays.
int cd_skip(const Battle& b);
// The track the CD status rule watches: the selected entry's k + 1, track 2
// when nothing is selected.
int cd_watched_track(const Battle& b);

// `titlesound`: plays `music_file` (trimmed) from the program folder on the
// music player, from the start, with end notification on.
void titlesound(Battle& b);
// `closemm6`: stop, rewind and close the music player.
void closemm6(Battle& b);
// `closecd`: with "CD" chosen, stop and close the CD player.
void closecd(Battle& b);
// `killmusic`: every player closed (wave players, video, CD, music).
void killmusic(Battle& b);

// Title music (program start, return to the title screen): CD cue 1 with
// "CD" chosen, otherwise `titlesound`.
void start_title_music(Battle& b);
// Opening the battle setup screen: the setup tune becomes "hades.mid" and no
// music plays.
void setup_opened_music(Battle& b);
// Leaving the setup screen with "E&xit": wave players, CD and music closed,
// then the title music.
void setup_left_music(Battle& b);

// The music player's end notification: a tune that ended while the music is
// meant to play is restarted at the end of the click.
void music_ended(Battle& b);
// The CD player's status notification with its play position (milliseconds
// from the start of the disc): 3 s before the end of the watched track, cue 1
// starts the track again.
void cd_status(Battle& b, long long position_ms);
// The battle screen's "Pause &music" / "Play &music" button.
void toggle_music(Battle& b);

}  // namespace zentak
