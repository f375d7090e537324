// Level design help: turns shape sketches into levels with solutions.
//
// A sketch file holds sketches like this one ('#' starts a comment line):
//
//   sketch 24 heart           index and name of the level to make
//   mode tricky               fill | exact | compose | tricky
//   order outside             fill order: random, inside, outside, top, bottom
//   extra 2 3                 tricky: shortest length minus cells, accepted range
//                             (by default the range the difficulty model gives
//                             for the level's time limit, see model_extra_range)
//   emptying 1 1              tricky: emptying moves in the shortest solution
//   helpers 1 2               tricky: detours added to the construction
//   tries 300                 candidates to look at
//   symmetry lr               mirrors the values keep: none, lr, ud, turn, all
//   bounds                    tricky: accept a level not proven shortest
//   .##.##.                   ten rows of seven: '.' empty, '#' a cell the
//   #######                   generator gives a value, '1'..'5' a fixed value
//   ...
//
// Modes:
//   fill    every '#' gets the value that one fill move per cell in a chosen
//           order leaves; the order is drawn (with the sketch's mirror
//           symmetries kept) and the candidate with the most varied values
//           is taken.  No emptying move is needed: shortest length = cells.
//   exact   the sketch gives every value; the solver finds the solution.
//   compose the '#' cells make a picture of fill moves as in fill; each group
//           of digit cells (not next to the picture) is a feature solved on
//           its own; the parts' solutions one after another are the known
//           solution, and the solver grades the whole.
//   tricky  a fill order as above plus detours (a neighbour filled and
//           emptied again later, or a cell emptied and filled again) makes a
//           target with a known solution; the solver grades it and the first
//           candidate in the requested ranges is taken.
//
// Every level written is graded by the solver, never by its construction;
// the figures go into a comment above it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "content/levels/level_set.h"

namespace levels {

struct Sketch {
    int index = 0;
    std::string name;
    std::string mode = "fill";
    std::string order = "random";
    int extra_min = -1, extra_max = -1;  // -1: from the difficulty model
    int emptying_min = 1, emptying_max = 2;
    int helpers_min = 1, helpers_max = 2;
    int inside_detours_percent = 33;
    bool loose_shape = false;  // tricky: keep a target that a detour changed beyond the sketch's cells  // tricky: detours on the shape's own cells, the rest beside it
    int symmetries = 7;          // mirrors the values may keep (bits as shape_symmetries)
    bool accept_bounds = false;  // tricky: accept a candidate not proven shortest
    int tries = 200;
    std::string rows[ROWS];
    int line = 0;
};

// The difficulty model: a person needs about 2.5 s per non-empty cell and 8 s
// per move beyond one per cell; a level should take a third to a half of its
// time limit.
double model_seconds(int cells, int length);
// The range of (length - cells) that the model allows for a level of
// `cells` non-empty cells and a time limit of `seconds`; min > max when none.
void model_extra_range(int cells, int seconds, int& min_extra, int& max_extra);

// The comment line written above a level: its time limit, the solver's
// figures and the simulated players' shares of the real limit ("# 140 s,
// cells 17, shortest 19, emptying moves 1, first-time 98 s = 0.71, ...").
std::string figures_comment(const Level& level, const SolveResult& result, int time_limit);

bool parse_sketches(const std::string& text, std::vector<Sketch>& sketches, std::vector<std::string>& errors);

// The mirror symmetries a sketch's shape has: bit 0 left-right, bit 1 top-bottom,
// bit 2 half turn.
int shape_symmetries(const Board& shape);

struct Designed {
    Level level;
    SolveResult grade;
    bool ok = false;
    std::string note;
};

// `time_limit` is the level's time limit in seconds.  In tricky mode,
// `promising` (if given) sees each candidate with its constructed solution
// before the solver grades it; a candidate it turns down is not solved.
Designed design_level(const Sketch& sketch, int time_limit, uint64_t seed, uint64_t node_budget,
                      bool verbose = false, const std::function<bool(const Level&)>& promising = {});

// The `design` command:
//   pelorix_levels design SHAPES.TXT OUT.TXT [--seed N] [--budget N] [--only INDEX] [--verbose]
// `time_limits` holds the game's time limit of each level.
int design_levels(int argc, char** argv, const uint16_t* time_limits);

// The `curve` command (curve.cpp): remakes levels A..B to follow the
// simulated first-time player's rising curve.
//   pelorix_levels curve LEVELS.TXT OUT.TXT --from A --to B [--seed S] [--tries N] [--budget N] [--slack S]
int design_curve(int argc, char** argv, const uint16_t* time_limits);

}  // namespace levels
