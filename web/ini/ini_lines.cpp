// settings.ini's lines for the browser build (see ini.h).
#include "ini.h"

#include <cstring>
#include <string>

namespace {

// Strips spaces, tabs, CR and LF from both ends; a blank or all-whitespace line gives "".
std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

extern "C" int ini_parse_stream(ini_reader reader, void* stream, ini_handler handler, void* user) {
    constexpr int kLine = 200;  // as long a line as the native reader takes
    char buffer[kLine];
    std::string section;
    while (reader(buffer, kLine, stream) != nullptr) {
        std::string line = trimmed(buffer);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            const size_t end = line.find(']');
            // "[net]" sets section to "net", and that section holds for every later line until the
            // next header; a '[' line with no ']' leaves the section as it was.
            if (end != std::string::npos) section = line.substr(1, end - 1);
            continue;
        }
        // The first '=' or ':' splits the line, so "a:b=c" gives name "a" and value "b=c".
        const size_t split = line.find_first_of("=:");
        if (split == std::string::npos) continue;
        std::string value = line.substr(split + 1);
        // Starting at 1 means a ';' directly after the separator stays, while "x = 5 ; note" cuts
        // to "5".
        for (size_t i = 1; i < value.size(); ++i)
            if (value[i] == ';' && (value[i - 1] == ' ' || value[i - 1] == '\t')) {
                value.erase(i);
                break;
            }
        // The handler's return value is ignored, and its strings last only until this call
        // returns.
        handler(user, section.c_str(), trimmed(line.substr(0, split)).c_str(), trimmed(value).c_str());
    }
    return 0;
}
