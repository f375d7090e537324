// A simulated player: how long a person takes over a level, without a solver.
//
// People solve this puzzle forwards.  A cell of target value v, once filled,
// is raised once by every neighbour filled after it, so it is filled when
// exactly v - 1 of its target neighbours are still empty: the peel rule (the
// linear test run forwards).  Where the rule gets stuck the target needs an
// emptying move, and the player looks for one detour at a time: a cell filled
// and emptied again (a helper beside the target, or a target cell filled early
// and refilled), tried candidate by candidate in the order a person would try
// them, each candidate costing thinking time.
//
// Two players:
//   first-time  plays the shortest solution, clicking at the Keystroke-Level
//               Model's pace with slips, and pays for finding each detour;
//   practiced   knows the stored solution and only moves and clicks, at the
//               pace of Fitts's law.
// Their times are compared with the level's real limit: the moment the time
// bar's last row goes, which is a little before the nominal limit.
#pragma once

#include <string>
#include <vector>

#include "content/levels/level_set.h"

namespace levels {

// The seconds from the start of a level until its time bar is gone, for a
// nominal limit in seconds: the clock counts 18 ticks a nominal second, drops
// a bar row every (18 * limit / 78) ticks (rounded down) and ends the level
// at the tick after the 78th row, on a timer of 1193182 / 65536 ticks a
// second.
double real_limit_seconds(int nominal_seconds);

// One detour of the first-time player: where it was needed and what finding
// it cost.
struct DetourFigures {
    int carrier = 0;      // the cell filled and emptied again
    int stuck_cells = 0;  // target cells the peel rule could not place when it was needed
    int candidates = 0;   // cells that could carry a detour there
    double tried = 0;     // candidates tried before this one, on average, itself included
};

struct PlayerFigures {
    int index = 0;
    int nominal_limit = 0;
    double real_limit = 0;
    int cells = 0;
    int clicks = 0;  // moves of the solution played
    std::vector<DetourFigures> detours;
    double first_seconds = 0;
    double practiced_seconds = 0;
    double first_share() const { return real_limit > 0 ? first_seconds / real_limit : 0; }
    double practiced_share() const { return real_limit > 0 ? practiced_seconds / real_limit : 0; }
};

// Both players on one level; `solution` is the shortest solution known (the
// stored one).  `nominal_limit` is the level's time limit in seconds.
PlayerFigures simulate_players(const Level& level, int nominal_limit);

// The median of some values (0 for none).
double median(std::vector<double> values);

// The `play` command's table, one line per level, and the block medians.
std::string player_table(const std::vector<PlayerFigures>& figures);

}  // namespace levels
