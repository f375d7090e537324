// The art content tool: reads the palette and the text-art sources, draws the
// larger pictures, and writes the game's picture, font and palette files.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace art {

struct ArtError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// ---------------------------------------------------------------------------
// Palette: 256 named entries of 6-bit red, green, blue.
// ---------------------------------------------------------------------------

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

class Palette {
public:
    // Reads the palette source.  Lines:
    //   colour <index> <name> <r> <g> <b>
    //   ramp <first> <count> <name> <r g b> / <r g b> [/ <r g b> ...]
    // A ramp spreads its stops evenly over `count` entries named name0, name1, ...
    static Palette load(const std::string& path);

    uint8_t index(const std::string& name) const;  // throws for an unknown name
    bool has(const std::string& name) const { return names_.count(name) != 0; }
    // Entry `k` of ramp `name` (the entry named name<k>), clamped to the ramp.
    uint8_t ramp(const std::string& name, int k) const;
    int ramp_size(const std::string& name) const;
    const Rgb& rgb(uint8_t index) const { return entries_[index]; }
    std::vector<uint8_t> bytes() const;  // the 768-byte file layout

private:
    std::array<Rgb, 256> entries_{};
    std::map<std::string, uint8_t> names_;
    std::map<std::string, int> ramps_;  // ramp name -> count
};

// ---------------------------------------------------------------------------
// Images: a block of palette indices.
// ---------------------------------------------------------------------------

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    Image() = default;
    Image(int w, int h, uint8_t fill = 0) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
    uint8_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    uint8_t& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// ---------------------------------------------------------------------------
// Text art: images written one character per pixel, with a legend.
// ---------------------------------------------------------------------------

// One image of a text-art file as written: its characters, row by row.
struct ArtImage {
    std::string name;
    std::string shades;              // ramp named by "shades", for '@k' colours
    std::map<char, std::string> legend;  // per-image legend lines
    std::vector<std::string> rows;
};

class TextArt {
public:
    // File layout (a line starting with ';' is a comment, blank lines are skipped):
    //   size <width> <height>
    //   legend <char> <colour>          the file's legend
    //   variant <name> <char> <colour>  a replacement legend line for a variant
    //   image <name> [shades <ramp>]
    //   legend <char> <colour>          (optional, this image only)
    //   <height rows of width characters>
    // A colour is a palette name, "@k" (entry k of the image's shade ramp) or
    // "<ramp>*row" (the ramp entry of the pixel's row: text shaded top to bottom).
    static TextArt load(const std::string& path);

    int width() const { return width_; }
    int height() const { return height_; }
    bool has(const std::string& name) const;
    const ArtImage& raw(const std::string& name) const;
    // The image in palette indices, under the file's legend or a variant of it.
    Image render(const std::string& name, const Palette& pal, const std::string& variant = "") const;
    // The pixels of the image that are not the given background character.
    std::vector<std::vector<bool>> mask(const std::string& name, char background = '.') const;
    std::vector<std::string> names() const;

private:
    std::string path_;
    int width_ = 0;
    int height_ = 0;
    std::map<char, std::string> legend_;
    std::map<std::string, std::map<char, std::string>> variants_;
    std::vector<ArtImage> images_;
};

// ---------------------------------------------------------------------------
// Drawing.
// ---------------------------------------------------------------------------

// The tool's own lettering: the letter shapes of a text-art font (the 8 x 7
// letters of the game's fonts, or the small 6 x 5 capitals), drawn in any
// colour ramp.  The larger logo letters are blocks of logo.txt.
struct Lettering {
    const TextArt* font = nullptr;
    const Palette* pal = nullptr;

    static std::string glyph_name(char c);  // the text-art image name of a character
    int advance() const { return font->width(); }
    int text_width(const std::string& text) const { return int(text.size()) * advance(); }
    // Draws ink pixels only (the picture shows between the strokes), each row
    // in the entry of `ramp` for that row, with an optional drop shadow.
    void draw(Image& img, int x, int y, const std::string& text, const std::string& ramp,
              int shadow = -1) const;
    void draw_centred(Image& img, int centre_x, int y, const std::string& text,
                      const std::string& ramp, int shadow = -1) const;
    // The same in one colour.
    void draw(Image& img, int x, int y, const std::string& text, uint8_t ink, int shadow = -1) const;
};

