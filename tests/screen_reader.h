// Reads the screen the way a player sees it, for the whole-game checks.
//
// A check never compares the screen with a stored picture of it (that would
// only restate the code).  It asks what is shown at a place: which glyph of
// which font file, which tile of which tile set, which image of the data
// files, with every pixel compared to the data file itself, at the exact
// pixel where the game's layout puts it.  A glyph or tile drawn one pixel off,
// a row short, or from the wrong strip does not read.  Colours as the monitor
// shows them come from the machine's own rendering (black while the screen is
// off).
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/platform.h"

namespace screen_reader {

constexpr int W = SCREEN_WIDTH, H = SCREEN_HEIGHT;

// A data file of the build's game directory, as the game reads it.
inline std::vector<uint8_t> data_file(const std::string& name) {
    std::ifstream in(std::string(PELORIX_DATA_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An image stored row by row, or a strip of equal glyphs side by side.
struct Strip {
    std::vector<uint8_t> bytes;
    int width;    // of the whole strip
    int glyph_w;  // of one glyph (the whole width for an image)
    int glyph_h;
    const uint8_t* row(int glyph, int r) const { return bytes.data() + width * r + glyph_w * glyph; }
    int glyphs() const { return width / glyph_w; }
};

inline Strip level_digits() { return {data_file("lvfnt.fnt"), 160, 16, 11}; }
inline Strip score_digits() { return {data_file("gamefnt.fnt"), 80, 8, 7}; }
inline Strip title_font() { return {data_file("title.fnt"), 296, 8, 8}; }
inline Strip high_score_font() { return {data_file("highfnt.fnt"), 296, 8, 7}; }
inline Strip password_font() { return {data_file("passfnt.fnt"), 216, 8, 7}; }
inline Strip time_bar() { return {data_file("time.bob"), 16, 16, 78}; }
inline Strip retry_panel() { return {data_file("over.bob"), 134, 134, 82}; }
inline Strip pause_panel() { return {data_file("pause.bob"), 134, 134, 68}; }
inline Strip password_panel() { return {data_file("password.bob"), 134, 134, 82}; }
inline Strip high_score_window() { return {data_file("highwin.bob"), 180, 180, 50}; }
// Tile set k (0..2) of the tile file: six 16 x 16 tiles, tile n for value n.
inline Strip tile_set(int k) {
    std::vector<uint8_t> all = data_file("pattern.bob");
    return {std::vector<uint8_t>(all.begin() + 1536 * k, all.begin() + 1536 * (k + 1)), 96, 16, 16};
}
// The pixels of a full-screen picture (.raw; `palette` when it starts with one).
inline std::vector<uint8_t> picture(const std::string& name, bool palette) {
    std::vector<uint8_t> all = data_file(name);
    return {all.begin() + (palette ? 768 : 0), all.end()};
}

// Whether glyph `g` of `strip` shows with its top-left pixel at (x, y): its
// first `rows` rows (all when 0), every pixel opaque.
inline bool shows(const uint8_t* screen, const Strip& strip, int g, int x, int y, int rows = 0) {
    if (rows == 0) rows = strip.glyph_h;
    if (x < 0 || y < 0 || x + strip.glyph_w > W || y + rows > H) return false;
    for (int r = 0; r < rows; ++r)
        if (std::memcmp(screen + W * (y + r) + x, strip.row(g, r), static_cast<size_t>(strip.glyph_w)) != 0)
            return false;
    return true;
}

// The glyph shown at (x, y), -1 when none (the first when two look alike).
inline int glyph_at(const uint8_t* screen, const Strip& strip, int x, int y, int rows = 0) {
    for (int g = 0; g < strip.glyphs(); ++g)
        if (shows(screen, strip, g, x, y, rows)) return g;
    return -1;
}

// Digits drawn with a digit font (glyph d is digit d), `count` of them `step`
// pixels apart; an unreadable place reads as '?'.
inline std::string digits(const uint8_t* screen, const Strip& font, int x, int y, int count, int step) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        int g = glyph_at(screen, font, x + step * i, y);
        out += g < 0 ? '?' : static_cast<char>('0' + g);
    }
    return out;
}

// Text in a 37-glyph font (a..z, 0..9, blank), 8 pixels a character; an
// unreadable place reads as '?'.
inline std::string text(const uint8_t* screen, const Strip& font, int x, int y, int count, int rows = 0) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        int g = glyph_at(screen, font, x + 8 * i, y, rows);
        out += g < 0 ? '?' : g < 26 ? static_cast<char>('a' + g) : g < 36 ? static_cast<char>('0' + g - 26) : ' ';
    }
    return out;
}

