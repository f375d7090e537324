// SDL's keys to BIOS key words (scan code << 8 | character), through the
// tables shared with the other sides (bios_keys.h).  Printable characters
// follow the player's keyboard layout (they come from SDL_TEXTINPUT) and
// carry the scan code of the physical key that typed them; everything else
// is read from the key itself.  No window is
// needed: the tests feed synthetic events.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/bios_keys.h"

namespace sdl_keys {

// The shared tables (bios_keys.h), by the names the SDL side has always used.
using bios_keys::KeyDown;
using bios_keys::PortKey;
using bios_keys::text_word;

// PC scan code of the key at this physical position on a US keyboard, 0 when
// the key has none.
uint8_t us_scan_code(SDL_Scancode scancode);

KeyDown translate_key_down(SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod);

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