void fill_rect(Image& img, int x0, int y0, int x1, int y1, uint8_t c);  // inclusive bounds
void hline(Image& img, int x0, int x1, int y, uint8_t c);
void vline(Image& img, int x, int y0, int y1, uint8_t c);
// A bevel `width` pixels deep around the rectangle x0..x1, y0..y1 (inclusive,
// the bevel lies inside it): `light` on the top and left, `dark` on the bottom
// and right.  Swap them for a sunken look.
void bevel(Image& img, int x0, int y0, int x1, int y1, uint8_t light, uint8_t dark, int width = 1);
// Copies `src` to (x, y); with `transparent` >= 0 that colour is skipped.
void blit(Image& dst, const Image& src, int x, int y, int transparent = -1);
// A vertical gradient over rows y0..y1 through the entries of `ramp`, with a
// 4 x 4 ordered dither between neighbouring entries.
void vertical_gradient(Image& img, int x0, int y0, int x1, int y1, const Palette& pal,
                       const std::string& ramp);

// ---------------------------------------------------------------------------
// The sources and the pictures drawn from them.
// ---------------------------------------------------------------------------

struct Sources {
    Palette pal;
    TextArt font8x7;    // letters, digits, blank, punctuation
    TextArt font6x5;    // small capitals for labels and hints
    TextArt digits;     // 16 x 11 level and lives digits
    TextArt tiles;      // the empty cell and the three tile sets
    TextArt pointer;    // the mouse pointer
    TextArt logo;       // block letters of the large titles

    static Sources load(const std::string& dir);
    Lettering lettering() const { return Lettering{&font8x7, &pal}; }
    Lettering small_lettering() const { return Lettering{&font6x5, &pal}; }
};

// Game-screen geometry the pictures are drawn to (where the game draws).
namespace geo {
constexpr int BOARD_X = 16, BOARD_Y = 16;     // play board, 7 x 10 cells of 16
constexpr int TARGET_X = 192, TARGET_Y = 16;  // target pattern
constexpr int CELL = 16, COLUMNS = 7, ROWS = 10;
constexpr int LEGEND_Y = 180;                 // legend tiles at x 16 + 32 * (n - 1)
constexpr int BAR_X = 152, BAR_Y = 33, BAR_W = 16, BAR_H = 78;
constexpr int SCORE_X = 144, SCORE_Y = 116;   // four 8 x 7 digits
constexpr int LIVES_X = 192, LEVEL_X = 240, BIG_DIGIT_Y = 186;  // two 16 x 11 digits each
constexpr int PANEL_X = 90, PANEL_Y = 50, PANEL_W = 134;
constexpr int WORD_Y = 100;                   // password word rows 100..106
constexpr int TEXT_X0 = 32, TEXT_Y0 = 87, TEXT_X1 = 287, TEXT_Y1 = 198;  // title text area
constexpr int HIGH_ROW_Y = 94, HIGH_ROW_STEP = 12, HIGH_NAME_X = 67, HIGH_SCORE_X = 242;
constexpr int WINDOW_X = 60, WINDOW_Y = 120, WINDOW_W = 180, WINDOW_H = 50;
constexpr int ENTRY_X = 70, ENTRY_Y = 148;    // name entry in the window, 20 glyphs
}  // namespace geo

// The files' contents (pictures without their palettes).
Image make_tile_sets(const Sources& s);        // 96 x 48: the three sets one under the other
Image make_tile(const Sources& s, int set, int value);
Image make_pointer(const Sources& s);
Image make_glyph_strip(const Sources& s, const TextArt& font, const std::string& glyphs,
                       int glyph_height, const std::string& variant = "");
Image make_game_screen(const Sources& s);
Image make_time_bar(const Sources& s);
Image make_retry_panel(const Sources& s);
Image make_pause_panel(const Sources& s);
Image make_password_panel(const Sources& s);
Image make_title_screen(const Sources& s);
Image make_high_screen(const Sources& s);
Image make_name_window(const Sources& s);

// The glyph orders of the game's fonts.
inline const std::string TEXT_GLYPHS = "abcdefghijklmnopqrstuvwxyz0123456789 ";
inline const std::string PASSWORD_GLYPHS = "abcdefghijklmnopqrstuvwxyz ";
inline const std::string DIGIT_GLYPHS = "0123456789";

// The logo block letters drawn large: each filled cell of a letter becomes a
// bevelled block `cell` pixels square, coloured from the ramp list by letter.
void draw_block_title(Image& img, const Sources& s, int x, int y, const std::string& text, int cell,
                      int gap, const std::vector<std::string>& ramps, int shadow);
int block_title_width(const Sources& s, const std::string& text, int cell, int gap);

// PNG output for looking at the pictures (6-bit palette scaled to 8 bits).
void write_png(const std::string& path, const Image& img, const Palette& pal, int scale);

// The desktop icons, pelorix-SIZE.png for sizes 32, 48, 64, 128 and 256.
void write_icons(const Sources& s, const std::string& dir);

}  // namespace art
