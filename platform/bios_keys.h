// Host keys to BIOS key words (scan code << 8 | character), as a US keyboard
// BIOS gives them, shared by every side that has a real keyboard.
//
// A key is named by its physical position as a USB HID usage number (the
// numbers of the HID "keyboard page").  SDL's scancodes are these numbers,
// and the browser's KeyboardEvent.code names map one to one onto them, so
// each side only turns its own names into positions.  Printable characters
// follow the player's keyboard layout: the host says what text a key typed,
// and the character carries the scan code of the physical key that typed it.
#pragma once

#include <cstdint>

namespace bios_keys {

// Positions used by the tables, as HID usage numbers.
enum Key : int {
    A = 4, Z = 29,
    N1 = 30, N9 = 38, N0 = 39,
    RETURN = 40, ESCAPE = 41, BACKSPACE = 42, TAB = 43, SPACE = 44,
    MINUS = 45, EQUALS = 46, LEFTBRACKET = 47, RIGHTBRACKET = 48, BACKSLASH = 49, NONUSHASH = 50,
    SEMICOLON = 51, APOSTROPHE = 52, GRAVE = 53, COMMA = 54, PERIOD = 55, SLASH = 56,
    F1 = 58, F8 = 65, F9 = 66, F10 = 67, F11 = 68, F12 = 69,
    PRINTSCREEN = 70,
    INSERT = 73, HOME = 74, PAGEUP = 75, DELETE = 76, END = 77, PAGEDOWN = 78,
    RIGHT = 79, LEFT = 80, DOWN = 81, UP = 82,
    KP_DIVIDE = 84, KP_MULTIPLY = 85, KP_MINUS = 86, KP_PLUS = 87, KP_ENTER = 88,
    KP_1 = 89, KP_2 = 90, KP_3 = 91, KP_4 = 92, KP_5 = 93, KP_6 = 94, KP_7 = 95, KP_8 = 96, KP_9 = 97,
    KP_0 = 98, KP_PERIOD = 99,
    NONUSBACKSLASH = 100,
};

// The modifiers held with a key.  Only the left Alt is Alt: the right one is
// AltGr on many layouts.
struct Mods {
    bool shift = false;
    bool ctrl = false;
    bool left_alt = false;
    bool any_alt = false;
    bool num_lock = false;
};

// PC scan code of the key at this physical position on a US keyboard, 0 when
// the key has none.
uint8_t us_scan_code(int key);

// The port's own keys, which never reach the game: no screen of the game
// reads them.  PrintScreen or F12 screenshot, F9 mute, F10 and F11 volume
// down and up, F8 next scaling mode (all without Ctrl or Alt).
enum class PortKey { NONE, SCREENSHOT, MUTE, VOLUME_DOWN, VOLUME_UP, NEXT_SCALE };

// What a key press gives by itself.
struct KeyDown {
    uint16_t word = 0;               // 0: none (see text_follows)
    bool text_follows = false;       // a printable key: its character comes as the text it typed
    bool toggle_fullscreen = false;  // Alt+Enter, which belongs to the window
    PortKey port = PortKey::NONE;
};

// `layout_letter`: the letter a..z the layout puts on this key (Ctrl+letter
// follows the layout), 0 when it puts none.
KeyDown translate_key_down(int key, char layout_letter, Mods mods);

// A character typed as text on the key with US scan code `scan` (0: unknown,
// then the key that types it on a US keyboard).  0 for a character the
// keyboard BIOS cannot give (control and non-ASCII characters).
uint16_t text_word(uint32_t codepoint, uint8_t scan);

}  // namespace bios_keys
