// Level file records, the board and the level clock values.
#include "puzzle/board.h"

#include <cstring>

#include "game/game_state.h"

uint8_t LevelFileHeader[LEVEL_HEADER_BYTES];
LevelRecord LevelTable[LEVEL_COUNT];
Cell BoardState[BOARD_CELLS];

// clang-format off
const uint16_t TimeLimitTable[LEVEL_COUNT] = {
     30,  30,  30,  36,  30,  30,  40,  40,  60,  80,
     20,  20,  20,  20,  20,  20,  40,  40,  40,  36,
     46,  24,  40,  30,  80,  50,  60,  40,  60,  60,
     60,  60,  40,  34,  44,  42,  32,  52,  38,  38,
     40, 140,  56, 140, 110,  50,  40,  80,  74,  90,
     80,  76,  80,  86,  90,  80, 120, 100, 120, 160,
    180, 150, 160, 200, 140, 160, 170, 140, 140, 146,
    160, 300, 160, 130, 120, 110, 200, 220, 200, 180,
    360, 440, 300, 400, 400, 400, 260, 260, 400, 660,
    640, 420, 380, 410, 600, 640, 380, 600, 400, 200,
};
// clang-format on

uint8_t read_cell(int16_t column, int16_t row) {
    // Cell (3, 2) is element 3 + 7 * 2 = 17; the index is not checked.
    return BoardState[column + BOARD_COLUMNS * row].value;
}

void write_cell(int16_t column, int16_t row, uint8_t value) {
    Cell& cell = BoardState[column + BOARD_COLUMNS * row];
    // The reserved byte is cleared on every write, which keeps it 0 on the board.
    cell.reserved = 0;
    cell.value = value;
}

uint8_t target_cell(int16_t column, int16_t row) {
    // Reads the stored record of the current level, so level_index must be set first.
    return LevelTable[game.level_index].cells[column + BOARD_COLUMNS * row].value;
}

void clear_board() {
    std::memset(BoardState, 0, sizeof BoardState);
}

void set_level_clock() {
    // Seconds times 18 ticks: level index 0 gets 30 * 18 = 540 ticks, and 540 / 78 = 6 ticks per
    // bar row (integer division). The largest limit, 660, gives 11880, within int16_t.
    game.ticks_left = static_cast<int16_t>(TimeLimitTable[game.level_index] * TICKS_PER_SECOND);
    game.bar_rows_gone = 0;
    game.ticks_per_bar_row = static_cast<int16_t>(game.ticks_left / TIME_BAR_ROWS);
}

void reset_board_model() {
    std::memset(LevelFileHeader, 0, sizeof LevelFileHeader);
    std::memset(LevelTable, 0, sizeof LevelTable);
    clear_board();
}
