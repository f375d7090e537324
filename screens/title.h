// The title screen: the picture, the credits typed line by line, the choice
// of F1 (play), F2 (password), F3 (high scores) or Escape (quit).
#pragma once

#include <cstdint>

// The password typed after F2: up to 13 characters and a zero byte.
extern char typed_password[14];

extern const char CREDITS_TEXT[];

// Returns the key that ended the screen: 27, 59 (F1), 60 (F2) or 61 (F3).
int16_t run_title_screen();
// Sets the whole text area (x 32..287, y 87..198) to colour 0.
void clear_text_window();
// Types a text into the text window; "#" ends a line.  0 when all of it was
// typed, else the key that stopped it (27, 59, 60, 61).
int16_t type_text(const char* text);
// The typewriter: before every character `key_rule` looks at the keyboard;
// a non-zero answer stops the typing and is returned.  0 when all was typed.
int16_t typewrite(const char* text, int16_t (*key_rule)());
// Reads "data\title.raw" (palette and picture) and "data\title.fnt".
void load_title_picture();
// Opens the title picture's screen (also the finale's): keys typed before are
// thrown away, the picture is built with the display off, then shown.
void open_title_picture();
// Draws glyph `glyph` of the title font with its top-left pixel at (x, y),
// `rows` rows of it (8 for the typed texts, 7 for the password dialogue).
void draw_title_glyph(int glyph, int x, int y, int rows);
void read_password();
void draw_password_glyph(char c);

void reset_title_screen();
