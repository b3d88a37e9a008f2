/*
 * Runs a knockout tournament over a list of A.I. files. start_tournament checks that the entry
 * count splits into equal groups, optionally shuffles the entries and writes them one per line to
 * kTournamentFile. run_tournament reads that list back into b.winner_list, a 1-based queue whose
 * next free position is b.winner_count, and fights consecutive groups of group_size taken from the
 * front while each battle's winners are queued at the back. The optional TournamentProgress
 * mirrors that queue, and its calls must come in the order begin, battle_starting and battle_ended
 * per battle, then finish.
 */
#include "config/tournament.h"

#include <algorithm>
#include <ctime>

#include "engine/host.h"
#include "engine/startup.h"
#include "engine/summary.h"
#include "util/files.h"
#include "util/numtext.h"
#include "util/text.h"

namespace zentak {

// Only counts with a divisor in 2..9 are accepted, and the largest divisor in 10..2 wins: 11 gives
// 0, 14 gives 7, 20 gives 10, and 10 itself gives 10.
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
    // Indexed by draw value 1..n (index 0 unused); n of 0 skips the loop and returns an empty
    // order.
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

// The caller keeps its dialog open whenever this returns 0, so every early exit returns 0 and only
// a written list returns the group size.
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
    // Answering Yes means the player wants to add entries, so nothing is written; the default
    // answer is No.
    if (b.host->ask_yes_no(question, false)) return 0;
    std::vector<std::string> order = randomize ? shuffle_entries(b, entries) : entries;
    std::string text;
    for (const std::string& e : order) {
        text += e;
        // CRLF-ended lines; run_tournament splits them back into entries in this order.
        text += CRLF;
    }
    if (!write_file_atomic(resolve_path(b.home, kTournamentFile), text)) {
        b.host->message("The tournament list could not be written: " + resolve_path(b.home, kTournamentFile),
                        MessageIcon::Exclamation);
        return 0;
    }
    return d;
}

// For example, a local moment of 9:05:03 on 3 February 2024 gives "02/03/2024", "09:05:03" and "
// ", each followed by CRLF.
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
// Empties every one of the ten names; the array keeps its size.
void clear_battle_list(Battle& b) {
    for (std::string& e : b.battle_list) e.clear();
}
}  // namespace

int run_tournament(Battle& b, int group_size, TournamentProgress* progress) {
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
    // Set before the chain; a battle setting it to 0 stops the loop after that battle.
    b.use_options = 1;

    std::vector<std::string> entries;
    if (auto text = read_file(resolve_path(b.home, kTournamentFile), kMaxSettingsBytes))
        for (const std::string& line : split_lines(*text)) entries.push_back(line);
    // The queue holds 2000 places, or twice the entries for a longer list, so
    // every battle's winner finds a place when there are no ties.
    b.winner_list.assign(std::max<size_t>(2001, 2 * entries.size() + 1), std::string());
    // Entries take positions 1..n; position 0 stays unused.
    for (size_t i = 0; i < entries.size(); ++i) b.winner_list[i + 1] = entries[i];
    // The first free queue position, n + 1, capped at INT16_MAX.
    b.winner_count = static_cast<int16_t>(std::min<size_t>(entries.size() + 1, INT16_MAX));
    if (progress) progress->begin(entries, group_size);

    int battles = 0;
    size_t p = 1;
    // Clamped to 2..kMaxUnits, because battle_list holds only ten names.
    const size_t d = static_cast<size_t>(group_size < 2 ? 2 : group_size > kMaxUnits ? kMaxUnits : group_size);
    while (true) {
        int16_t count = 0;
        for (size_t k = 0; k < d; ++k) {
            const size_t at = p + k;
            // Positions past the queue read as empty names.
            std::string e = at < b.winner_list.size() ? b.winner_list[at] : std::string();
            b.battle_list[k] = e;
            if (!trim(e).empty()) ++count;
        }
        p += d;
        b.unit_count = count;
        // A group with no second contender means one entry is left. With 4 entries in pairs,
        // battles fill positions 5, 6 and 7, and then p = 7 finds position 8 empty, so the loop
        // stops after 3 battles.
        if (trim(b.battle_list[1]).empty()) break;
        b.redo = true;  // a new group: its programs must be loaded
        if (progress) {
            std::vector<int> positions;
            for (size_t k = 0; k < d; ++k)
                if (!trim(b.battle_list[k]).empty()) positions.push_back(static_cast<int>(p - d + k));
            progress->battle_starting(battles + 1, positions);
        }
        // Where this battle's winners will be queued; battle_ended reads them from here.
        const int first_new_winner = b.winner_count;
        const StartOutcome outcome = start_battles(b);
        ++battles;
        if (progress && outcome == StartOutcome::Ran) progress->battle_ended(b, first_new_winner, static_cast<int>(p));
        // A group that cannot be loaded (or a refused start) ends the chain.
        if (outcome != StartOutcome::Ran) break;
        // True from the first battle that ran onward.
        b.tournament_running = true;
        clear_battle_list(b);
        if (b.use_options == 0) break;  // the user cancelled the battle
    }

    // Cleanup runs on every exit from the loop: finish, cancel or a failed start.
    if (progress) progress->finish();
    h.message("Tournament is Complete");
    b.tournament_running = false;
    clear_battle_list(b);
    b.unit_count = 0;
    b.use_options = 0;
    h.show(UiPanel::SummaryScreen, true);
    h.show(UiPanel::TournamentScreen, true);
    // Restores the flag that was cleared at the start.
    b.settings.use_tournament_settings = true;
    b.tournament_mode = false;
    h.set_text(UiText::LoadHeading, "ENTERING BATTLE SIMULATOR");
    return battles;
}

