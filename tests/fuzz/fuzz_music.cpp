// music.mnu of any text and a chosen music entry of any text (cut by the
// byte 0xFF). The list read back holds only the file's own non-blank lines,
// sorted; every entry's tune, once played, gets the caption number of an
// entry naming that same tune (never a place outside the list); the CD
// entries play the track after their number.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/music.h"
#include "engine/services.h"
#include "fuzz/fuzz_support.h"
#include "util/files.h"
#include "util/text.h"

using namespace zentak;

namespace {

// The host's side of a battle's music: what it was asked to play.
struct MusicHost : NullHost {
    void play_music(const std::string& file) override { music = file; }
    void play_cd_track(int skip) override { cd_skips.push_back(skip); }
    std::string music;
    std::vector<int> cd_skips;
};

std::string file_name(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The caption number `n` for the tune at `path`: 0, or the place of an entry
// whose tune is that file.
void check_number(const std::vector<std::string>& list, const std::string& path, int n) {
    FUZZ_CHECK(n >= 0 && n <= static_cast<int>(list.size()), path);
    if (n > 0)
        FUZZ_CHECK(lower(file_name(tune_file(list[static_cast<size_t>(n - 1)]))) == lower(trim(file_name(path))),
                   list[static_cast<size_t>(n - 1)] + " | " + path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto parts = fuzz::split_input(data, size, 2);
    const std::string& menu = parts[0];
    const std::string& chosen = parts[1];
    const std::string& home = fuzz::fuzz_home();
    FUZZ_CHECK(write_file_atomic(home + "/" + kMusicMenuFile, menu), "music.mnu not written");

    MusicHost host;
    Battle b{host};
    b.home = home;
    b.settings.music_source = MusicSource::Midi;
    const std::vector<std::string> list = music_list(b);
    FUZZ_CHECK(list == loadmidi(home), "the MIDI music list is music.mnu's");
    FUZZ_CHECK(std::is_sorted(list.begin(), list.end()), menu);
    FUZZ_CHECK(list.size() <= split_lines(menu).size(), menu);
    for (const std::string& e : list) {
        FUZZ_CHECK(!trim(e).empty(), "a blank entry");
        FUZZ_CHECK(e.find('\n') == std::string::npos && menu.find(e) != std::string::npos, e);
    }

    for (size_t i = 0; i < list.size(); ++i) {
        const std::string tune = tune_file(list[i]);
        // Chosen and played as the title music: the host is handed the tune
        // in the program folder and the caption gives its number.
        b.music_file = tune;
        host.music.clear();
        titlesound(b);
        if (tune.empty()) continue;
        FUZZ_CHECK(host.music == resolve_path(home, tune), tune);
        const int n = tune_number(list, host.music);
        check_number(list, host.music, n);
        // A bare file name (no folder, no drive letter) is always found, at
        // this entry or an earlier one naming the same tune.
        if (tune.find_first_of("/\\:") == std::string::npos && tune != "." && tune != "..")
            FUZZ_CHECK(n > 0 && n <= static_cast<int>(i) + 1, list[i] + " -> " + std::to_string(n));
    }
    check_number(list, chosen, tune_number(list, chosen));

    // The CD list: "Track k" plays the disc's track k + 1; any other entry
    // skips a number of tracks the player can take.
    b.settings.music_source = MusicSource::Cd;
    const std::vector<std::string> cd = music_list(b);
    FUZZ_CHECK(cd.size() == 9, "nine CD entries");
    for (size_t k = 0; k < cd.size(); ++k) {
        b.settings.music_entry = cd[k];
        FUZZ_CHECK(cd_skip(b) == static_cast<int>(k) + 1 && cd_watched_track(b) == static_cast<int>(k) + 2, cd[k]);
    }
    b.settings.music_entry = chosen;
    const int skip = cd_skip(b);
    FUZZ_CHECK(skip >= -32768 && skip <= 32767, chosen);
    FUZZ_CHECK(cd_watched_track(b) == (trim(chosen).empty() ? 2 : skip + 1), chosen);
    host.cd_skips.clear();
    play_cue(b, 1);
    FUZZ_CHECK(host.cd_skips.size() == 1 && host.cd_skips[0] == skip, chosen);
    cd_status(b, 0);

    b.settings.music_source = MusicSource::None;
    FUZZ_CHECK(music_list(b).empty(), "no list without music");
    return 0;
}
