// The browser's keys to BIOS key words.
#include "platform/web_keys.h"

#include <cstring>

namespace web_keys {
namespace {

using namespace bios_keys;

struct Named {
    const char* code;
    int key;
};

// KeyboardEvent.code names beside their HID positions (letters, digits,
// F-keys and keypad digits are worked out from their names).
const Named kNames[] = {
    {"Enter", RETURN}, {"Escape", ESCAPE}, {"Backspace", BACKSPACE}, {"Tab", TAB}, {"Space", SPACE},
    {"Minus", MINUS}, {"Equal", EQUALS}, {"BracketLeft", LEFTBRACKET}, {"BracketRight", RIGHTBRACKET},
    {"Backslash", BACKSLASH}, {"Semicolon", SEMICOLON}, {"Quote", APOSTROPHE}, {"Backquote", GRAVE},
    {"Comma", COMMA}, {"Period", PERIOD}, {"Slash", SLASH}, {"IntlBackslash", NONUSBACKSLASH},
    {"PrintScreen", PRINTSCREEN}, {"Insert", INSERT}, {"Home", HOME}, {"PageUp", PAGEUP},
    {"Delete", DELETE}, {"End", END}, {"PageDown", PAGEDOWN}, {"ArrowRight", RIGHT}, {"ArrowLeft", LEFT},
    {"ArrowDown", DOWN}, {"ArrowUp", UP}, {"NumpadDivide", KP_DIVIDE}, {"NumpadMultiply", KP_MULTIPLY},
    {"NumpadSubtract", KP_MINUS}, {"NumpadAdd", KP_PLUS}, {"NumpadEnter", KP_ENTER},
    {"NumpadDecimal", KP_PERIOD}, {"Numpad0", KP_0},
};

bool starts_with(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// The number after `prefix` in a name such as "F12" or "Digit7"; -1 when the
// rest is not a number of one or two digits.
int number_after(const char* code, const char* prefix) {
    const char* p = code + std::strlen(prefix);
    if (*p < '0' || *p > '9') return -1;
    int n = *p++ - '0';
    if (*p >= '0' && *p <= '9') n = n * 10 + (*p++ - '0');
    return *p == '\0' ? n : -1;
}

// The one printable ASCII character `key` holds, 0 when it holds a name or
// anything else.
char single_character(const char* key) {
    return key[0] >= 32 && key[0] <= 126 && key[1] == '\0' ? key[0] : 0;
}

}  // namespace

int key_position(const char* code) {
    if (starts_with(code, "Key") && code[3] >= 'A' && code[3] <= 'Z' && code[4] == '\0') return A + (code[3] - 'A');
    if (starts_with(code, "Digit")) {
        int n = number_after(code, "Digit");
        if (n == 0) return N0;
        if (n >= 1 && n <= 9) return N1 + n - 1;
        return 0;
    }
    if (starts_with(code, "Numpad")) {
        int n = number_after(code, "Numpad");
        if (n >= 1 && n <= 9) return KP_1 + n - 1;
    }
    if (code[0] == 'F') {
        int n = number_after(code, "F");
        if (n >= 1 && n <= 12) return F1 + n - 1;
    }
    for (const Named& named : kNames)
        if (std::strcmp(code, named.code) == 0) return named.key;
    return 0;
}

KeyOutput translate(const KeyEvent& event) {
    KeyOutput out;
    out.repeat = event.repeat;
    if (event.meta) return out;
    const int position = key_position(event.code);
    const char typed = single_character(event.key);
    if (position == F1 + 4 && !event.ctrl && !event.alt) return out;          // F5: the browser reloads
    if (position == A + ('r' - 'a') && event.ctrl && !event.alt) return out;  // Ctrl+R: the same
    Mods mods;
    mods.shift = event.shift;
    mods.ctrl = event.ctrl;
    // The browser does not say which Alt is held; AltGr comes as Ctrl+Alt
    // (or as no modifier at all), which the tables leave to the layout.
    mods.left_alt = event.alt;
    mods.any_alt = event.alt;
    // A keypad key types a digit or the point only with Num Lock on.
    mods.num_lock = typed != 0;
    const char letter = typed >= 'a' && typed <= 'z' ? typed : typed >= 'A' && typed <= 'Z' ? static_cast<char>(typed - 'A' + 'a') : 0;
    const KeyDown down = translate_key_down(position, letter, mods);
    out.toggle_fullscreen = down.toggle_fullscreen;
    out.port = down.port == PortKey::SCREENSHOT ? PortKey::NONE : down.port;
    out.word = down.word;
    if (down.text_follows && typed != 0) out.word = text_word(static_cast<unsigned char>(typed), us_scan_code(position));
    out.taken = out.word != 0 || out.toggle_fullscreen || out.port != PortKey::NONE;
    return out;
}

}  // namespace web_keys
