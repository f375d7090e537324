// Keys to BIOS key words (scan code << 8 | character), as a US keyboard BIOS
// gives them, for every host.  A key is named by its physical position as a
// USB HID usage number: SDL's scancodes and the browser's KeyboardEvent.code
// names both stand for these, so the SDL and the browser sides each map
// their own names to a position and share the tables here.  Printable
// characters follow the player's keyboard layout (the host says what text a
// key typed) and carry the scan code of the physical key that typed them.
#include "platform/bios_keys.h"

#include "platform/keymap.h"

namespace bios_keys {
namespace {

// The character a key of the main block types on a US keyboard, unshifted.
char us_char(int key) {
    if (key >= A && key <= Z)
        return static_cast<char>('a' + (key - A));
    if (key >= N1 && key <= N9)
        return static_cast<char>('1' + (key - N1));
    switch (key) {
        case N0: return '0';
        case SPACE: return ' ';
        case MINUS: return '-';
        case EQUALS: return '=';
        case LEFTBRACKET: return '[';
        case RIGHTBRACKET: return ']';
        case BACKSLASH: return '\\';
        case NONUSHASH: return '\\';  // the ISO key beside Enter sits where '\' is
        case SEMICOLON: return ';';
        case APOSTROPHE: return '\'';
        case GRAVE: return '`';
        case COMMA: return ',';
        case PERIOD: return '.';
        case SLASH: return '/';
        default: return 0;
    }
}

bool is_keypad_digit_or_period(int key) {
    return (key >= KP_1 && key <= KP_0) ||
           key == KP_PERIOD;
}

// Which modifier column of the BIOS tables a key press reads.
enum Column { PLAIN, SHIFT, CTRL, ALT };

// Scan codes of the editing and cursor keys, by column (0: no key word).
struct NavKey {
    int key;
    int keypad;  // the same key on the keypad with Num Lock off
    uint8_t scan[4];
};
const NavKey kNavKeys[] = {
    {HOME, KP_7, {0x47, 0x47, 0x77, 0x97}},
    {UP, KP_8, {0x48, 0x48, 0x8D, 0x98}},
    {PAGEUP, KP_9, {0x49, 0x49, 0x84, 0x99}},
    {LEFT, KP_4, {0x4B, 0x4B, 0x73, 0x9B}},
    {RIGHT, KP_6, {0x4D, 0x4D, 0x74, 0x9D}},
    {END, KP_1, {0x4F, 0x4F, 0x75, 0x9F}},
    {DOWN, KP_2, {0x50, 0x50, 0x91, 0xA0}},
    {PAGEDOWN, KP_3, {0x51, 0x51, 0x76, 0xA1}},
    {INSERT, KP_0, {0x52, 0x52, 0x92, 0xA2}},
    {DELETE, KP_PERIOD, {0x53, 0x53, 0x93, 0xA3}},
};

// Keys whose words are fixed, by column.
struct FixedKey {
    int key;
    uint16_t word[4];
};
const FixedKey kFixedKeys[] = {
    {ESCAPE, {0x011B, 0x011B, 0x011B, 0x0100}},
    {RETURN, {0x1C0D, 0x1C0D, 0x1C0A, 0}},
    {KP_ENTER, {0x1C0D, 0x1C0D, 0x1C0A, 0}},
    {BACKSPACE, {0x0E08, 0x0E08, 0x0E7F, 0x0E00}},
    {TAB, {0x0F09, 0x0F00, 0x9400, 0xA500}},
};

uint16_t word_of(int scan) { return static_cast<uint16_t>(scan << 8); }

uint16_t function_key(int number, Column column) {
    if (number <= 10) {
        static const int kFirst[4] = {59, 84, 94, 104};  // F1 in each column
        return word_of(kFirst[column] + number - 1);
    }
    static const int kF11[4] = {0x85, 0x87, 0x89, 0x8B};
    return word_of(kF11[column] + number - 11);
}

// Ctrl with a key of the main block: a control character where the BIOS has one.
uint16_t ctrl_word(int key, char layout_letter) {
    uint8_t scan = us_scan_code(key);
    // The letter follows the layout; the scan code stays the physical key's.
    char letter = 0;
    if (layout_letter >= 'a' && layout_letter <= 'z')
        letter = layout_letter;
    else if (key >= A && key <= Z)
        letter = us_char(key);
    if (letter != 0) return static_cast<uint16_t>(scan << 8 | (letter - 'a' + 1));
    switch (us_char(key)) {
        case ' ': return keymap::SPACE;
        case '[': return 0x1A1B;
        case ']': return 0x1B1D;
        case '\\': return static_cast<uint16_t>(scan << 8 | 0x1C);
        case '2': return 0x0300;
        case '6': return 0x071E;
        case '-': return 0x0C1F;
        default: return 0;
    }
}

// Alt with a key of the main block: character 0 and a scan code.
uint16_t alt_word(int key) {
    char c = us_char(key);
    uint8_t scan = us_scan_code(key);
    if (c == ' ') return keymap::SPACE;
    if (scan >= 0x02 && scan <= 0x0D) return word_of(scan + 0x76);  // Alt+1 .. Alt+= : 120..131
    return word_of(scan);
}

}  // namespace

uint8_t us_scan_code(int key) {
    if (char c = us_char(key)) return keymap::scan_for_char(c);
    switch (key) {
        case ESCAPE: return 0x01;
        case BACKSPACE: return 0x0E;
        case TAB: return 0x0F;
        case RETURN: return 0x1C;
        case NONUSBACKSLASH: return 0x56;
        case KP_ENTER: return 0x1C;
        case KP_DIVIDE: return 0x35;
        case KP_MULTIPLY: return 0x37;
        case KP_MINUS: return 0x4A;
        case KP_PLUS: return 0x4E;
        case KP_5: return 0x4C;
        default: break;
    }
    for (const NavKey& nav : kNavKeys)
        if (key == nav.key || key == nav.keypad) return nav.scan[PLAIN];
    if (key >= F1 && key <= F10)
        return static_cast<uint8_t>(59 + (key - F1));
    if (key == F11) return 0x57;
    if (key == F12) return 0x58;
    return 0;
}

KeyDown translate_key_down(int key, char layout_letter, Mods mods) {
    KeyDown result;
    const bool ctrl = mods.ctrl;
    const bool any_alt = mods.any_alt;
    if ((key == RETURN || key == KP_ENTER) && any_alt && !ctrl) {
        result.toggle_fullscreen = true;
        return result;
    }
    if (!ctrl && !any_alt && !mods.shift) {
        switch (key) {
            case PRINTSCREEN:
            case F12: result.port = PortKey::SCREENSHOT; return result;
            case F9: result.port = PortKey::MUTE; return result;
            case F10: result.port = PortKey::VOLUME_DOWN; return result;
            case F11: result.port = PortKey::VOLUME_UP; return result;
            case F8: result.port = PortKey::NEXT_SCALE; return result;
            default: break;
        }
    }
    // Only the left Alt is Alt: the right one is AltGr on many layouts, and
    // Ctrl+Alt together is how some systems report AltGr.  Both then leave
    // the character to the layout.
    Column column = PLAIN;
    if (ctrl && any_alt)
        column = mods.shift ? SHIFT : PLAIN;
    else if (mods.left_alt)
        column = ALT;
    else if (ctrl)
        column = CTRL;
    else if (mods.shift)
        column = SHIFT;
    const bool typing = column == PLAIN || column == SHIFT;

    if (key >= F1 && key <= F12) {
        result.word = function_key(key - F1 + 1, column);
        return result;
    }
    for (const FixedKey& fixed : kFixedKeys)
        if (key == fixed.key) {
            result.word = fixed.word[column];
            return result;
        }
    const bool num_lock = mods.num_lock;
    for (const NavKey& nav : kNavKeys)
        if (key == nav.key || (key == nav.keypad && !num_lock)) {
            result.word = word_of(nav.scan[column]);
            return result;
        }
    if (is_keypad_digit_or_period(key) || key == KP_DIVIDE ||
        key == KP_MULTIPLY || key == KP_MINUS ||
        key == KP_PLUS) {
        result.text_follows = typing;  // Alt with keypad digits is a character code entry: none here
        return result;
    }
    if (us_char(key) != 0) {
        if (typing)
            result.text_follows = true;
        else if (column == CTRL)
            result.word = ctrl_word(key, layout_letter);
        else
            result.word = alt_word(key);
        return result;
    }
    // Any other key: whatever text the layout gives it (keys of other
    // countries' keyboards), nothing with Ctrl or Alt.
    result.text_follows = typing;
    return result;
}

uint16_t text_word(uint32_t codepoint, uint8_t scan) {
    if (codepoint < 32 || codepoint > 126) return 0;
    const char c = static_cast<char>(codepoint);
    if (scan == 0) scan = keymap::scan_for_char(c);
    return static_cast<uint16_t>(scan << 8 | c);
}

}  // namespace bios_keys
