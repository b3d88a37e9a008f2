#pragma once
// The game's sound settings kept in zentak_config.ini: the volume of the
// effects and of the music (0..100), and a CD image that stands in for the
// drive ("cdimage=", a .cue file, relative to the program folder).
#include <string>

namespace zentak {

inline constexpr const char* kEffectsVolumeKey = "effectsvolume=";
inline constexpr const char* kMusicVolumeKey = "musicvolume=";
inline constexpr const char* kCdImageKey = "cdimage=";

struct MediaConfig {
    int effects_volume = 100;
    int music_volume = 100;
    std::string cd_image;  // full path; empty: the drive
};

// Missing, blank or unreadable values keep the defaults; volumes are held
// in 0..100.
MediaConfig read_media_config(const std::string& home);
// Writes both volumes; false when the file cannot be written.
bool save_volumes(const std::string& home, int effects_volume, int music_volume);

}  // namespace zentak
