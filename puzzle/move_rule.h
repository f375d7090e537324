// The move rule and the completion test.
#pragma once

#include <cstdint>

// One click on board cell (column, row): fills an empty cell (raising its
// non-empty neighbours), or empties a filled one (lowering its neighbours).
// Redraws every changed cell and sounds the speaker.  Returns LEVEL_SOLVED when
// the board now equals the target, else 0.  A cell outside the board is
// ignored and gives 0.
int16_t apply_move(int16_t column, int16_t row);

// Neighbour updates of a move; positions outside the board are skipped.
void raise_cell(int16_t column, int16_t row);
void lower_cell(int16_t column, int16_t row);

// LEVEL_SOLVED when every board value equals the current level's target.
int16_t check_solved();
