// Parsing of headless input scripts.
#include "platform/script.h"

#include <charconv>
#include <sstream>

#include "platform/keymap.h"

namespace {

// The whole token must be a decimal number within [low, high]. For example, "12x" fails because
// ptr stops at 'x', and "-5" parses but is below a low of 0.
bool parse_number(const std::string& token, long long low, long long high, long long& value) {
    const char* end = token.data() + token.size();
    auto [ptr, ec] = std::from_chars(token.data(), end, value);
    return ec == std::errc() && ptr == end && value >= low && value <= high;
}

// Splits a line into words; a word starting with '#' starts a comment, except
// a lone "#" given as a key name.
std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string word;
    while (in >> word) {
        // True only for the third word after key, down or up. So "100 key #" keeps "#" as the key
        // name, while "100 key #x" stops there with two words.
        bool key_name = words.size() == 2 &&
                        (words[1] == "key" || words[1] == "down" || words[1] == "up");
        // word is never empty here, because >> skips whitespace, so word[0] can be read.
        if (word[0] == '#' && !(key_name && word == "#")) break;
        words.push_back(word);
    }
    return words;
}

}  // namespace

bool parse_script(const std::string& text, std::vector<ScriptEvent>& events, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    uint64_t last_time = 0;
    // Quotes the line being parsed, with control characters turned into '?'. number is the 1-based
    // line count, including blank and comment lines.
    auto fail = [&](const std::string& why) {
        // A runaway line (a binary file given as a script) is quoted in part.
        constexpr size_t kQuoted = 200;
        std::string quoted = line.size() > kQuoted ? line.substr(0, kQuoted) + "..." : line;
        for (char& c : quoted)
            if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
        error = "script line " + std::to_string(number) + ": " + why + ": \"" + quoted + "\"";
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        // Lets files with CRLF line endings parse like LF ones.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> w = words_of(line);
        if (w.empty()) continue;
        if (w.size() < 2) return fail("expected a time and an event");
        long long time = 0;
        // The 2^40 ms cap keeps the casts to uint64_t exact. Equal times on successive lines are
        // allowed; only a decrease fails.
        if (!parse_number(w[0], 0, 1LL << 40, time)) return fail("bad time");
        if (static_cast<uint64_t>(time) < last_time) return fail("time goes backwards");
        last_time = static_cast<uint64_t>(time);

        ScriptEvent event;
        event.time_ms = static_cast<uint64_t>(time);
        event.line = number;
        const std::string& verb = w[1];
        auto want = [&](size_t n) { return w.size() == n; };
        if (verb == "key" || verb == "down" || verb == "up") {
            if (!want(3)) return fail("expected one key name");
            event.kind = verb == "key" ? ScriptEvent::KEY
                         : verb == "down" ? ScriptEvent::KEY_DOWN : ScriptEvent::KEY_UP;
            // A result of 0 is what marks a name as unknown.
            event.key_word = keymap::word_for_name(w[2]);
            if (event.key_word == 0) return fail("unknown key name \"" + w[2] + "\"");
        } else if (verb == "mouse" || verb == "click") {
            if (!want(4)) return fail("expected X and Y");
            long long x = 0, y = 0;
            // The ranges match a 320 x 200 picture: for example, "mouse 320 0" fails.
            if (!parse_number(w[2], 0, 319, x) || !parse_number(w[3], 0, 199, y))
                return fail("X must be 0..319 and Y 0..199");
            event.kind = verb == "mouse" ? ScriptEvent::MOUSE : ScriptEvent::CLICK;
            event.x = static_cast<int>(x);
            event.y = static_cast<int>(y);
        } else if (verb == "press" || verb == "release") {
            if (!want(3) || (w[2] != "left" && w[2] != "right"))
                return fail("expected left or right");
            event.kind = verb == "press" ? ScriptEvent::PRESS : ScriptEvent::RELEASE;
            // The numbers follow the header's encoding: 1 for left, 2 for right.
            event.button = w[2] == "left" ? 1 : 2;
        } else if (verb == "shot") {
            if (!want(3)) return fail("expected one file name");
            event.kind = ScriptEvent::SHOT;
            event.file = w[2];
        } else if (verb == "blur") {
            // The window loses its focus, as when the player turns to
            // another window or minimises this one: a level pauses.
            if (!want(2)) return fail("blur takes nothing");
            event.kind = ScriptEvent::FOCUS_LOST;
        } else if (verb == "quit") {
            if (!want(2)) return fail("quit takes nothing");
            event.kind = ScriptEvent::QUIT;
        } else {
            return fail("unknown event \"" + verb + "\"");
        }
        // Events are appended to what the caller passed in. On a later failure, the events already
        // pushed stay in the vector.
        events.push_back(event);
    }
    // Text with no events, such as an empty string or only comments, succeeds and adds nothing.
    return true;
}