namespace {
// Battles still to come when the next group starts at queue position p and
// the next winner goes to next_free, with one winner per battle.
int battles_to_come(long long p, long long next_free, int d) {
    if (d < 2) return 0;
    int battles = 0;
    while (true) {
        // The group at p holds the queued entries not yet placed in a battle, at most d of them;
        // the count can be 1 or less when the queue is used up.
        const long long contenders = std::min<long long>(d, next_free - p);
        if (contenders < 2) break;
        ++battles;
        ++next_free;
        p += d;
    }
    return battles;
}
}  // namespace

// Entries fill positions 1..n, so the first winner goes to n + 1. With n = 4 and d = 2 this gives
// 3.
int tournament_battle_count(int n, int d) { return n < 2 ? 0 : battles_to_come(1, n + 1, d); }

int TournamentProgress::Standing::wins() const {
    // Counts the battles in which this entry took first place.
    return static_cast<int>(std::count(places.begin(), places.end(), 1));
}

std::vector<const TournamentProgress::Standing*> TournamentProgress::ranked() const {
    std::vector<const Standing*> out;
    for (const Standing& s : standings) out.push_back(&s);
    // The stable sort keeps entries in list order when all three keys are equal.
    std::stable_sort(out.begin(), out.end(), [](const Standing* a, const Standing* b) {
        if (a->battles != b->battles) return a->battles > b->battles;
        if (a->wins() != b->wins()) return a->wins() > b->wins();
        return a->total_score > b->total_score;
    });
    return out;
}

// Each entry e starts at queue position e; queue_battle_ of 0 marks a first entry rather than a
// winner.
void TournamentProgress::begin(const std::vector<std::string>& entries, int d) {
    group_size = d;
    complete = false;
    standings.clear();
    battles.clear();
    const int n = static_cast<int>(entries.size());
    expected_battles = tournament_battle_count(n, d);
    queue_entry_.assign(static_cast<size_t>(n) + 1, 0);
    queue_battle_.assign(static_cast<size_t>(n) + 1, 0);
    for (int e = 1; e <= n; ++e) {
        Standing st;
        st.entry = e;
        st.ai_file = entries[static_cast<size_t>(e - 1)];
        standings.push_back(st);
        queue_entry_[static_cast<size_t>(e)] = e;
    }
    if (on_change) on_change(*this);
}

