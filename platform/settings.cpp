// settings.ini through inih (Debian's libinih): the library splits the
// lines, this file gives them meaning.
#include "platform/settings.h"

#include <fcntl.h>
#include <ini.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <sstream>

#include "platform/host_files.h"

namespace {

// Shared by inih's two callbacks through the one user pointer. next_line advances text and line,
// and on_setting reads line, which still names the line just handed out because inih calls the
// handler before it asks for the next line.
struct ParseState {
    PlatformOptions* options;
    const std::function<void(const std::string&)>* warn;
    const char* text;       // the reader's position in the text
    int line = 0;           // the line the reader handed out last
};

// Accepts only a whole decimal number inside [low, high], and on any failure `out` keeps its old
// value. With 320..kFar, "960" sets 960, while "300", "960px", "+960" and "" return false, because
// from_chars takes no plus sign and must stop at the string's end.
bool parse_int(const char* value, int low, int high, int& out) {
    const char* end = value + std::strlen(value);
    int parsed = 0;
    auto [ptr, ec] = std::from_chars(value, end, parsed);
    if (ec != std::errc() || ptr != end || parsed < low || parsed > high) return false;
    out = parsed;
    return true;
}

// Exact, case-sensitive words: "yes" and "1" give true, but "True" or "YES" match neither list and
// leave `out` untouched.
bool parse_bool(const char* value, bool& out) {
    for (const char* yes : {"true", "yes", "on", "1"})
        if (std::strcmp(value, yes) == 0) {
            out = true;
            return true;
        }
    for (const char* no : {"false", "no", "off", "0"})
        if (std::strcmp(value, no) == 0) {
            out = false;
            return true;
        }
    return false;
}

// One "name = value" of a section: true when it is a setting with a good value.
bool apply(PlatformOptions& o, const std::string& section, const std::string& name, const char* value) {
    // 1 << 20 is 1048576; a width under 320 or a height under 200 is refused, not clamped.
    constexpr int kFar = 1 << 20;
    if (section == "window") {
        if (name == "width") return parse_int(value, 320, kFar, o.window_width);
        if (name == "height") return parse_int(value, 200, kFar, o.window_height);
        // Either coordinate alone marks the window as placed, and the other keeps whatever value
        // `o` already held.
        if (name == "x" || name == "y") {
            if (!parse_int(value, -kFar, kFar, name == "x" ? o.window_x : o.window_y)) return false;
            o.window_placed = true;
            return true;
        }
        if (name == "fullscreen") return parse_bool(value, o.fullscreen);
        if (name == "scale") return scale_mode_from_name(value, o.scale);
    } else if (section == "sound") {
        if (name == "mute") return parse_bool(value, o.mute);
        if (name == "volume") return parse_int(value, 0, 100, o.volume);
    } else if (section == "game") {
        if (name == "pause_on_focus_loss") return parse_bool(value, o.pause_on_focus_loss);
    }
    return false;
}

// Every false from apply gets one warning, whether the name was unknown or the value bad, and that
// setting keeps its earlier value.
int on_setting(void* user, const char* section, const char* name, const char* value) {
    auto* state = static_cast<ParseState*>(user);
    if (!apply(*state->options, section, name, value))
        (*state->warn)("line " + std::to_string(state->line) + ": \"" + name + " = " + value + "\" in [" + section +
                       "] is not a setting this version knows; ignored");
    return 1;  // go on with the next line
}

// inih's line reader over a string; also counts the lines and names those
// inih would skip without telling (a line that is neither a section, a
// comment nor "name = value").
char* next_line(char* out, int size, void* user) {
    auto* state = static_cast<ParseState*>(user);
    if (*state->text == '\0') return nullptr;
    const char* end = std::strchr(state->text, '\n');
    size_t length = end ? static_cast<size_t>(end - state->text) + 1 : std::strlen(state->text);
    // At most size - 1 bytes fit in inih's buffer, which leaves room for the terminating zero, and
    // the newline is kept when it fits.
    size_t copied = std::min(length, static_cast<size_t>(size - 1));
    std::memcpy(out, state->text, copied);
    out[copied] = '\0';
    state->text += length;  // an overlong line is cut, not split in two
    ++state->line;
    std::string line(out);
    // A blank line passes without warning. Any other line that opens no section or comment and
    // holds neither '=' nor ':' is reported, trimmed at its end and quoted up to 80 characters:
    // "fullscreen" alone is reported here, "fullscreen =" is not.
    size_t first = line.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && line[first] != ';' && line[first] != '#' && line[first] != '[' &&
        line.find_first_of("=:") == std::string::npos) {
        line.erase(line.find_last_not_of(" \t\r\n") + 1);
        (*state->warn)("line " + std::to_string(state->line) + ": \"" + line.substr(first, 80) +
                       "\" is not a setting; ignored");
    }
    return out;
}

}  // namespace

