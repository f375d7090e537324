// VGA services and screen transitions.
#include "display/vga.h"

#include <cstring>

uint8_t CurrentPalette[PALETTE_BYTES];

void set_graphics_mode() { i_set_video_mode(VIDEO_MODE_GRAPHICS); }

void set_text_mode() { i_set_video_mode(VIDEO_MODE_TEXT); }

void load_palette() {
    // The DAC is loaded during a retrace so that the change shows in one frame.
    i_wait_retrace(true);
    i_set_dac(0, 256, CurrentPalette);
}

void screen_off() { i_set_screen_enabled(false); }

void screen_on() { i_set_screen_enabled(true); }

void wait_retrace_start() {
    i_wait_retrace(true);
    i_wait_retrace(false);
    i_wait_retrace(true);
}

void blinds_fade() {
    // Twenty bands of ten rows; pass p clears row p of every band.
    for (int pass = 0; pass < 10; ++pass) {
        wait_retrace_start();
        for (int band = 0; band < 20; ++band)
            std::memset(VideoMemory + band * 3200 + pass * SCREEN_WIDTH, 0, SCREEN_WIDTH);
    }
}

void scroll_text_window() {
    constexpr int width = TEXT_WINDOW_RIGHT - TEXT_WINDOW_LEFT + 1;
    for (int step = 0; step < 10; ++step) {
        wait_retrace_start();
        // Row 198 is never written: it repeats into the rows below the text.
        // (Two rows of the window never overlap: a copy of fixed size, which
        // the compiler does in place.)
        for (int row = TEXT_WINDOW_TOP; row < TEXT_WINDOW_BOTTOM; ++row)
            std::memcpy(VideoMemory + row * SCREEN_WIDTH + TEXT_WINDOW_LEFT,
                        VideoMemory + (row + 1) * SCREEN_WIDTH + TEXT_WINDOW_LEFT, width);
    }
}

void reset_vga() { std::memset(CurrentPalette, 0, sizeof CurrentPalette); }
