#include "config/tournament.h"

#include <algorithm>
#include <ctime>

#include "engine/host.h"
#include "engine/startup.h"
#include "util/files.h"
#include "util/numtext.h"
#include "util/text.h"

namespace zentak {

int tournament_group_size(int n) {
    if (n < 2) return 0;
    bool fair = false;
    for (int d = 2; d <= 9; ++d)
        if (n % d == 0) fair = true;
    if (!fair) return 0;
    for (int d = 10; d >= 2; --d)
        if (n % d == 0) return d;
    return 0;
}

std::vector<std::string> shuffle_entries(Battle& b, const std::vector<std::string>& entries) {
    const int n = static_cast<int>(entries.size());
    std::vector<std::string> out;
    std::vector<bool> used(static_cast<size_t>(n) + 1, false);
    out.reserve(entries.size());
    for (int k = 1; k <= n; ++k) {
        b.host->set_text(UiText::DialogCaption, "Tournament Vorkin Selection Randomizing " + plain_text(k) + " of " +
                                                    plain_text(n));
        // Uniform by rejection: draw until an entry not yet placed comes up.
        int r = 0;
        do {
            r = static_cast<int>(int_floor(n * b.rng.next() + 1));
        } while (r < 1 || r > n || used[static_cast<size_t>(r)]);
        used[static_cast<size_t>(r)] = true;
        out.push_back(entries[static_cast<size_t>(r - 1)]);
    }
    return out;
}

int start_tournament(Battle& b, const std::vector<std::string>& entries, bool randomize) {
    const int n = static_cast<int>(entries.size());
    const int d = tournament_group_size(n);
    if (d == 0) {
        b.host->message(plain_text(n) + " Please add at least one more Vorkin to even out the tournament");
        return 0;
    }
    const std::string question = "There are " + plain_text(n) + " Vorkins going in. In order to be fair " +
                                 plain_text(d) +
                                 " Vorkins per battle will be required. Do you wish to add more Vorkins to lower "
                                 "the ammount of battles required?";
    if (b.host->ask_yes_no(question, false)) return 0;
    std::vector<std::string> order = randomize ? shuffle_entries(b, entries) : entries;
    std::string text;
    for (const std::string& e : order) {
        text += e;
        text += CRLF;
    }
    if (!write_file_atomic(resolve_path(b.home, kTournamentFile), text)) {
        b.host->message("The tournament list could not be written: " + resolve_path(b.home, kTournamentFile),
                        MessageIcon::Exclamation);
        return 0;
    }
    return d;
}

std::string contest_header(long long epoch_seconds) {
    std::time_t t = static_cast<std::time_t>(epoch_seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    char date[32], time[32];
    std::strftime(date, sizeof date, "%m/%d/%Y", &tm);
    std::strftime(time, sizeof time, "%H:%M:%S", &tm);
    std::string out = date;
    out += CRLF;
    out += time;
    out += CRLF;
    out += " ";
    out += CRLF;
    return out;
}

namespace {
void clear_battle_list(Battle& b) {
    for (std::string& e : b.battle_list) e.clear();
}
}  // namespace

int run_tournament(Battle& b, int group_size) {
    Host& h = *b.host;
    b.tournament_running = false;
    b.tournament_log.clear();
    b.battle_number = 0;
    b.tournament_mode = true;
    h.set_text(UiText::LoadHeading, "TOURNAMENT MODE");

    clear_battle_list(b);
    h.show(UiPanel::TournamentScreen, false);
    b.settings.use_tournament_settings = false;

    // The contest file's failure shows nothing; the chain still runs.
    write_file_atomic(resolve_path(b.home, b.settings.contest_file), contest_header(std::time(nullptr)));
    b.use_options = 1;

    std::vector<std::string> entries;
    if (auto text = read_file(resolve_path(b.home, kTournamentFile), kMaxSettingsBytes))
        for (const std::string& line : split_lines(*text)) entries.push_back(line);
    // The queue holds 2000 places, or twice the entries for a longer list, so
    // every battle's winner finds a place when there are no ties.
    b.winner_list.assign(std::max<size_t>(2001, 2 * entries.size() + 1), std::string());
    for (size_t i = 0; i < entries.size(); ++i) b.winner_list[i + 1] = entries[i];
    b.winner_count = static_cast<int16_t>(std::min<size_t>(entries.size() + 1, INT16_MAX));

    int battles = 0;
    size_t p = 1;
    const size_t d = static_cast<size_t>(group_size < 2 ? 2 : group_size > kMaxUnits ? kMaxUnits : group_size);
    while (true) {
        int16_t count = 0;
        for (size_t k = 0; k < d; ++k) {
            const size_t at = p + k;
            std::string e = at < b.winner_list.size() ? b.winner_list[at] : std::string();
            b.battle_list[k] = e;
            if (!trim(e).empty()) ++count;
        }
        p += d;
        b.unit_count = count;
        if (trim(b.battle_list[1]).empty()) break;
        b.redo = true;  // a new group: its programs must be loaded
        const StartOutcome outcome = start_battles(b);
        ++battles;
        // A group that cannot be loaded (or a refused start) ends the chain.
        if (outcome != StartOutcome::Ran) break;
        b.tournament_running = true;
        clear_battle_list(b);
        if (b.use_options == 0) break;  // the user cancelled the battle
    }

    h.message("Tournament is Complete");
    b.tournament_running = false;
    clear_battle_list(b);
    b.unit_count = 0;
    b.use_options = 0;
    h.show(UiPanel::SummaryScreen, true);
    h.show(UiPanel::TournamentScreen, true);
    b.settings.use_tournament_settings = true;
    b.tournament_mode = false;
    h.set_text(UiText::LoadHeading, "ENTERING BATTLE SIMULATOR");
    return battles;
}

}  // namespace zentak
