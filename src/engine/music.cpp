/*
 * Lists the tunes or CD tracks of the chosen music source and turns list entries into tune files
 * and CD track numbers. It also tells the host's players what to open, play, pause or stop at each
 * stage of the program. music_file, music_on and music_restart are the state these procedures
 * share with start-up and the click loop.
 */
#include "engine/music.h"
#include "util/failure.h"

#include <algorithm>

#include "engine/host.h"
#include "engine/services.h"
#include "util/files.h"
#include "util/numtext.h"
#include "util/text.h"

namespace zentak {

std::vector<std::string> loadmidi(const std::string& home) {
    std::vector<std::string> out;
    auto text = read_file(resolve_path(home, kMusicMenuFile), kMaxSettingsBytes);
    if (!text) return out;
    // Blank lines are dropped, but each entry keeps its untrimmed text, so the column that
    // tune_file reads from stays where the file put it.
    for (const std::string& line : split_lines(*text))
        if (!trim(line).empty()) out.push_back(line);
    // tune_number counts its 1-based places in this sorted order.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> loadcd() {
    std::vector<std::string> out;
    for (int k = 1; k <= 9; ++k) out.push_back("Track " + plain_text(k));
    return out;
}

std::vector<std::string> music_list(const Battle& b) {
    switch (b.settings.music_source) {
        case MusicSource::Midi: return loadmidi(b.home);
        case MusicSource::Cd: return loadcd();
        case MusicSource::None: break;
    }
    return {};
}

std::string tune_file(const std::string& entry) { return trim(mid(entry, 25)); }

int tune_number(const std::vector<std::string>& list, const std::string& file) {
    std::string name = file;
    // Either separator ends the folder part, so "Music\Hades.MID" is compared as "hades.mid"
    // against each entry's lower-cased tune.
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    name = lower(trim(name));
    if (name.empty()) return 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (lower(tune_file(list[i])) == name) return static_cast<int>(i + 1);
    return 0;
}

int cd_skip(const Battle& b) {
    int k = 0;
    // Reads from the seventh character: "Track 3" gives 3, so cue 1 skips three tracks and
    // cd_status watches track 4.
    run_step([&] { k = to_int16(lead_num(mid(b.settings.music_entry, 7))); });
    return k;
}

int cd_watched_track(const Battle& b) {
    if (trim(b.settings.music_entry).empty()) return 2;
    return cd_skip(b) + 1;
}

void titlesound(Battle& b) {
    // The player closes what it plays before it opens the tune.
    const std::string tune = trim(b.music_file);
    // A blank music_file stops the music player rather than opening a path.
    if (tune.empty())
        b.host->stop_music();
    else
        b.host->play_music(resolve_path(b.home, tune));
}

void closemm6(Battle& b) { b.host->stop_music(); }

void closecd(Battle& b) {
    if (b.settings.music_source == MusicSource::Cd) b.host->stop_cd();
}

void killmusic(Battle& b) {
    b.host->close_sounds();
    b.host->close_video();
    b.host->stop_cd();
    b.host->stop_music();
}

void start_title_music(Battle& b) {
    if (b.settings.music_source == MusicSource::Cd)
        play_cue(b, 1);
    else
        titlesound(b);
}

void setup_opened_music(Battle& b) {
    // This is set before closing, so leaving the screen later plays it through start_title_music
    // when the source is not CD.
    b.music_file = "hades.mid";
    closemm6(b);
    closecd(b);
}

void setup_left_music(Battle& b) {
    b.host->close_sounds();
    closecd(b);
    closemm6(b);
    start_title_music(b);
}

void music_ended(Battle& b) {
    // While paused (music_on 0) the flag is left alone, so a tune that ends during a pause stays
    // silent.
    if (b.music_on == 1) b.music_restart = 1;
}

void cd_status(Battle& b, long long position_ms) {
    long long start = 0, length = 0;
    if (!b.host->cd_track_times(cd_watched_track(b), start, length)) return;
    // Example: a track that starts at 60000 ms and is 180000 ms long is cued again from position
    // 237000 on.
    if (position_ms >= start + length - kCdRestartMs) play_cue(b, 1);
}

void toggle_music(Battle& b) {
    const bool playing = b.music_on == 1;
    b.music_on = playing ? 0 : 1;
    // The button names what the next press will do. With source None, only the flag and the text
    // change.
    b.host->set_text(UiText::MusicButton, playing ? "Play &music" : "Pause &music");
    if (b.settings.music_source == MusicSource::Cd)
        b.host->pause_cd(playing);
    else if (b.settings.music_source == MusicSource::Midi)
        b.host->pause_music(playing);
}

}  // namespace zentak
