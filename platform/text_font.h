// The font of the console text page (80 x 25 characters of 8 x 16 pixels),
// our own, for printable ASCII.
#pragma once
#include <cstdint>

// Row `row` (0..15) of character `c`: bit 7 is the leftmost pixel.  Characters
// outside 32..126 draw as blank.
uint8_t text_font_row(unsigned char c, int row);
