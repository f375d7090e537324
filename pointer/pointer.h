// The mouse and the software pointer drawn into the frame buffer, with the
// background it covers saved and put back.
#pragma once

#include <cstdint>

struct SoftPointer {
    int16_t drawn_x;                 // where the pointer was last drawn (top-left)
    int16_t drawn_y;
    uint8_t pointer_background[132]; // screen pixels under it, 12 a row
    uint16_t right_limit;            // drawn only at x < right_limit
    uint16_t bottom_limit;           // drawn only at y < bottom_limit
    int16_t drawn_width;             // columns saved and drawn the last time
    int16_t drawn_height;
};

extern SoftPointer soft_pointer;

constexpr uint16_t BOARD_RIGHT_LIMIT = 128;
constexpr uint16_t BOARD_BOTTOM_LIMIT = 176;

void mouse_reset();
// Board ranges and motion ratio, a mouse read, and the pointer drawn.
void show_pointer();
// Takes the pointer off the screen.
void hide_pointer();
// Redraws the pointer when the mouse has moved.
void follow_pointer();
// Position and buttons into game.pointer_x, pointer_y, mouse_buttons.
void read_mouse();
void set_mouse_position(int16_t x, int16_t y);
void draw_pointer();
void restore_pointer_background();

// The keyboard as a mouse, from the key the tick routine last sampled into
// the game record (in a level and at the retry prompt).  Steering: while an
// arrow key's code is there the pointer moves one pixel every 200 calls.
void steer_pointer();
// Enter clicks: the first call that sees its code sets the button word to 1,
// once for each appearance of the code.  Call after read_mouse.
void enter_as_click();

// Reads the configuration byte of "pelorix.cfg" into game.halve_mouse_x.
void read_configuration();

void reset_pointer();
