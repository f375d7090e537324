// The puzzle's data: the level file's records, the player's board and the
// built-in time limits with the level-clock values derived from them.
//
// Cell (column c, row r) is element c + 7 * r wherever cells are stored in
// sequence: in a level record, in the level file and in the board.
#pragma once

#include <cstdint>

constexpr int BOARD_COLUMNS = 7;
constexpr int BOARD_ROWS = 10;
constexpr int BOARD_CELLS = BOARD_COLUMNS * BOARD_ROWS;
constexpr int LEVEL_COUNT = 100;
constexpr int TICKS_PER_SECOND = 18;
constexpr int TIME_BAR_ROWS = 78;
constexpr int MAX_CELL_VALUE = 5;

// Two bytes, in the level file and on the board alike.
struct Cell {
    uint8_t reserved;  // always 0 on the board; never read in the level file
    uint8_t value;     // 0 (empty) .. 5
};

struct LevelRecord {
    Cell cells[BOARD_CELLS];
};
static_assert(sizeof(LevelRecord) == 140);

constexpr int LEVEL_HEADER_BYTES = 24;
constexpr int LEVEL_TABLE_BYTES = LEVEL_COUNT * static_cast<int>(sizeof(LevelRecord));
constexpr int LEVEL_FILE_BYTES = LEVEL_HEADER_BYTES + LEVEL_TABLE_BYTES;  // 14024

// Filled from "data\level.lst" at every game start (display/assets.cpp reads
// the file); read-only afterwards.  Owned here.
extern uint8_t LevelFileHeader[LEVEL_HEADER_BYTES];
extern LevelRecord LevelTable[LEVEL_COUNT];

// The player's board.  Cleared by the level set-up, changed only by write_cell.
extern Cell BoardState[BOARD_CELLS];

// Each level's time limit in seconds, by level index.
extern const uint16_t TimeLimitTable[LEVEL_COUNT];

// Value of board cell (column, row).  The caller passes a cell of the board.
uint8_t read_cell(int16_t column, int16_t row);
// Stores a value (and a zero reserved byte).  Does not draw.
void write_cell(int16_t column, int16_t row, uint8_t value);

// Target value of a cell of the current level (game.level_index), as stored.
uint8_t target_cell(int16_t column, int16_t row);

// Clears both bytes of every board cell.
void clear_board();
// Sets ticks_left, bar_rows_gone and ticks_per_bar_row for level_index.
void set_level_clock();

// Resets the level table, header and board to zero.
void reset_board_model();
