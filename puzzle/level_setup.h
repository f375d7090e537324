// Level set-up and the drawing of boards and tiles.
#pragma once

#include <cstdint>

#include "display/assets.h"

// The tile set of the current level, copied from the tile-set file.
extern uint8_t active_tile_set[TILE_SET_BYTES];

// Prepares level game.level_index: tile set, target pattern, legend, cleared
// board and level clock.  The play board itself comes from the background.
void set_up_level();
void select_tile_set();
void draw_target_cell(int16_t column, int16_t row, int16_t value);
void draw_legend();
void draw_cell(int16_t column, int16_t row, int16_t value);

void reset_level_setup();
