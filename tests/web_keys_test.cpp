// The browser's keyboard events to BIOS key words.  Built twice: with the
// native tests, and for Node.js with the browser build (web_unit_tests).
#include <gtest/gtest.h>

#include "platform/web_keys.h"

namespace {

using bios_keys::PortKey;

// One row of the translation table: the event, the expected BIOS word, and whether the page keeps
// the key rather than leaving it to the browser. The port key and the fullscreen flag default to
// none and false, so most rows give only four values.
struct KeyCase {
    const char* what;
    web_keys::KeyEvent event;
    uint16_t word;
    bool taken;
    PortKey port = PortKey::NONE;
    bool fullscreen = false;
};

// Builds an event from the physical key's code name and the layout's key value, with every
// modifier off unless given; repeat keeps KeyEvent's own default.
web_keys::KeyEvent key(const char* code, const char* typed, bool shift = false, bool ctrl = false, bool alt = false,
                       bool meta = false) {
    web_keys::KeyEvent event;
    event.code = code;
    event.key = typed;
    event.shift = shift;
    event.ctrl = ctrl;
    event.alt = alt;
    event.meta = meta;
    return event;
}

// Each word holds the scan code in its high byte and the character in its low byte, so 0x1E61 is
// position 0x1E with 'a' (0x61). The rows show that the scan code follows the physical key while
// the character follows the layout: KeyQ typing 'a' gives 0x1061. Ctrl turns the typed letter into
// its control character (0x01 for 'a'), and falls back to the physical key's letter when the
// layout types none. Alt gives character 0. Port keys and the fullscreen toggle give word 0 but
// are still taken. Rows with taken false leave the key to the browser.
TEST(WebKeys, EventsGiveTheWordsOfAUsKeyboardBios) {
    const KeyCase cases[] = {
        {"a", key("KeyA", "a"), 0x1E61, true},
        {"Shift+a", key("KeyA", "A", true), 0x1E41, true},
        {"the layout's letter on a US key (AZERTY)", key("KeyQ", "a"), 0x1061, true},
        {"a digit", key("Digit7", "7"), 0x0837, true},
        {"Shift+digit types the layout's sign", key("Digit1", "!", true), 0x0221, true},
        {"space", key("Space", " "), 0x3920, true},
        {"Enter", key("Enter", "Enter"), 0x1C0D, true},
        {"keypad Enter", key("NumpadEnter", "Enter"), 0x1C0D, true},
        {"Escape", key("Escape", "Escape"), 0x011B, true},
        {"Backspace", key("Backspace", "Backspace"), 0x0E08, true},
        {"Tab", key("Tab", "Tab"), 0x0F09, true},
        {"F1", key("F1", "F1"), 0x3B00, true},
        {"F2", key("F2", "F2"), 0x3C00, true},
        {"F3", key("F3", "F3"), 0x3D00, true},
        {"Ctrl+F5", key("F5", "F5", false, true), 0x6200, true},
        {"arrow up", key("ArrowUp", "ArrowUp"), 0x4800, true},
        {"arrow left", key("ArrowLeft", "ArrowLeft"), 0x4B00, true},
        {"keypad 8 without Num Lock", key("Numpad8", "ArrowUp"), 0x4800, true},
        {"keypad 8 with Num Lock", key("Numpad8", "8"), 0x4838, true},
        {"Ctrl+a", key("KeyA", "a", false, true), 0x1E01, true},
        {"Ctrl+a on the layout's key", key("KeyQ", "a", false, true), 0x1001, true},
        {"Ctrl+Shift+a on the layout's key", key("KeyQ", "A", true, true), 0x1001, true},
        {"Ctrl+z on the layout's key (QWERTZ)", key("KeyY", "z", false, true), 0x151A, true},
        {"Ctrl+Shift+z on the layout's key", key("KeyY", "Z", true, true), 0x151A, true},
        {"Ctrl with a layout of other letters (Cyrillic)", key("KeyA", "\xD1\x84", false, true), 0x1E01, true},
        {"the last printable character", key("Backquote", "~", true), 0x297E, true},
        {"Alt+d", key("KeyD", "d", false, false, true), 0x2000, true},
        {"Alt+Escape", key("Escape", "Escape", false, false, true), 0x0100, true},
        {"Alt+1", key("Digit1", "1", false, false, true), 0x7800, true},
        {"AltGr (Ctrl+Alt) leaves the layout's character", key("KeyQ", "@", false, true, true), 0x1040, true},
        {"the ISO key beside Shift", key("IntlBackslash", "<", true), 0x563C, true},
        {"a key of another country's keyboard types its character", key("", "#"), 0x0423, true},
        {"a character the BIOS cannot give", key("", "\xC3\xA9"), 0, false},
        {"Alt+Enter toggles fullscreen", key("Enter", "Enter", false, false, true), 0, true, PortKey::NONE, true},
        {"F9 mutes", key("F9", "F9"), 0, true, PortKey::MUTE},
        {"F10 turns down", key("F10", "F10"), 0, true, PortKey::VOLUME_DOWN},
        {"F11 turns up", key("F11", "F11"), 0, true, PortKey::VOLUME_UP},
        {"F8 scales", key("F8", "F8"), 0, true, PortKey::NEXT_SCALE},
        {"F12 stays the browser's", key("F12", "F12"), 0, false},
        {"PrintScreen stays the browser's", key("PrintScreen", "PrintScreen"), 0, false},
        {"F5 reloads", key("F5", "F5"), 0, false},
        {"Ctrl+R reloads", key("KeyR", "r", false, true), 0, false},
        {"Command+a is the browser's", key("KeyA", "a", false, false, false, true), 0, false},
        {"a lone Shift", key("ShiftLeft", "Shift", true), 0, false},
    };
    // SCOPED_TRACE labels each failure with the row's description, since every row runs the same
    // four checks.
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        const web_keys::KeyOutput out = web_keys::translate(c.event);
        EXPECT_EQ(out.word, c.word);
        EXPECT_EQ(out.taken, c.taken);
        EXPECT_EQ(out.port, c.port);
        EXPECT_EQ(out.toggle_fullscreen, c.fullscreen);
    }
}

