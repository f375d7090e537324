// The game record shared by every part of the game, and the few constants
// that the whole game uses.
//
// Owned by the game driver (game/driver.cpp).  The tick routine also writes
// the key, clock and time-bar fields; it runs on the game's own thread, called
// from inside platform services, so no field needs a lock.
#pragma once

#include <cstdint>

// What the title screen chose.
enum PlayMode : uint8_t {
    PLAY_FROM_START = 0,     // F1
    PLAY_FROM_PASSWORD = 1,  // F2
    SHOW_HIGH_SCORES = 2,    // F3
};

constexpr uint8_t LEVEL_SOLVED = 2;  // result of a move, and of level_result

struct GameState {
    uint8_t play_mode;          // PlayMode chosen on the title screen
    uint8_t password_start;     // 1: this game began by password, skip its first notice
    int16_t pointer_x;          // pointer hot spot as last read from the mouse
    int16_t pointer_y;
    uint16_t mouse_buttons;     // bit 0 left, bit 1 right; Enter sets it to 1
    int16_t click_column;       // board cell of the last click
    int16_t click_row;
    uint16_t click_latch;       // 1 once the current button press has made its move
    uint16_t arrow_repeat;      // passes counted while an arrow key is held (level, retry prompt)
    uint16_t enter_latch;       // 1 once the current Enter has clicked
    int16_t ticks_left;         // timer ticks left in this level attempt
    int16_t level_index;        // 0..99; 100 once the last level is solved
    int16_t lives;              // retries left
    int16_t bar_rows_gone;      // time-bar rows erased in this attempt, 0..78
    int16_t ticks_per_bar_row;  // ticks between two time-bar erasures
    int32_t score;
    uint8_t level_result;       // 0 open, LEVEL_SOLVED
    uint8_t halve_mouse_x;      // the configuration byte of "pelorix.cfg"
    uint8_t key_code;           // key seen at the last tick: character, or scan code
    uint8_t key_extended;       // 1 when key_code holds a scan code
    uint8_t clock_running;      // the level clock counts only while this is 1
};

extern GameState game;

// Zeroes the game record (start-up state).
void reset_game_state();
