// Mouse and software pointer.
#include "pointer/pointer.h"

#include <cstring>

#include "display/assets.h"
#include "display/vga.h"
#include "game/game_state.h"
#include "platform/platform.h"

// The board's limits from the start, as reset_pointer leaves them: the first
// level's pointer is drawn whether or not the record was reset before.
SoftPointer soft_pointer{0, 0, {}, BOARD_RIGHT_LIMIT, BOARD_BOTTOM_LIMIT, 0, 0};

namespace {

// Codes as the tick routine leaves them in the game record: 13 is Enter, the others are the
// arrows' scan codes, which come with key_extended set to 1.
constexpr uint8_t KEY_ENTER = 13;
constexpr uint8_t SCAN_RIGHT = 77, SCAN_LEFT = 75, SCAN_DOWN = 80, SCAN_UP = 72;
constexpr uint16_t STEER_PASSES = 200;

}  // namespace

void reset_pointer() {
    // Zeroing the drawn size as well means a restore right after a reset puts nothing back.
    std::memset(&soft_pointer, 0, sizeof soft_pointer);
    soft_pointer.right_limit = BOARD_RIGHT_LIMIT;
    soft_pointer.bottom_limit = BOARD_BOTTOM_LIMIT;
}

void read_configuration() {
    // One byte; only the value 1 turns on halving of the mouse x in read_mouse.
    read_data_file("pelorix.cfg", &game.halve_mouse_x, 1);
}

void mouse_reset() {
    i_mouse_reset();
    set_mouse_position(64, 87);
}

void read_mouse() {
    i_mouse_read(game.pointer_x, game.pointer_y, game.mouse_buttons);
    // Integer division, so the driver's x range 16..126 becomes 8..63.
    if (game.halve_mouse_x == 1) game.pointer_x = static_cast<int16_t>(game.pointer_x / 2);
}

void set_mouse_position(int16_t x, int16_t y) { i_mouse_set_position(x, y); }

void show_pointer() {
    // Ratio and ranges are set before the read, so the first drawn position already lies within
    // the board ranges.
    i_mouse_set_ratio(8, 8);
    i_mouse_set_x_range(16, 126);
    i_mouse_set_y_range(16, 174);
    read_mouse();
    draw_pointer();
}

void hide_pointer() { restore_pointer_background(); }

void follow_pointer() {
    // An unmoved pointer is neither restored nor redrawn.
    if (game.pointer_x == soft_pointer.drawn_x && game.pointer_y == soft_pointer.drawn_y) return;
    restore_pointer_background();
    draw_pointer();
}

void draw_pointer() {
    SoftPointer& p = soft_pointer;
    // Clipped at the limits: with the right limit 128 and pointer_x 120, at most 8 columns are
    // saved and drawn.
    int width = p.right_limit - game.pointer_x;
    int height = p.bottom_limit - game.pointer_y;
    p.drawn_width = static_cast<int16_t>(width >= POINTER_WIDTH ? POINTER_WIDTH : width);
    p.drawn_height = static_cast<int16_t>(height >= POINTER_HEIGHT ? POINTER_HEIGHT : height);
    // The driver's ranges keep the hot spot on the screen; a negative
    // position (a halved x) is never drawn left of column 0.
    if (game.pointer_x < 0 || game.pointer_y < 0) p.drawn_width = p.drawn_height = 0;
    for (int i = 0; i < p.drawn_height; ++i)
        for (int j = 0; j < p.drawn_width; ++j) {
            int offset = (game.pointer_y + i) * SCREEN_WIDTH + game.pointer_x + j;
            // The pixel is saved before it is overwritten; a 0 in the image is transparent and
            // leaves the screen pixel as it was.
            p.pointer_background[i * POINTER_WIDTH + j] = VideoMemory[offset];
            uint8_t pixel = PointerImage[i * POINTER_WIDTH + j];
            if (pixel != 0) VideoMemory[offset] = pixel;
        }
    // Kept so the restore covers this rectangle even after game.pointer_x and pointer_y have moved
    // on.
    p.drawn_x = game.pointer_x;
    p.drawn_y = game.pointer_y;
}

void restore_pointer_background() {
    const SoftPointer& p = soft_pointer;
    // Uses the size saved at the last draw, so a clipped or zero-size draw puts back only what it
    // saved.
    for (int i = 0; i < p.drawn_height; ++i)
        for (int j = 0; j < p.drawn_width; ++j)
            VideoMemory[(p.drawn_y + i) * SCREEN_WIDTH + p.drawn_x + j] =
                p.pointer_background[i * POINTER_WIDTH + j];
}

void steer_pointer() {
    if (game.key_extended != 1) return;
    int16_t dx = 0, dy = 0;
    switch (game.key_code) {
        case SCAN_RIGHT: dx = 1; break;
        case SCAN_LEFT: dx = -1; break;
        case SCAN_DOWN: dy = 1; break;
        case SCAN_UP:
            // Up stops at row 0; the other directions are left to the driver's ranges.
            if (game.pointer_y > 0) dy = -1;
            break;
        default: break;
    }
    // Any other code restarts the count, so a new arrow press waits its full 200 calls.
    if (dx == 0 && dy == 0) {
        game.arrow_repeat = 0;
        return;
    }
    // Moves the driver's position; the drawn pointer follows at the next read_mouse and
    // follow_pointer.
    if (++game.arrow_repeat == STEER_PASSES) {
        game.arrow_repeat = 0;
        set_mouse_position(static_cast<int16_t>(game.pointer_x + dx), static_cast<int16_t>(game.pointer_y + dy));
    }
}

void enter_as_click() {
    if (game.key_code == KEY_ENTER) {
        // The latch stays set while Enter's code stays, so holding Enter clicks once.
        if (game.enter_latch == 0) {
            game.mouse_buttons = 1;
            game.enter_latch = 1;
        }
    } else {
        game.enter_latch = 0;
    }
}
