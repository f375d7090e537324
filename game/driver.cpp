// Game driver and main loop.
#include "game/driver.h"

#include <cstring>

#include "display/assets.h"
#include "display/vga.h"
#include "game/game_state.h"
#include "game/shell_escape.h"
#include "game/tick_handler.h"
#include "platform/platform.h"
#include "pointer/pointer.h"
#include "puzzle/board.h"
#include "puzzle/level_setup.h"
#include "puzzle/move_rule.h"
#include "puzzle/panels.h"
#include "puzzle/passwords.h"
#include "puzzle/status.h"
#include "screens/finale.h"
#include "screens/high_scores.h"
#include "screens/title.h"

namespace {

constexpr uint8_t KEY_ESCAPE = 27, KEY_CTRL_A = 1, KEY_SHELL = 98, KEY_SPACE = 32;

void level_start() {
    read_data_file("data\\screen.raw", VideoMemory, SCREEN_BYTES);
    // On the PC a timer tick always fell into this file read and emptied the
    // keyboard, so keys typed while no level ran (in the second after a
    // solve, at the retry prompt) never reached the password notice.  Here
    // the read can be quicker than a tick: the keyboard is emptied at this
    // moment instead, the second byte of an extended key included.
    i_key_discard();
    set_up_level();
    draw_level_number();
    draw_lives();
    draw_score();
    draw_time_bar();
    screen_on();
    if (game.level_index != 0) show_password_notice();
    show_pointer();
    set_mouse_position(64, 87);
    follow_pointer();
    game.level_result = 0;
    // A key sampled before this attempt (the Ctrl+A or Escape that ended the
    // last one) must not act again: on the PC the level start always outlasted
    // a timer tick, which cleared it; here it can be quicker than that.
    game.key_code = 0;
    game.enter_latch = 0;
    game.arrow_repeat = 0;
    // A button still down from before this attempt (the click that answered
    // the retry prompt) makes no move on the fresh board: the latch is set
    // as if it had, and clears when the button is let go.  The PC cleared
    // the latch here and played the cell under the pointer.
    game.click_latch = game.mouse_buttons != 0 ? 1 : 0;
    game.clock_running = 1;
}

// Space, or the window losing its focus: the pause panel until space.  A
// focus lost while the panel is up does not pause again afterwards.
void pause_level() {
    hide_pointer();
    game.clock_running = 0;
    pause_game();
    i_take_focus_lost();
    game.clock_running = 1;
    show_pointer();
}

void click() {
    if (game.mouse_buttons == 1 && game.click_latch == 0) {
        game.click_column = static_cast<int16_t>((game.pointer_x - 16) >> 4);
        game.click_row = static_cast<int16_t>((game.pointer_y - 16) >> 4);
        hide_pointer();
        // apply_move ignores a cell off the board (possible only with the
        // halving configuration, whose x can fall left of the board).
        game.level_result = static_cast<uint8_t>(apply_move(game.click_column, game.click_row));
        show_pointer();
        game.click_latch = 1;
    }
    if (game.mouse_buttons == 0) game.click_latch = 0;
}

void solved_path_scoring() {
    hide_pointer();
    game.clock_running = 0;
    remove_tick_handler();
    ++game.level_index;
    ++game.lives;
    game.score += static_cast<int32_t>(static_cast<int16_t>(game.ticks_left / 18) / 2);
    draw_score();
    i_delay_ms(1000);
    blinds_fade();
    screen_off();
}

// Plays levels from the current level_index until the game ends.
void play_game() {
    for (;;) {
        level_start();
        PassOutcome outcome;
        do {
            // A pass that changes neither the game record nor the pointer
            // would repeat itself exactly until a tick or input comes: the
            // platform may let such passes go by at once.
            uint8_t game_before[sizeof game], pointer_before[sizeof soft_pointer];
            std::memcpy(game_before, &game, sizeof game);
            std::memcpy(pointer_before, &soft_pointer, sizeof soft_pointer);
            i_pass_begin();
            outcome = in_level_pass();
            i_pass_end(outcome == PassOutcome::CONTINUE && std::memcmp(game_before, &game, sizeof game) == 0 &&
                       std::memcmp(pointer_before, &soft_pointer, sizeof soft_pointer) == 0);
        } while (outcome == PassOutcome::CONTINUE);

        if (outcome == PassOutcome::ESCAPE) {
            remove_tick_handler();
            return;
        }
        if (outcome == PassOutcome::SOLVED) {
            solved_path_scoring();
            if (game.level_index == LEVEL_COUNT) {
                run_high_score_screen();
                run_finale_screen();
                return;
            }
            install_tick_handler();
            continue;
        }
        // Time out.
        hide_pointer();
        game.clock_running = 0;
        if (game.lives == 0) {
            remove_tick_handler();
            run_high_score_screen();
            return;
        }
        // The tick routine stays on, its clock stopped, while the retry
        // prompt is up: it samples the keyboard for the prompt's arrow keys
        // and Enter as in a level.  (On the PC the prompt answered the mouse
        // alone, with no routine of the game installed.)
        bool again = ask_retry() != 0;
        remove_tick_handler();
        if (again) {
            --game.lives;
            draw_lives();
            screen_off();
            install_tick_handler();
            continue;
        }
        screen_off();
        run_high_score_screen();
        return;
    }
}

void game_start() {
    install_tick_handler();
    set_graphics_mode();
    screen_off();
    game.level_index = 0;
    game.score = 0;
    game.lives = 3;
    load_game_assets();
    load_palette();
    mouse_reset();
    if (game.play_mode != PLAY_FROM_START) look_up_password();
    // A focus lost on the title or the table is no reason to pause: the
    // player has come back to choose a game.  One lost between levels (in
    // the second after a solve, at the notice or the retry prompt) pauses
    // the next level as soon as its clock runs.
    i_take_focus_lost();
    play_game();
}

}  // namespace

PassOutcome in_level_pass() {
    if (game.key_code == KEY_ESCAPE) return PassOutcome::ESCAPE;
    if (game.key_code == KEY_CTRL_A) {
        game.score = 0;
        game.level_result = LEVEL_SOLVED;
        return PassOutcome::SOLVED;
    }
    if (game.key_code == KEY_SHELL) {
        shell_escape();
        game.key_code = 0;
        game.key_extended = 0;
        // The shell had the player's attention, not the window.
        i_take_focus_lost();
    } else if (game.key_code == KEY_SPACE) {
        pause_level();
    } else if (i_take_focus_lost()) {
        // A player who leaves the window (or minimises it) does not want the
        // clock to run meanwhile: the level pauses as on space.
        pause_level();
    }
    steer_pointer();
    read_mouse();
    follow_pointer();
    enter_as_click();
    click();
    if (game.level_result == LEVEL_SOLVED) return PassOutcome::SOLVED;
    if (game.ticks_left != 0) return PassOutcome::CONTINUE;
    return PassOutcome::TIME_OUT;
}

void quit_game() {
    set_text_mode();
    i_exit(0);
}

void run_game() {
    read_configuration();
    for (;;) {
        game.clock_running = 0;
        game.score = 0;
        if (run_title_screen() == 27) quit_game();
        if (game.play_mode == SHOW_HIGH_SCORES) {
            screen_off();
            run_high_score_screen();
            continue;
        }
        game_start();
    }
}
