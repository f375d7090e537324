// Tick handler and level clock.
#include "game/tick_handler.h"

#include "game/game_state.h"
#include "puzzle/board.h"
#include "puzzle/status.h"

TickHandler tick_state{i_default_tick, 0};  // as reset_tick_handler leaves it

void reset_tick_handler() { tick_state = TickHandler{i_default_tick, 0}; }

// Saves the current routine for chaining and removal; zeroing the counter gives the first row a
// full ticks_per_bar_row.
void install_tick_handler() {
    tick_state.saved_tick_vector = i_get_tick_vector();
    tick_state.sub_tick_counter = 0;
    i_set_tick_vector(tick_handler);
}

void remove_tick_handler() {
    if (tick_state.saved_tick_vector == nullptr) return;  // never installed
    i_set_tick_vector(tick_state.saved_tick_vector);
}

void tick_handler() {
    // Keyboard: the first waiting key is seen, every waiting key is discarded.
    uint16_t word = i_key_peek();
    // The low byte is the character and the high byte the scan code; character 0 marks an extended
    // key, so 0x011B gives key_code 0x1B, and 0x4800 gives 0x48 with key_extended 1.
    if (word == 0) {
        game.key_code = 0;
    } else {
        if ((word & 0xFF) != 0) {
            game.key_code = static_cast<uint8_t>(word & 0xFF);
            game.key_extended = 0;
        } else {
            game.key_extended = 1;
            game.key_code = static_cast<uint8_t>(word >> 8);
        }
        i_key_flush();
    }

    if (game.clock_running != 0) {
        ++tick_state.sub_tick_counter;
        if (game.ticks_left != 0) --game.ticks_left;
        if (game.bar_rows_gone == TIME_BAR_ROWS) game.ticks_left = 0;
        // With ticks_per_bar_row 4, rows go on ticks 4, 8, 12 until all TIME_BAR_ROWS are gone;
        // after that, ticks_left stays 0.
        if (tick_state.sub_tick_counter == game.ticks_per_bar_row && game.bar_rows_gone != TIME_BAR_ROWS) {
            tick_state.sub_tick_counter = 0;
            erase_time_bar_row();
            ++game.bar_rows_gone;
        }
    }

    TickVector previous = tick_state.saved_tick_vector;
    // Skipping itself stops a repeated install, which saved tick_handler as previous, from
    // recursing.
    if (previous != nullptr && previous != tick_handler) previous();
}
