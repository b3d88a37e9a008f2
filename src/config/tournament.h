#pragma once
// Tournament: a pool of A.I. files fought out in fair groups; every winner
// joins the back of the queue until one contender is left.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/battle.h"

namespace zentak {

inline constexpr const char* kTournamentFile = "tbattle.dat";

// Units per battle for n entries: the largest of 10..2 dividing n, or 0 when
// none of 2..9 divides n (the entries are refused).
int tournament_group_size(int n);

// "Start Tournament" of the selection dialog: the fairness rule with its
// message and question, the optional shuffle (b.rng) and tbattle.dat.
// Returns the group size, or 0 when the dialog stays open (refused, the
// question answered Yes, or tbattle.dat could not be written).
int start_tournament(Battle& b, const std::vector<std::string>& entries, bool randomize);

// The order of the entries after the randomizer's draws.
std::vector<std::string> shuffle_entries(Battle& b, const std::vector<std::string>& entries);

// Battles a tournament of n entries in groups of d needs when every battle
// has one winner (ties add battles).
int tournament_battle_count(int n, int d);

// How the chain is going: every entry's record, every battle's group and
// winners. Filled by run_tournament as the battles end; the game's screen
// and the command line's progress line read it.
struct TournamentProgress {
    struct Standing {
        int entry = 0;  // 1.. in the order of tbattle.dat
        std::string ai_file;
        std::string unit_name;     // as the last battle named it
        int battles = 0;           // battles fought
        std::vector<int> places;   // 1 for first, per battle fought, in order
        long long total_score = 0;
        int wins() const;
    };
    struct Contender {
        int entry = 0;       // the standing it belongs to
        int from_battle = 0;  // the battle it won to get here (0: a first entry)
        int place = 0;        // its place in this battle (0 until fought)
        int32_t score = 0;
        bool winner = false;  // queued for a later battle
    };
    struct BattleRecord {
        int number = 0;  // 1..
        int round = 0;   // 1 for battles of first entries; one more than the latest battle a contender won
        std::vector<Contender> contenders;
    };

    int group_size = 0;
    int expected_battles = 0;  // grows when ties add battles
    bool complete = false;
    std::vector<Standing> standings;
    std::vector<BattleRecord> battles;
    // Called when a battle starts (its record has no places yet), when it
    // has ended and when the chain is over.
    std::function<void(const TournamentProgress&)> on_change;

    // Rank order for a table: more battles fought, more wins, higher total.
    std::vector<const Standing*> ranked() const;
    // The standing of an entry (1..).
    const Standing& standing(int entry) const { return standings[static_cast<size_t>(entry - 1)]; }

    // Used by run_tournament.
    void begin(const std::vector<std::string>& entries, int d);
    void battle_starting(int number, const std::vector<int>& queue_positions);
    void battle_ended(const Battle& b, int first_new_winner_position, int next_group_position);
    void finish();

private:
    std::vector<int> queue_entry_;   // queue position -> entry (index 0 unused)
    std::vector<int> queue_battle_;  // queue position -> battle that put it there
    std::vector<int> group_positions_;
};

// The chain of battles over tbattle.dat with `group_size` units per battle:
// contest file, tournament log, winner queue, "Tournament is Complete".
// Returns the number of battles started. `progress`, when given, follows
// the chain.
int run_tournament(Battle& b, int group_size, TournamentProgress* progress = nullptr);

// One line for a terminal and the progress bar: "Battle 2 of 3 (1 fought)".
std::string tournament_progress_line(const TournamentProgress& p);

// The three header lines of the contest file for a moment (seconds since
// the epoch, local time): the date, the time and one blank.
std::string contest_header(long long epoch_seconds);

}  // namespace zentak
