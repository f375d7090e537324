// The VGA services: mode, palette, screen blanking, and the two transitions
// that write straight into the frame buffer (the blinds fade and the
// text-window scroll).
#pragma once

#include <cstdint>

#include "platform/platform.h"

constexpr int PALETTE_BYTES = 768;

// The mode 13h frame buffer (the card's memory, provided by the platform).
inline uint8_t (&VideoMemory)[SCREEN_BYTES] = i_video_ram;

// The one palette that load_palette sends to the DAC (6-bit values).  Owned
// here; filled by the asset loader, the title, high-score and finale screens
// and the shell escape.
extern uint8_t CurrentPalette[PALETTE_BYTES];

// The rectangle that scroll_text_window moves.
constexpr int TEXT_WINDOW_LEFT = 80;
constexpr int TEXT_WINDOW_RIGHT = 287;
constexpr int TEXT_WINDOW_TOP = 87;
constexpr int TEXT_WINDOW_BOTTOM = 198;

void set_graphics_mode();
void set_text_mode();
void load_palette();
void screen_off();
void screen_on();

// Waits for the very start of a vertical retrace.
void wait_retrace_start();
// Clears the whole picture to colour 0 in ten passes, one per frame.
void blinds_fade();
// Moves the text window up by ten rows, one row per frame.
void scroll_text_window();

void reset_vga();