// Volume moves in steps of 10 within 0..100, so 95 goes up to 100 and 5 goes down to 0; both
// directions also unmute.
void apply_port_key(bios_keys::PortKey key, bool& mute, int& volume, ScaleMode& scale) {
    switch (key) {
        case bios_keys::PortKey::MUTE: mute = !mute; break;
        case bios_keys::PortKey::VOLUME_DOWN: volume = std::max(0, volume - 10); mute = false; break;
        case bios_keys::PortKey::VOLUME_UP: volume = std::min(100, volume + 10); mute = false; break;
        case bios_keys::PortKey::NEXT_SCALE: {
            // Indexed by the current mode's enum value, so this order must follow the order of
            // ScaleMode's enumerators.
            const ScaleMode next[] = {ScaleMode::INTEGER, ScaleMode::SMOOTH, ScaleMode::SHARP};
            scale = next[static_cast<int>(scale)];
            break;
        }
        case bios_keys::PortKey::SCREENSHOT:
        case bios_keys::PortKey::NONE: break;
    }
}

const char* scale_mode_name(ScaleMode mode) {
    switch (mode) {
        case ScaleMode::INTEGER: return "integer";
        case ScaleMode::SMOOTH: return "smooth";
        case ScaleMode::SHARP: break;
    }
    return "sharp";
}

bool scale_mode_from_name(const std::string& name, ScaleMode& mode) {
    for (ScaleMode m : {ScaleMode::SHARP, ScaleMode::INTEGER, ScaleMode::SMOOTH})
        if (name == scale_mode_name(m)) {
            mode = m;
            return true;
        }
    return false;
}

void parse_settings(const std::string& text, PlatformOptions& options,
                    const std::function<void(const std::string&)>& warn) {
    ParseState state{&options, &warn, text.c_str()};
    ini_parse_stream(next_line, &state, on_setting, &state);
}

void read_settings_file(const std::string& path, PlatformOptions& options) {
    // Non-blocking and regular files only, as every file the game reads.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // A missing file means no settings, with no warning. Any other open failure is warned about,
    // and `options` stay as they were. O_NONBLOCK keeps open from waiting on a FIFO.
    if (fd < 0) {
        if (errno != ENOENT) i_warn(("cannot read " + path + ": " + std::strerror(errno)).c_str());
        return;
    }
    struct stat st {};
    std::string text;
    // One read of a regular file under 1 MiB. A short read keeps what arrived, and an error or an
    // empty file gives empty text, which parses to nothing.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size < (1 << 20)) {
        text.resize(static_cast<size_t>(st.st_size));
        ssize_t got = read(fd, text.data(), text.size());
        text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    } else {
        i_warn(("cannot read " + path + ": not a regular file of under 1 MiB").c_str());
    }
    close(fd);
    // Text from the first NUL byte on is dropped, because next_line reads the text as a C string
    // and would stop there anyway.
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    parse_settings(text, options, [&path](const std::string& what) { i_warn((path + " " + what).c_str()); });
}

// Writes each field in the layout that parse_settings reads back. x and y are written only when
// the window was placed, so a centred window stays centred on the next start.
std::string settings_text(const PlatformOptions& o) {
    std::ostringstream text;
    auto flag = [](bool value) { return value ? "true" : "false"; };
    text << "; Pelorix settings, written when the game ends.\n[window]\n"
         << "width = " << o.window_width << "\nheight = " << o.window_height << "\n";
    if (o.window_placed) text << "x = " << o.window_x << "\ny = " << o.window_y << "\n";
    text << "fullscreen = " << flag(o.fullscreen) << "\nscale = " << scale_mode_name(o.scale) << "\n"
         << "[sound]\nmute = " << flag(o.mute) << "\nvolume = " << o.volume << "\n"
         << "[game]\npause_on_focus_loss = " << flag(o.pause_on_focus_loss) << "\n";
    return text.str();
}

bool write_settings_file(const std::string& path, const PlatformOptions& options, std::string& error) {
    const std::string text = settings_text(options);
    return replace_host_file(path, text.data(), text.size(), error);
}
