// SDL's keys to BIOS key words.
#include "platform/sdl_keys.h"

namespace sdl_keys {

// SDL's scancodes are the keys' HID usage numbers, as the shared tables name them.
constexpr bool same(SDL_Scancode scancode, bios_keys::Key key) { return static_cast<int>(scancode) == key; }
// Each check compares one SDL scancode with the shared table's key of the same name. The checks
// cover letters, digits, function keys, arrows, the keypad and the ISO extra key. They fail the
// build if the two numberings ever differ, which the calls below rely on.
static_assert(same(SDL_SCANCODE_A, bios_keys::A) && same(SDL_SCANCODE_0, bios_keys::N0));
static_assert(same(SDL_SCANCODE_F12, bios_keys::F12) && same(SDL_SCANCODE_UP, bios_keys::UP));
static_assert(same(SDL_SCANCODE_KP_PERIOD, bios_keys::KP_PERIOD) && same(SDL_SCANCODE_NONUSBACKSLASH, bios_keys::NONUSBACKSLASH));

// The SDL scancode goes to the shared table unchanged, trusting the numbering checked above.
uint8_t us_scan_code(SDL_Scancode scancode) { return bios_keys::us_scan_code(scancode); }

KeyDown translate_key_down(SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod) {
    bios_keys::Mods mods;
    mods.shift = (mod & KMOD_SHIFT) != 0;
    mods.ctrl = (mod & KMOD_CTRL) != 0;
    mods.left_alt = (mod & KMOD_LALT) != 0;
    mods.any_alt = (mod & KMOD_ALT) != 0;
    mods.num_lock = (mod & KMOD_NUM) != 0;
    // The keysym follows the player's layout. Only a lowercase a..z keysym is passed on as a
    // letter; any other symbol passes as 0.
    const char letter = sym >= 'a' && sym <= 'z' ? static_cast<char>(sym) : 0;
    return bios_keys::translate_key_down(scancode, letter, mods);
}

// A key press gives at most one word and sets the state that the SDL_TEXTINPUT after it reads.
// That text then gives one word per character. A text input with no key press before it still has
// text_allowed_ true from the start.
KeyOutput KeyTranslator::feed(const SDL_Event& event) {
    KeyOutput out;
    if (event.type == SDL_KEYDOWN) {
        const SDL_Keysym& key = event.key.keysym;
        KeyDown down = translate_key_down(key.scancode, key.sym, key.mod);
        out.toggle_fullscreen = down.toggle_fullscreen;
        out.port = down.port;
        if (down.word != 0) out.words[out.count++] = down.word;
        // Set on every key press, so a Ctrl/Alt combination blocks only its own text. A key that
        // gives no text also clears last_scan_ to 0.
        text_allowed_ = down.text_follows;
        last_scan_ = down.text_follows ? us_scan_code(key.scancode) : 0;
        last_repeat_ = event.key.repeat != 0;
        out.repeat = last_repeat_;
    } else if (event.type == SDL_TEXTINPUT && text_allowed_) {
        out.repeat = last_repeat_;
        // Decode the UTF-8 text; characters beyond ASCII give no key word.
        const auto* p = reinterpret_cast<const unsigned char*>(event.text.text);
        // The scan is bounded by the buffer's size as well as by its terminating zero.
        const auto* end = p + sizeof event.text.text;
        // The kMaxWords bound keeps the output array from overflowing, whatever the text holds.
        while (p < end && *p != 0 && out.count < KeyOutput::kMaxWords) {
            uint32_t codepoint = *p++;
            // The lead byte gives the sequence length. For "é" (0xC3 0xA9), 0xC3 >= 0xC0 gives
            // extra 1, and 0xA9 is then skipped as a continuation byte.
            int extra = codepoint >= 0xF0 ? 3 : codepoint >= 0xE0 ? 2 : codepoint >= 0xC0 ? 1 : 0;
            if (extra > 0) codepoint = 0x80;  // non-ASCII: skip its continuation bytes
            for (; extra > 0 && p < end && (*p & 0xC0) == 0x80; --extra) ++p;
            // Characters whose word is 0 are dropped rather than stored.
            if (uint16_t word = text_word(codepoint, last_scan_)) out.words[out.count++] = word;
        }
    }
    return out;
}

}  // namespace sdl_keys
