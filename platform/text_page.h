// The console text page: 80 x 25 characters that the program writes to in
// text mode, shown by the window instead of the picture.
#pragma once

#include <cstdint>

void reset_text_page();
void text_page_write(const char* text);
// Changes whenever the page does, so the window redraws only then.
uint64_t text_page_version();
// Draws the page (8 x 16 cells, light grey on black) into an RGB image of
// 640 x 400 pixels with `pitch` pixels a row.
void draw_text_page(uint8_t* rgb, int pitch);
