// Retry prompt and pause panel.
#include "puzzle/panels.h"

#include <cstring>

#include "display/assets.h"
#include "display/vga.h"
#include "game/game_state.h"
#include "platform/platform.h"
#include "pointer/pointer.h"

uint8_t PanelSaveArea[82 * 134];

namespace {

constexpr int kUnits = PANEL_WIDTH / 2;  // 67 units of two pixels a row

uint8_t* screen_unit(int row, int unit) {
    return VideoMemory + SCREEN_WIDTH * (PANEL_Y + row) + PANEL_X + 2 * unit;
}

bool in_box(int x, int y, int left, int right) { return x >= left && x <= right && y >= 99 && y <= 112; }

// The prompt's pointer works in the driver's own units: with the halving
// configuration the board halves x, but the prompt's boxes must stay
// reachable, so here x is read as the driver gives it.
void read_prompt_mouse() {
    if (game.halve_mouse_x != 1) {
        read_mouse();
        return;
    }
    i_mouse_read(game.pointer_x, game.pointer_y, game.mouse_buttons);
}

}  // namespace

void reset_panels() { std::memset(PanelSaveArea, 0, sizeof PanelSaveArea); }

void draw_panel(const uint8_t* image, int rows) {
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < kUnits; ++j) {
            uint8_t* screen = screen_unit(i, j);
            uint8_t* saved = PanelSaveArea + 2 * (i * kUnits + j);
            const uint8_t* unit = image + 2 * (i * kUnits + j);
            saved[0] = screen[0];
            saved[1] = screen[1];
            if (unit[0] != 0 || unit[1] != 0) {
                screen[0] = unit[0];
                screen[1] = unit[1];
            }
        }
}

void restore_panel(int rows) {
    for (int i = 0; i < rows; ++i)
        std::memcpy(screen_unit(i, 0), PanelSaveArea + PANEL_WIDTH * i, PANEL_WIDTH);
}

int16_t ask_retry() {
    draw_panel(RetryPanelImage, 82);
    show_pointer();
    i_mouse_set_x_range(103, 212);
    i_mouse_set_y_range(66, 114);
    soft_pointer.right_limit = 214;
    soft_pointer.bottom_limit = 116;
    set_mouse_position(150, 80);
    game.mouse_buttons = 0;
    // The keyboard steers as in a level: the driver leaves the tick routine
    // on, so the key it samples arrives in the game record.  A key left from
    // the level acts on nothing here.
    game.key_code = 0;
    game.arrow_repeat = 0;
    game.enter_latch = 0;

    int16_t answer = 0;
    for (;;) {
        if (game.mouse_buttons == 1) {
            if (in_box(game.pointer_x, game.pointer_y, 111, 146)) {
                answer = 1;
                break;
            }
            if (in_box(game.pointer_x, game.pointer_y, 170, 206)) {
                answer = 0;
                break;
            }
        }
        follow_pointer();
        steer_pointer();
        read_prompt_mouse();
        enter_as_click();
    }
    hide_pointer();
    restore_panel(82);
    soft_pointer.right_limit = BOARD_RIGHT_LIMIT;
    soft_pointer.bottom_limit = BOARD_BOTTOM_LIMIT;
    return answer;
}

int16_t pause_game() {
    draw_panel(PausePanelImage, 68);
    for (;;) {
        uint8_t code = i_key_read();
        if (code == 0) code = i_key_read();
        if (code == 32) break;
    }
    restore_panel(68);
    soft_pointer.right_limit = BOARD_RIGHT_LIMIT;
    soft_pointer.bottom_limit = BOARD_BOTTOM_LIMIT;
    return 0;
}
