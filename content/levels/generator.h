// Level design help: turns shape sketches into levels with solutions.
//
// A sketch file holds sketches like this one ('#' starts a comment line):
//
//   sketch 24 heart           index and name of the level to make
//   mode tricky               fill | exact | tricky
//   order outside             fill order: random, inside, outside, top, bottom
//   extra 2 3                 tricky: shortest length minus cells, accepted range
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
//   tricky  a fill order as above plus detours (a neighbour filled and
//           emptied again later, or a cell emptied and filled again) makes a
//           target with a known solution; the solver grades it and the first
//           candidate in the requested ranges is taken.
//
// Every level written is graded by the solver, never by its construction;
// the figures go into a comment above it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/levels/level_set.h"

namespace levels {

struct Sketch {
    int index = 0;
    std::string name;
    std::string mode = "fill";
    std::string order = "random";
    int extra_min = 2, extra_max = 4;
    int emptying_min = 1, emptying_max = 2;
    int helpers_min = 1, helpers_max = 2;
    int symmetries = 7;          // mirrors the values may keep (bits as shape_symmetries)
    bool accept_bounds = false;  // tricky: accept a candidate not proven shortest
    int tries = 200;
    std::string rows[ROWS];
    int line = 0;
};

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

Designed design_level(const Sketch& sketch, uint64_t seed, uint64_t node_budget, bool verbose = false);

// The `design` command:
//   pelorix_levels design SHAPES.TXT OUT.TXT [--seed N] [--budget N] [--only INDEX] [--verbose]
int design_levels(int argc, char** argv);

}  // namespace levels
