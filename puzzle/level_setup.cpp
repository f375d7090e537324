// Level set-up and tile drawing.
#include "puzzle/level_setup.h"

#include <algorithm>
#include <cstring>

#include "display/vga.h"
#include "game/game_state.h"
#include "puzzle/board.h"

uint8_t active_tile_set[TILE_SET_BYTES];

namespace {

constexpr int kTileSize = 16;
constexpr int kTileSetWidth = 96;

// Copies tile `value` opaque to (x, y).  A value without a tile (only an
// edited level file can hold one) draws as the fullest tile, never past the set.
void draw_tile(int x, int y, int16_t value) {
    int tile = std::clamp<int>(value, 0, MAX_CELL_VALUE);
    for (int r = 0; r < kTileSize; ++r)
        std::memcpy(VideoMemory + SCREEN_WIDTH * (y + r) + x,
                    active_tile_set + kTileSetWidth * r + kTileSize * tile, kTileSize);
}

}  // namespace

void select_tile_set() {
    std::memcpy(active_tile_set, TileSetFile + TILE_SET_BYTES * (game.level_index % 3), TILE_SET_BYTES);
}

void draw_target_cell(int16_t column, int16_t row, int16_t value) {
    draw_tile(192 + kTileSize * column, 16 + kTileSize * row, value);
}

void draw_legend() {
    for (int16_t n = 1; n <= MAX_CELL_VALUE; ++n) draw_tile(16 + 32 * (n - 1), 180, n);
}

void draw_cell(int16_t column, int16_t row, int16_t value) {
    draw_tile(16 + kTileSize * column, 16 + kTileSize * row, value);
}

void set_up_level() {
    select_tile_set();
    for (int16_t row = 0; row < BOARD_ROWS; ++row)
        for (int16_t column = 0; column < BOARD_COLUMNS; ++column) {
            draw_target_cell(column, row, target_cell(column, row));
            write_cell(column, row, 0);
        }
    draw_legend();
    set_level_clock();
}

void reset_level_setup() { std::memset(active_tile_set, 0, sizeof active_tile_set); }