void TournamentProgress::battle_starting(int number, const std::vector<int>& queue_positions) {
    BattleRecord r;
    r.number = number;
    r.round = 1;
    // The group's queue positions are kept for the record.
    group_positions_ = queue_positions;
    for (int pos : queue_positions) {
        Contender c;
        const size_t at = static_cast<size_t>(pos);
        c.entry = at < queue_entry_.size() ? queue_entry_[at] : 0;
        c.from_battle = at < queue_battle_.size() ? queue_battle_[at] : 0;
        if (c.from_battle > 0)
            r.round = std::max(r.round, battles[static_cast<size_t>(c.from_battle - 1)].round + 1);
        r.contenders.push_back(c);
    }
    battles.push_back(r);
    // Ties can start more battles than predicted, so the expectation never falls below the battle
    // just started.
    if (number > expected_battles) expected_battles = number;
    if (on_change) on_change(*this);
}

void TournamentProgress::battle_ended(const Battle& b, int first_new_winner_position, int next_group_position) {
    if (battles.empty()) return;
    // Applies only to the latest record, the battle that just ran.
    BattleRecord& r = battles.back();
    const std::array<int, kMaxUnits + 1> places = unit_places(b);
    // Winners were queued in slot order from the first free position.
    int next_position = first_new_winner_position;
    for (size_t k = 0; k < r.contenders.size() && k < static_cast<size_t>(kMaxUnits); ++k) {
        Contender& c = r.contenders[k];
        // Contender k is read from unit slot k + 1, the slot order in which the group was loaded.
        const UnitState& u = b.units[k + 1];
        c.place = places[k + 1];
        c.score = u.score;
        if (c.entry >= 1 && c.entry <= static_cast<int>(standings.size())) {
            Standing& st = standings[static_cast<size_t>(c.entry - 1)];
            ++st.battles;
            st.places.push_back(c.place);
            st.total_score += u.score;
            if (!trim(u.unit_name).empty()) st.unit_name = u.unit_name;
        }
        // Only winners that the battle actually queued, below the new winner_count, get a queue
        // position.
        if (c.place == 1 && next_position < b.winner_count) {
            c.winner = true;
            const size_t at = static_cast<size_t>(next_position++);
            // Winner positions lie beyond n, so both maps grow to reach them.
            if (queue_entry_.size() <= at) {
                queue_entry_.resize(at + 1, 0);
                queue_battle_.resize(at + 1, 0);
            }
            queue_entry_[at] = c.entry;
            queue_battle_[at] = r.number;
        }
    }
    // Ties queue more than one winner: count again what is still to come.
    expected_battles = static_cast<int>(battles.size()) + battles_to_come(next_group_position, b.winner_count, group_size);
    if (on_change) on_change(*this);
}

void TournamentProgress::finish() {
    complete = true;
    // Battles that never started drop out of the expected count.
    expected_battles = static_cast<int>(battles.size());
    if (on_change) on_change(*this);
}

std::string tournament_progress_line(const TournamentProgress& p) {
    // A battle counts as fought once its first contender has a place other than 0.
    const int fought = static_cast<int>(std::count_if(p.battles.begin(), p.battles.end(), [](const auto& r) {
        return !r.contenders.empty() && r.contenders.front().place != 0;
    }));
    std::string line = "Battle " + plain_text(static_cast<long long>(p.battles.size())) + " of " +
                       plain_text(std::max<long long>(p.expected_battles, static_cast<long long>(p.battles.size()))) +
                       " (" + plain_text(fought) + " fought)";
    // Before any battle, the line describes the whole tournament instead.
    if (p.battles.empty())
        line = "Tournament of " + plain_text(static_cast<long long>(p.standings.size())) + " Vorkins in groups of " +
               plain_text(p.group_size) + ": " + plain_text(p.expected_battles) + " battles";
    // Completion overrides both of the other forms.
    if (p.complete) line = "Tournament complete: " + plain_text(fought) + " battles fought";
    return line;
}

}  // namespace zentak
