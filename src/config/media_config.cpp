/*
 * Reads the effects and music volumes and the CD image path from the config file in the program
 * folder, and writes the two volumes back. Each volume goes through volume_in, so a missing, blank
 * or unreadable key keeps the default and the number is held in 0..100.
 */
#include "config/media_config.h"

#include <algorithm>

#include "config/config_ini.h"
#include "util/failure.h"
#include "util/files.h"
#include "util/numtext.h"
#include "util/text.h"

namespace zentak {

namespace {
// n starts at the fallback, so a value lead_num cannot read keeps it. The clamp and cast then
// truncate: "55.7" gives 55, "150" gives 100 and "-3" gives 0.
int volume_in(const std::string& text, const std::string& key, int fallback) {
    auto v = config_value_in(text, key);
    if (!v || v->empty()) return fallback;
    double n = fallback;
    run_step([&] { n = lead_num(*v); });
    return static_cast<int>(std::clamp(n, 0.0, 100.0));
}
}  // namespace

MediaConfig read_media_config(const std::string& home) {
    MediaConfig m;
    auto text = read_file(resolve_path(home, kConfigFile));
    if (!text) return m;
    m.effects_volume = volume_in(*text, kEffectsVolumeKey, m.effects_volume);
    m.music_volume = volume_in(*text, kMusicVolumeKey, m.music_volume);
    auto image = config_value_in(*text, kCdImageKey);
    if (image && !image->empty()) m.cd_image = resolve_path(home, *image);
    return m;
}

bool save_volumes(const std::string& home, int effects_volume, int music_volume) {
    return set_config_value(home, kEffectsVolumeKey, plain_text(std::clamp(effects_volume, 0, 100))) &&
           set_config_value(home, kMusicVolumeKey, plain_text(std::clamp(music_volume, 0, 100)));
}

}  // namespace zentak