// Text in the password font (a..z, then the blank as glyph 26).
inline std::string password_text(const uint8_t* screen, int x, int y, int count) {
    static const Strip font = password_font();
    std::string out;
    for (int i = 0; i < count; ++i) {
        int g = glyph_at(screen, font, x + 8 * i, y);
        out += g < 0 ? '?' : g < 26 ? static_cast<char>('a' + g) : ' ';
    }
    return out;
}

// The lines of the title's text area (x 80.., y 87..191) that read in the
// title font `font`, top to bottom: each up to the first place where no glyph
// shows, blanks trimmed.
inline std::vector<std::string> text_lines(const uint8_t* screen, const Strip& font) {
    std::vector<std::string> lines;
    for (int y = 87; y <= 191; ++y) {
        std::string line = text(screen, font, 80, y, 26);
        line = line.substr(0, line.find('?'));
        size_t a = line.find_first_not_of(' ');
        if (a == std::string::npos) continue;
        lines.push_back(line.substr(a, line.find_last_not_of(' ') - a + 1));
    }
    return lines;
}

// Place i (0..8) of the high-score table: the 20 characters of the name at
// x 67, and the four score digits at x 242, both at y 94 + 12 i.
inline std::string high_score_name(const uint8_t* screen, int place) {
    static const Strip font = high_score_font();
    return text(screen, font, 67, 94 + 12 * place, 20);
}
inline std::string high_score_digits(const uint8_t* screen, int place) {
    static const Strip font = high_score_font();
    return text(screen, font, 242, 94 + 12 * place, 4);
}

// The tile (0..5) of `set` shown at (x, y), -1 when none.
inline int tile_at(const uint8_t* screen, const Strip& set, int x, int y) { return glyph_at(screen, set, x, y); }

// Whether the rectangle x0..x1, y0..y1 (inclusive) of `screen` equals the same
// rectangle of `picture`.
inline bool same_area(const uint8_t* screen, const uint8_t* picture, int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
        if (std::memcmp(screen + W * y + x0, picture + W * y + x0, static_cast<size_t>(x1 - x0 + 1)) != 0)
            return false;
    return true;
}

// Whether every pixel of the rectangle holds colour `c`.
inline bool area_is(const uint8_t* screen, int c, int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (screen[W * y + x] != c) return false;
    return true;
}

// A panel image (134 wide) as the game draws it over `under` at (90, 50):
// a two-pixel unit that is 0 in the image lets the screen show through.
inline std::vector<uint8_t> with_panel(const std::vector<uint8_t>& under, const Strip& panel) {
    std::vector<uint8_t> out = under;
    for (int r = 0; r < panel.glyph_h; ++r)
        for (int u = 0; u < 67; ++u) {
            const uint8_t* unit = panel.row(0, r) + 2 * u;
            if (unit[0] == 0 && unit[1] == 0) continue;
            out[W * (50 + r) + 90 + 2 * u] = unit[0];
            out[W * (50 + r) + 91 + 2 * u] = unit[1];
        }
    return out;
}

// What the monitor shows now, 320 x 200 RGB.
inline std::vector<uint8_t> monitor() {
    std::vector<uint8_t> rgb(static_cast<size_t>(W * H * 3));
    machine::render_rgb(rgb.data());
    return rgb;
}

// What the monitor shows for `pixels` in the 6-bit `palette` (768 bytes).
inline std::vector<uint8_t> as_seen(const uint8_t* pixels, const uint8_t* palette) {
    std::vector<uint8_t> rgb(static_cast<size_t>(W * H * 3));
    for (int i = 0; i < W * H; ++i)
        for (int c = 0; c < 3; ++c) rgb[3 * i + c] = machine::dac_to_8bit(palette[3 * pixels[i] + c]);
    return rgb;
}

}  // namespace screen_reader
