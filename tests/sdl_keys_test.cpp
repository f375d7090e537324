// Host keys to BIOS key words: single key presses, and key presses paired
// with the text input that SDL sends after them.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "platform/sdl_keys.h"

namespace {

using sdl_keys::KeyDown;
using sdl_keys::PortKey;
using sdl_keys::translate_key_down;

// One row of the key press table: a scancode (the physical key) and a keycode (what the layout
// puts on it) can differ, as in the French row, where the Q key with keycode a and Ctrl gives
// 0x1001: the scan byte 0x10 of the physical Q key, and the character byte 0x01 that Ctrl+A gives.
struct PressCase {
    const char* what;
    SDL_Scancode scancode;
    SDL_Keycode sym;
    uint16_t mod;
    // High byte is the scan code and low byte the character; 0 means the press itself queues
    // nothing for the game.
    uint16_t word;
    // Every row that sets this expects a word of 0, because the character is left to the text
    // input event that follows.
    bool text_follows;
    bool toggle;
};

TEST(SdlKeys, KeyPressesGiveTheWordsOfAUsKeyboardBios) {
    // Pairs of rows differ only in their modifiers, and that changes the result: Tab gives 0x0F09
    // alone and 0x0F00 with Shift, and keypad 8 gives the Up word 0x4800 with Num Lock off but
    // waits for text with it on.
    const PressCase cases[] = {
        {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, 0x011B, false, false},
        {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, 0, 0x1C0D, false, false},
        {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM, 0x1C0D, false, false},
        {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, 0x0E08, false, false},
        {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, 0, 0x0F09, false, false},
        {"Shift+Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, 0x0F00, false, false},
        {"F1", SDL_SCANCODE_F1, SDLK_F1, 0, 0x3B00, false, false},
        {"Shift+F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_LSHIFT, 0x5D00, false, false},
        {"Shift+F12", SDL_SCANCODE_F12, SDLK_F12, KMOD_LSHIFT, 0x8800, false, false},
        {"Shift+F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_RSHIFT, 0x5400, false, false},
        {"Ctrl+F5", SDL_SCANCODE_F5, SDLK_F5, KMOD_LCTRL, 0x6200, false, false},
        {"Alt+F2", SDL_SCANCODE_F2, SDLK_F2, KMOD_LALT, 0x6900, false, false},
        {"Up", SDL_SCANCODE_UP, SDLK_UP, 0, 0x4800, false, false},
        {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, 0, 0x4B00, false, false},
        {"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0, 0x4D00, false, false},
        {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NUM, 0x5000, false, false},
        {"Ctrl+Left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_RCTRL, 0x7300, false, false},
        {"keypad 8, Num Lock off", SDL_SCANCODE_KP_8, SDLK_KP_8, 0, 0x4800, false, false},
        {"keypad 8, Num Lock on", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, 0, true, false},
        {"a", SDL_SCANCODE_A, SDLK_a, 0, 0, true, false},
        {"Shift+a", SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT | KMOD_CAPS, 0, true, false},
        {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, 0, 0, true, false},
        {"Ctrl+A", SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, 0x1E01, false, false},
        {"Ctrl+A on a French layout (the key of US Q)", SDL_SCANCODE_Q, SDLK_a, KMOD_LCTRL, 0x1001, false, false},
        {"Ctrl+[", SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, KMOD_LCTRL, 0x1A1B, false, false},
        {"Ctrl+1 (no key word)", SDL_SCANCODE_1, SDLK_1, KMOD_LCTRL, 0, false, false},
        {"Alt+D", SDL_SCANCODE_D, SDLK_d, KMOD_LALT, 0x2000, false, false},
        {"Alt+1", SDL_SCANCODE_1, SDLK_1, KMOD_LALT, 0x7800, false, false},
        {"Alt+=", SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_LALT, 0x8300, false, false},
        {"AltGr+Q (right Alt) leaves the character to the layout", SDL_SCANCODE_Q, SDLK_q, KMOD_RALT, 0, true, false},
        {"Ctrl+Alt+Q is AltGr on some systems", SDL_SCANCODE_Q, SDLK_q, KMOD_LCTRL | KMOD_LALT, 0, true, false},
        {"Alt+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, 0, false, true},
        {"right Alt+keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT, 0, false, true},
        {"Left Shift alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, 0, true, false},
    };
    // SCOPED_TRACE labels a failed expectation with the row's description, so a failure can be
    // traced to its row.
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.what);
        // All three outputs are checked on every row, so plain keys must also leave fullscreen
        // alone and Alt+Enter must give no word.
        KeyDown down = translate_key_down(c.scancode, c.sym, c.mod);
        EXPECT_EQ(down.word, c.word);
        EXPECT_EQ(down.text_follows, c.text_follows);
        EXPECT_EQ(down.toggle_fullscreen, c.toggle);
    }
}

// The port's own keys: plain, they act on the port and give the game nothing.
TEST(SdlKeys, PortKeysNeverReachTheGame) {
    // F1 with PortKey::NONE is the control row, a key the port does not take.
    const std::pair<SDL_Scancode, PortKey> cases[] = {
        {SDL_SCANCODE_PRINTSCREEN, PortKey::SCREENSHOT}, {SDL_SCANCODE_F12, PortKey::SCREENSHOT},
        {SDL_SCANCODE_F9, PortKey::MUTE},                {SDL_SCANCODE_F10, PortKey::VOLUME_DOWN},
        {SDL_SCANCODE_F11, PortKey::VOLUME_UP},          {SDL_SCANCODE_F8, PortKey::NEXT_SCALE},
        {SDL_SCANCODE_F1, PortKey::NONE},
    };
    for (const auto& [scancode, port] : cases) {
        // Every key is pressed with only Num Lock on, and its keycode comes from the current
        // layout through SDL_GetKeyFromScancode.
        KeyDown down = translate_key_down(scancode, SDL_GetKeyFromScancode(scancode), KMOD_NUM);
        EXPECT_EQ(down.port, port) << SDL_GetScancodeName(scancode);
        // The word is 0 exactly when the port takes the key. Plain F12 is a port key here, while
        // Shift+F12 in the press table still gives 0x8800.
        EXPECT_EQ(down.word == 0, port != PortKey::NONE) << SDL_GetScancodeName(scancode);
    }
}

// Builds a key down event with only type, scancode, keycode and modifiers set; the braces zero
// every other field.
SDL_Event key_down(SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod = 0) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    return event;
}

SDL_Event text(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // Copying at most one byte less than the field leaves its last byte zero from the value
    // initialisation, so the text stays terminated even if utf8 is longer.
    std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    return event;
}

// The events are fed in order to one translator, and the expected words are all of its outputs
// joined together.
struct SequenceCase {
    const char* what;
    std::vector<SDL_Event> events;
    std::vector<uint16_t> words;
};

TEST(SdlKeys, TextTakesTheScanCodeOfTheKeyThatTypedIt) {
    // Rows pair a key with the text that follows it: a key down then "a" gives 0x1E61 (scan 0x1E,
    // character 0x61). A text event with no key before it takes the US key of its character: "?"
    // gives 0x353F. The two bytes of é give nothing, and the "e" after them keeps the apostrophe
    // key's scan: 0x2865.
    const SequenceCase cases[] = {
        {"a", {key_down(SDL_SCANCODE_A, SDLK_a), text("a")}, {0x1E61}},
        {"Shift+a", {key_down(SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT), text("A")}, {0x1E41}},
        {"space", {key_down(SDL_SCANCODE_SPACE, SDLK_SPACE), text(" ")}, {0x3920}},
        {"Shift+2 on a US layout", {key_down(SDL_SCANCODE_2, SDLK_2, KMOD_LSHIFT), text("@")}, {0x0340}},
        {"z on a German layout: the key of US y", {key_down(SDL_SCANCODE_Y, SDLK_z), text("z")}, {0x157A}},
        {"keypad 7 with Num Lock", {key_down(SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM), text("7")}, {0x4737}},
        {"held key repeats", {key_down(SDL_SCANCODE_B, SDLK_b), text("b"), key_down(SDL_SCANCODE_B, SDLK_b), text("b")}, {0x3062, 0x3062}},
        {"Alt+D: the text that follows is not for the game", {key_down(SDL_SCANCODE_D, SDLK_d, KMOD_LALT), text("d")}, {0x2000}},
        {"Ctrl+1 gives nothing, nor does its text", {key_down(SDL_SCANCODE_1, SDLK_1, KMOD_LCTRL), text("1")}, {}},
        {"after a Ctrl key, plain typing works again", {key_down(SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL), key_down(SDL_SCANCODE_A, SDLK_a), text("a")}, {0x1E01, 0x1E61}},
        {"AltGr+Q on a German layout types @ on the Q key", {key_down(SDL_SCANCODE_Q, SDLK_q, KMOD_RALT), text("@")}, {0x1040}},
        {"characters beyond ASCII give nothing", {key_down(SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE), text("\xC3\xA9" "e")}, {0x2865}},
        {"text with no key before it: the US key of the character", {text("?")}, {0x353F}},
        {"Alt+Enter is the window's", {key_down(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT)}, {}},
        {"F1, Escape", {key_down(SDL_SCANCODE_F1, SDLK_F1), key_down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)}, {0x3B00, 0x011B}},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new translator for each row, so state left by one sequence cannot reach the next.
        sdl_keys::KeyTranslator translator;
        std::vector<uint16_t> words;
        for (const SDL_Event& event : c.events) {
            sdl_keys::KeyOutput out = translator.feed(event);
            // Each feed adds out.count words, which may be zero, as for Alt+Enter or the text
            // after Alt+D.
            words.insert(words.end(), out.words, out.words + out.count);
        }
        EXPECT_EQ(words, c.words);
    }
}

// Alt+Enter sets only the fullscreen flag and gives no word.
TEST(SdlKeys, AltEnterTogglesFullscreenAndGivesNoWord) {
    sdl_keys::KeyTranslator translator;
    sdl_keys::KeyOutput out = translator.feed(key_down(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT));
    EXPECT_TRUE(out.toggle_fullscreen);
    EXPECT_EQ(out.count, 0);
}

TEST(SdlKeys, PhysicalKeysHaveTheirUsScanCodes) {
    // The US scan code belongs to the physical key whatever the layout; a modifier key such as
    // Left Shift has none and gives 0.
    const std::pair<SDL_Scancode, uint8_t> cases[] = {
        {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02},         {SDL_SCANCODE_0, 0x0B},
        {SDL_SCANCODE_Q, 0x10},      {SDL_SCANCODE_A, 0x1E},         {SDL_SCANCODE_D, 0x20},
        {SDL_SCANCODE_Z, 0x2C},      {SDL_SCANCODE_SLASH, 0x35},     {SDL_SCANCODE_SPACE, 0x39},
        {SDL_SCANCODE_F1, 0x3B},     {SDL_SCANCODE_NONUSBACKSLASH, 0x56}, {SDL_SCANCODE_KP_0, 0x52},
        {SDL_SCANCODE_LSHIFT, 0},
    };
    for (const auto& [scancode, scan] : cases) EXPECT_EQ(sdl_keys::us_scan_code(scancode), scan) << scancode;
}

}  // namespace
