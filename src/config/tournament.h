#pragma once
// Tournament: a pool of A.I. files fought out in fair groups; every winner
// joins the back of the queue until one contender is left.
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

// The chain of battles over tbattle.dat with `group_size` units per battle:
// contest file, tournament log, winner queue, "Tournament is Complete".
// Returns the number of battles started.
int run_tournament(Battle& b, int group_size);

// The three header lines of the contest file for a moment (seconds since
// the epoch, local time): the date, the time and one blank.
std::string contest_header(long long epoch_seconds);

}  // namespace zentak
