// The input script of a headless run: one event per line, "TIME VERB ARGS",
// times in milliseconds of virtual time since the start, never decreasing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScriptEvent {
    enum Kind { KEY, KEY_DOWN, KEY_UP, MOUSE, PRESS, RELEASE, CLICK, SHOT, QUIT, FOCUS_LOST };
    uint64_t time_ms = 0;
    Kind kind = KEY;
    uint16_t key_word = 0;   // KEY, KEY_DOWN, KEY_UP
    int x = 0, y = 0;        // MOUSE, CLICK
    uint16_t button = 0;     // PRESS, RELEASE: 1 left, 2 right
    std::string file;        // SHOT
    int line = 0;
};

// Parses a whole script.  On a malformed line returns false with a message
// naming the line in `error`.
bool parse_script(const std::string& text, std::vector<ScriptEvent>& events, std::string& error);