// The repeat flag is passed through from event to output: the same Escape event translates with
// repeat on only when the event has it set.
TEST(WebKeys, AutoRepeatsAreMarked) {
    web_keys::KeyEvent held = key("Escape", "Escape");
    held.repeat = true;
    EXPECT_TRUE(web_keys::translate(held).repeat);
    EXPECT_FALSE(web_keys::translate(key("Escape", "Escape")).repeat);
}

// Only a code name that matches a known key exactly gives a position. A lowercase letter, two
// letters, F0 or F13, Digit10, a bare prefix or a non-digit suffix all give 0.
TEST(WebKeys, CodeNamesAreReadWhole) {
    const struct {
        const char* code;
        int position;
    } cases[] = {
        {"KeyA", bios_keys::A},      {"KeyZ", bios_keys::Z},         {"Digit0", bios_keys::N0},
        {"Digit9", bios_keys::N9},   {"F12", bios_keys::F12},        {"Numpad0", bios_keys::KP_0},
        {"Numpad9", bios_keys::KP_9}, {"ArrowDown", bios_keys::DOWN}, {"KeyAB", 0},
        {"Keya", 0},                 {"F13", 0},                     {"F0", 0},
        {"Digit10", 0},              {"Numpad", 0},                  {"", 0},
        {"DigitX", 0},               {"NumpadX", 0},                 {"Fn", 0},
    };
    // Streaming the code name identifies which input failed, because the table holds no
    // description.
    for (const auto& c : cases) EXPECT_EQ(web_keys::key_position(c.code), c.position) << c.code;
}

}  // namespace
