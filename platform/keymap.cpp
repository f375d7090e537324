// Key words of a US keyboard.
#include "platform/keymap.h"

#include <cctype>
#include <cstring>

namespace keymap {
namespace {

// Unshifted and shifted characters of the keys with scan codes 0x02..0x35.
struct KeyRow {
    // Scan code and the two characters the key types, without and with Shift.
    uint8_t scan;
    char plain;
    char shifted;
};
// Space is listed with the same character in both columns; lookups scan the table in order and
// take the first match.
const KeyRow kKeys[] = {
    {0x02, '1', '!'}, {0x03, '2', '@'}, {0x04, '3', '#'},  {0x05, '4', '$'}, {0x06, '5', '%'},
    {0x07, '6', '^'}, {0x08, '7', '&'}, {0x09, '8', '*'},  {0x0A, '9', '('}, {0x0B, '0', ')'},
    {0x0C, '-', '_'}, {0x0D, '=', '+'}, {0x10, 'q', 'Q'},  {0x11, 'w', 'W'}, {0x12, 'e', 'E'},
    {0x13, 'r', 'R'}, {0x14, 't', 'T'}, {0x15, 'y', 'Y'},  {0x16, 'u', 'U'}, {0x17, 'i', 'I'},
    {0x18, 'o', 'O'}, {0x19, 'p', 'P'}, {0x1A, '[', '{'},  {0x1B, ']', '}'}, {0x1E, 'a', 'A'},
    {0x1F, 's', 'S'}, {0x20, 'd', 'D'}, {0x21, 'f', 'F'},  {0x22, 'g', 'G'}, {0x23, 'h', 'H'},
    {0x24, 'j', 'J'}, {0x25, 'k', 'K'}, {0x26, 'l', 'L'},  {0x27, ';', ':'}, {0x28, '\'', '"'},
    {0x29, '`', '~'}, {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'}, {0x30, 'b', 'B'}, {0x31, 'n', 'N'},  {0x32, 'm', 'M'}, {0x33, ',', '<'},
    {0x34, '.', '>'}, {0x35, '/', '?'}, {0x39, ' ', ' '},
};

}  // namespace

// A linear search over both columns, so a shifted character finds its key too: '!' gives 0x02.
uint8_t scan_for_char(char c) {
    for (const KeyRow& key : kKeys)
        if (key.plain == c || key.shifted == c) return key.scan;
    return 0;
}

// The character itself is kept as the low byte: 'A' gives 0x1E41 and '!' gives 0x0221.
uint16_t char_word(char c) {
    uint8_t scan = scan_for_char(c);
    if (scan == 0) return 0;
    return static_cast<uint16_t>(scan << 8 | static_cast<uint8_t>(c));
}

// Case is ignored: 'C' and 'c' both give scan 0x2E with character 3, that is 0x2E03.
uint16_t ctrl_letter_word(char letter) {
    char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    if (lower < 'a' || lower > 'z') return 0;
    return static_cast<uint16_t>(scan_for_char(lower) << 8 | (lower - 'a' + 1));
}

// The key is looked up by lower case, so 'Q' and 'q' give the same word, 0x1000. The top row moves
// by 0x76: '1' (scan 0x02) gives 0x7800 and '=' (scan 0x0D) gives 0x8300.
uint16_t alt_key_word(char c) {
    uint8_t scan = scan_for_char(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (scan == 0) return 0;
    if (c == ' ') return SPACE;
    if (scan >= 0x02 && scan <= 0x0D) return static_cast<uint16_t>((scan + 0x76) << 8);  // Alt+1 .. Alt+=
    return static_cast<uint16_t>(scan << 8);
}

uint16_t function_key_word(int number) {
    // F1 gives 0x3B00 and F10 gives 0x4400.
    if (number >= 1 && number <= 10) return static_cast<uint16_t>((58 + number) << 8);
    if (number == 11) return 0x8500;
    if (number == 12) return 0x8600;
    return 0;
}

// A single printable character is tried first, then the fixed names, then fN, ctrl+LETTER and
// alt+KEY; anything else gives 0.
uint16_t word_for_name(const std::string& name) {
    if (name.size() == 1) {
        char c = name[0];
        if (c >= 32 && c <= 126) return char_word(c);
        return 0;
    }
    struct Named {
        const char* name;
        uint16_t word;
    };
    static const Named kNamed[] = {
        {"space", SPACE}, {"enter", ENTER}, {"escape", ESCAPE}, {"backspace", BACKSPACE},
        {"tab", TAB},     {"up", UP},       {"down", DOWN},     {"left", LEFT},
        {"right", RIGHT}, {"ctrl+f5", CTRL_F5}, {"alt+escape", ALT_ESCAPE},
    };
    for (const Named& named : kNamed)
        if (name == named.name) return named.word;
    if (name.size() >= 2 && name[0] == 'f' && std::isdigit(static_cast<unsigned char>(name[1]))) {
        int number = 0;
        for (size_t i = 1; i < name.size(); ++i) {
            // The check before each digit stops long digit strings early: "f13" reaches 13 and
            // gives 0, and "f1234" stops at its fourth digit.
            if (!std::isdigit(static_cast<unsigned char>(name[i])) || number > 12) return 0;
            number = number * 10 + (name[i] - '0');
        }
        return function_key_word(number);
    }
    // Only names of exactly "ctrl+" plus one character get here; "ctrl+f5" was already matched by
    // the table.
    if (name.size() == 6 && name.compare(0, 5, "ctrl+") == 0) return ctrl_letter_word(name[5]);
    if (name.size() == 5 && name.compare(0, 4, "alt+") == 0) return alt_key_word(name[4]);
    return 0;
}

}  // namespace keymap
