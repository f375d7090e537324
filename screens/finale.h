// The closing screen after the hundredth level.
#pragma once

#include <cstdint>

extern const char FINALE_TEXT[];

// Types the closing text over the title picture until any key.
void run_finale_screen();
// As the title's typewriter, but any key stops it: 1 for a key, 0 when the
// whole text was typed.
int16_t type_finale_text(const char* text);
