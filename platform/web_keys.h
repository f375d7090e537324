// The browser's keys to BIOS key words, through the tables every keyboard
// side shares (bios_keys.h).
//
// A keydown event carries both what the key is (`code`, its physical
// position, named as the UI Events standard names it) and what it typed in
// the player's layout (`key`: one character, or a name such as "Enter").
// So one event gives the whole key word: the position picks the scan code
// and the table row, the character comes from `key`.  No browser is needed:
// the tests feed the events as plain values.
#pragma once

#include <cstdint>

#include "platform/bios_keys.h"

namespace web_keys {

// The HID position of a KeyboardEvent.code name, 0 for a name the tables do
// not know (keys of other countries' keyboards: only their text counts).
int key_position(const char* code);

struct KeyEvent {
    const char* code = "";  // KeyboardEvent.code
    const char* key = "";   // KeyboardEvent.key
    bool shift = false, ctrl = false, alt = false, meta = false;
    bool repeat = false;
};

struct KeyOutput {
    uint16_t word = 0;  // 0: nothing for the game
    bool repeat = false;
    bool toggle_fullscreen = false;  // Alt+Enter
    bios_keys::PortKey port = bios_keys::PortKey::NONE;
    // The page keeps the key from the browser (preventDefault): everything
    // the game or the port takes, so that F1, F3, Backspace, Tab or the
    // arrows do not also act on the browser.
    bool taken = false;
};

// One keydown.  Keys the browser keeps for itself give nothing and are not
// taken: anything with the Meta (Command) key, the reload keys (F5, Ctrl+R),
// and the screenshot keys (the browser has its own ways to capture a page).
KeyOutput translate(const KeyEvent& event);

}  // namespace web_keys
