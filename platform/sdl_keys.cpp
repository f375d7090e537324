// Host keys to BIOS key words.
#include "platform/sdl_keys.h"

#include "platform/keymap.h"

namespace sdl_keys {
namespace {

// The character a key of the main block types on a US keyboard, unshifted.
char us_char(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return static_cast<char>('a' + (scancode - SDL_SCANCODE_A));
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<char>('1' + (scancode - SDL_SCANCODE_1));
    switch (scancode) {
        case SDL_SCANCODE_0: return '0';
        case SDL_SCANCODE_SPACE: return ' ';
        case SDL_SCANCODE_MINUS: return '-';
        case SDL_SCANCODE_EQUALS: return '=';
        case SDL_SCANCODE_LEFTBRACKET: return '[';
        case SDL_SCANCODE_RIGHTBRACKET: return ']';
        case SDL_SCANCODE_BACKSLASH: return '\\';
        case SDL_SCANCODE_NONUSHASH: return '\\';  // the ISO key beside Enter sits where '\' is
        case SDL_SCANCODE_SEMICOLON: return ';';
        case SDL_SCANCODE_APOSTROPHE: return '\'';
        case SDL_SCANCODE_GRAVE: return '`';
        case SDL_SCANCODE_COMMA: return ',';
        case SDL_SCANCODE_PERIOD: return '.';
        case SDL_SCANCODE_SLASH: return '/';
        default: return 0;
    }
}

bool is_keypad_digit_or_period(SDL_Scancode scancode) {
    return (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0) ||
           scancode == SDL_SCANCODE_KP_PERIOD;
}

// Which modifier column of the BIOS tables a key press reads.
enum Column { PLAIN, SHIFT, CTRL, ALT };

// Scan codes of the editing and cursor keys, by column (0: no key word).
struct NavKey {
    SDL_Scancode key;
    SDL_Scancode keypad;  // the same key on the keypad with Num Lock off
    uint8_t scan[4];
};
const NavKey kNavKeys[] = {
    {SDL_SCANCODE_HOME, SDL_SCANCODE_KP_7, {0x47, 0x47, 0x77, 0x97}},
    {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8, {0x48, 0x48, 0x8D, 0x98}},
    {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_KP_9, {0x49, 0x49, 0x84, 0x99}},
    {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, {0x4B, 0x4B, 0x73, 0x9B}},
    {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6, {0x4D, 0x4D, 0x74, 0x9D}},
    {SDL_SCANCODE_END, SDL_SCANCODE_KP_1, {0x4F, 0x4F, 0x75, 0x9F}},
    {SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, {0x50, 0x50, 0x91, 0xA0}},
    {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_KP_3, {0x51, 0x51, 0x76, 0xA1}},
    {SDL_SCANCODE_INSERT, SDL_SCANCODE_KP_0, {0x52, 0x52, 0x92, 0xA2}},
    {SDL_SCANCODE_DELETE, SDL_SCANCODE_KP_PERIOD, {0x53, 0x53, 0x93, 0xA3}},
};

// Keys whose words are fixed, by column.
struct FixedKey {
    SDL_Scancode key;
    uint16_t word[4];
};
const FixedKey kFixedKeys[] = {
    {SDL_SCANCODE_ESCAPE, {0x011B, 0x011B, 0x011B, 0x0100}},
    {SDL_SCANCODE_RETURN, {0x1C0D, 0x1C0D, 0x1C0A, 0}},
    {SDL_SCANCODE_KP_ENTER, {0x1C0D, 0x1C0D, 0x1C0A, 0}},
    {SDL_SCANCODE_BACKSPACE, {0x0E08, 0x0E08, 0x0E7F, 0x0E00}},
    {SDL_SCANCODE_TAB, {0x0F09, 0x0F00, 0x9400, 0xA500}},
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
uint16_t ctrl_word(SDL_Scancode scancode, SDL_Keycode sym) {
    uint8_t scan = us_scan_code(scancode);
    // The letter follows the layout; the scan code stays the physical key's.
    char letter = 0;
    if (sym >= 'a' && sym <= 'z')
        letter = static_cast<char>(sym);
    else if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        letter = us_char(scancode);
    if (letter != 0) return static_cast<uint16_t>(scan << 8 | (letter - 'a' + 1));
    switch (us_char(scancode)) {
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
uint16_t alt_word(SDL_Scancode scancode) {
    char c = us_char(scancode);
    uint8_t scan = us_scan_code(scancode);
    if (c == ' ') return keymap::SPACE;
    if (scan >= 0x02 && scan <= 0x0D) return word_of(scan + 0x76);  // Alt+1 .. Alt+= : 120..131
    return word_of(scan);
}

}  // namespace

uint8_t us_scan_code(SDL_Scancode scancode) {
    if (char c = us_char(scancode)) return keymap::scan_for_char(c);
    switch (scancode) {
        case SDL_SCANCODE_ESCAPE: return 0x01;
        case SDL_SCANCODE_BACKSPACE: return 0x0E;
        case SDL_SCANCODE_TAB: return 0x0F;
        case SDL_SCANCODE_RETURN: return 0x1C;
        case SDL_SCANCODE_NONUSBACKSLASH: return 0x56;
        case SDL_SCANCODE_KP_ENTER: return 0x1C;
        case SDL_SCANCODE_KP_DIVIDE: return 0x35;
        case SDL_SCANCODE_KP_MULTIPLY: return 0x37;
        case SDL_SCANCODE_KP_MINUS: return 0x4A;
        case SDL_SCANCODE_KP_PLUS: return 0x4E;
        case SDL_SCANCODE_KP_5: return 0x4C;
        default: break;
    }
    for (const NavKey& nav : kNavKeys)
        if (scancode == nav.key || scancode == nav.keypad) return nav.scan[PLAIN];
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10)
        return static_cast<uint8_t>(59 + (scancode - SDL_SCANCODE_F1));
    if (scancode == SDL_SCANCODE_F11) return 0x57;
    if (scancode == SDL_SCANCODE_F12) return 0x58;
    return 0;
}

KeyDown translate_key_down(SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod) {
    KeyDown result;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    const bool any_alt = (mod & KMOD_ALT) != 0;
    if ((scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER) && any_alt && !ctrl) {
        result.toggle_fullscreen = true;
        return result;
    }
    if ((mod & (KMOD_CTRL | KMOD_ALT | KMOD_SHIFT)) == 0) {
        switch (scancode) {
            case SDL_SCANCODE_PRINTSCREEN:
            case SDL_SCANCODE_F12: result.port = PortKey::SCREENSHOT; return result;
            case SDL_SCANCODE_F9: result.port = PortKey::MUTE; return result;
            case SDL_SCANCODE_F10: result.port = PortKey::VOLUME_DOWN; return result;
            case SDL_SCANCODE_F11: result.port = PortKey::VOLUME_UP; return result;
            case SDL_SCANCODE_F8: result.port = PortKey::NEXT_SCALE; return result;
            default: break;
        }
    }
    // Only the left Alt is Alt: the right one is AltGr on many layouts, and
    // Ctrl+Alt together is how some systems report AltGr.  Both then leave
    // the character to the layout.
    Column column = PLAIN;
    if (ctrl && any_alt)
        column = (mod & KMOD_SHIFT) ? SHIFT : PLAIN;
    else if (mod & KMOD_LALT)
        column = ALT;
    else if (ctrl)
        column = CTRL;
    else if (mod & KMOD_SHIFT)
        column = SHIFT;
    const bool typing = column == PLAIN || column == SHIFT;

    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
        result.word = function_key(scancode - SDL_SCANCODE_F1 + 1, column);
        return result;
    }
    for (const FixedKey& fixed : kFixedKeys)
        if (scancode == fixed.key) {
            result.word = fixed.word[column];
            return result;
        }
    const bool num_lock = (mod & KMOD_NUM) != 0;
    for (const NavKey& nav : kNavKeys)
        if (scancode == nav.key || (scancode == nav.keypad && !num_lock)) {
            result.word = word_of(nav.scan[column]);
            return result;
        }
    if (is_keypad_digit_or_period(scancode) || scancode == SDL_SCANCODE_KP_DIVIDE ||
        scancode == SDL_SCANCODE_KP_MULTIPLY || scancode == SDL_SCANCODE_KP_MINUS ||
        scancode == SDL_SCANCODE_KP_PLUS) {
        result.text_follows = typing;  // Alt with keypad digits is a character code entry: none here
        return result;
    }
    if (us_char(scancode) != 0) {
        if (typing)
            result.text_follows = true;
        else if (column == CTRL)
            result.word = ctrl_word(scancode, sym);
        else
            result.word = alt_word(scancode);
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

KeyOutput KeyTranslator::feed(const SDL_Event& event) {
    KeyOutput out;
    if (event.type == SDL_KEYDOWN) {
        const SDL_Keysym& key = event.key.keysym;
        KeyDown down = translate_key_down(key.scancode, key.sym, key.mod);
        out.toggle_fullscreen = down.toggle_fullscreen;
        out.port = down.port;
        if (down.word != 0) out.words[out.count++] = down.word;
        text_allowed_ = down.text_follows;
        last_scan_ = down.text_follows ? us_scan_code(key.scancode) : 0;
        last_repeat_ = event.key.repeat != 0;
        out.repeat = last_repeat_;
    } else if (event.type == SDL_TEXTINPUT && text_allowed_) {
        out.repeat = last_repeat_;
        // Decode the UTF-8 text; characters beyond ASCII give no key word.
        const auto* p = reinterpret_cast<const unsigned char*>(event.text.text);
        const auto* end = p + sizeof event.text.text;
        while (p < end && *p != 0 && out.count < KeyOutput::kMaxWords) {
            uint32_t codepoint = *p++;
            int extra = codepoint >= 0xF0 ? 3 : codepoint >= 0xE0 ? 2 : codepoint >= 0xC0 ? 1 : 0;
            if (extra > 0) codepoint = 0x80;  // non-ASCII: skip its continuation bytes
            for (; extra > 0 && p < end && (*p & 0xC0) == 0x80; --extra) ++p;
            if (uint16_t word = text_word(codepoint, last_scan_)) out.words[out.count++] = word;
        }
    }
    return out;
}

}  // namespace sdl_keys
