// Host keys to BIOS key words (scan code << 8 | character), as a US keyboard
// BIOS gives them.  Printable characters follow the player's keyboard layout
// (they come from SDL_TEXTINPUT) and carry the scan code of the physical key
// that typed them; everything else is read from the key itself.  No window is
// needed: the tests feed synthetic events.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace sdl_keys {

// PC scan code of the key at this physical position on a US keyboard, 0 when
// the key has none.
uint8_t us_scan_code(SDL_Scancode scancode);

// The port's own keys, which never reach the game: no screen of the game
// reads them.  PrintScreen or F12 screenshot, F9 mute, F10 and F11 volume
// down and up, F8 next scaling mode (all without Ctrl or Alt).
enum class PortKey { NONE, SCREENSHOT, MUTE, VOLUME_DOWN, VOLUME_UP, NEXT_SCALE };

// What a key press gives by itself.
struct KeyDown {
    uint16_t word = 0;               // 0: none (see text_follows)
    bool text_follows = false;       // a printable key: its character comes as text input
    bool toggle_fullscreen = false;  // Alt+Enter, which belongs to the window
    PortKey port = PortKey::NONE;
};
KeyDown translate_key_down(SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod);

// A character typed as text on the key with US scan code `scan` (0: unknown,
// then the key that types it on a US keyboard).  0 for a character the
// keyboard BIOS cannot give (control and non-ASCII characters).
uint16_t text_word(uint32_t codepoint, uint8_t scan);

// What one SDL event gives: key words for the buffer, a fullscreen toggle.
struct KeyOutput {
    static constexpr int kMaxWords = 32;  // one text input holds at most 31 bytes
    uint16_t words[kMaxWords] = {};
    int count = 0;
    bool toggle_fullscreen = false;
    bool repeat = false;  // the words are an auto-repeat of a key held down
    PortKey port = PortKey::NONE;
};

// Pairs each key press with the text input that follows it: the text takes the
// key's scan code and its repeat mark, and the text of a Ctrl or Alt
// combination (which the key press already turned into a word) is dropped.
class KeyTranslator {
public:
    KeyOutput feed(const SDL_Event& event);

private:
    uint8_t last_scan_ = 0;     // US scan code of the last printable key pressed
    bool text_allowed_ = true;  // false after a Ctrl/Alt combination until the next key
    bool last_repeat_ = false;  // the last key press was an auto-repeat: so is its text
};

}  // namespace sdl_keys
