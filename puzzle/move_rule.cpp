// The move rule: what one click does to the board, its sound, and the test
// for a solved level.
#include "puzzle/move_rule.h"

#include "game/game_state.h"
#include "platform/platform.h"
#include "puzzle/board.h"
#include "puzzle/level_setup.h"

namespace {

bool on_board(int16_t column, int16_t row) {
    return column >= 0 && row >= 0 && column < BOARD_COLUMNS && row < BOARD_ROWS;
}

void set_cell(int16_t column, int16_t row, uint8_t value) {
    write_cell(column, row, value);
    draw_cell(column, row, value);
}

// The fill sound: a sweep up from 1000 Hz to 1499 Hz and back down to 1001 Hz.
// Each setting is one speaker call, and every platform call takes the same
// small step of the emulated clock, so the sweep lasts the same on any machine.
void sweep_sound() {
    for (unsigned hz = 1000; hz <= 1499; ++hz) i_speaker_tone(hz);
    for (unsigned hz = 1500; hz >= 1001; --hz) i_speaker_tone(hz);
}

}  // namespace

void raise_cell(int16_t column, int16_t row) {
    if (!on_board(column, row)) return;
    uint8_t v = read_cell(column, row);
    if (v >= 1 && v <= 4) set_cell(column, row, static_cast<uint8_t>(v + 1));
}

void lower_cell(int16_t column, int16_t row) {
    if (!on_board(column, row)) return;
    uint8_t v = read_cell(column, row);
    if (v >= 1) set_cell(column, row, static_cast<uint8_t>(v - 1));
}

int16_t check_solved() {
    for (int16_t row = 0; row < BOARD_ROWS; ++row)
        for (int16_t column = 0; column < BOARD_COLUMNS; ++column)
            if (read_cell(column, row) != target_cell(column, row)) return 0;
    return LEVEL_SOLVED;
}

int16_t apply_move(int16_t column, int16_t row) {
    // The driver keeps clicks on the board; a stray cell changes nothing.
    if (!on_board(column, row)) return 0;

    const int16_t left = static_cast<int16_t>(column - 1), right = static_cast<int16_t>(column + 1);
    const int16_t up = static_cast<int16_t>(row - 1), down = static_cast<int16_t>(row + 1);
    if (read_cell(column, row) != 0) {
        set_cell(column, row, 0);
        lower_cell(left, row);
        lower_cell(right, row);
        lower_cell(column, up);
        lower_cell(column, down);
        i_speaker_tone(60);
        i_delay_ms(100);
    } else {
        set_cell(column, row, 1);
        raise_cell(left, row);
        raise_cell(right, row);
        raise_cell(column, up);
        raise_cell(column, down);
        sweep_sound();
    }
    i_speaker_off();
    return check_solved();
}
