// BIOS key words (scan code << 8 | character) as a US keyboard gives them.
#pragma once

#include <cstdint>
#include <string>

namespace keymap {

constexpr uint16_t ESCAPE = 0x011B;
constexpr uint16_t ENTER = 0x1C0D;
constexpr uint16_t BACKSPACE = 0x0E08;
constexpr uint16_t TAB = 0x0F09;
constexpr uint16_t SPACE = 0x3920;
constexpr uint16_t UP = 0x4800, LEFT = 0x4B00, RIGHT = 0x4D00, DOWN = 0x5000;
constexpr uint16_t CTRL_F5 = 0x6200;

// A printable ASCII character (32..126) typed on its key, Shift included.
// 0 when the character has no key.
uint16_t char_word(char c);
// Ctrl+letter: the letter's scan code with character 1..26.
uint16_t ctrl_letter_word(char letter);
// Alt with the key that types `c` in the main block: character 0 and the
// key's scan code, or 120..131 for the keys 1 .. = of the top row; Alt+space
// is a plain space.  0 when no key types `c`.
uint16_t alt_key_word(char c);
constexpr uint16_t ALT_ESCAPE = 0x0100;
// F1..F12: scan codes 59..68, 133, 134 with character 0.
uint16_t function_key_word(int number);
// Scan code of the key that types `c` (0 when none).
uint8_t scan_for_char(char c);

// A key named in a headless script: a..z, A..Z, 0..9, space, enter, escape,
// backspace, tab, f1..f12, up, down, left, right, ctrl+LETTER, alt+KEY (KEY a
// character of the main block, or escape), ctrl+f5, or any single printable
// character.  0 for an unknown name.
uint16_t word_for_name(const std::string& name);

}  // namespace keymap
