// The level tool's pictures.  See pictures.h.
#include "content/levels/pictures.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

namespace levels {

namespace {

struct Rgb8 {
    uint8_t r, g, b;
};

struct Canvas {
    int width, height;
    std::vector<Rgb8> pixels;
    // Multiplying in size_t keeps a large width times height from overflowing int.
    Canvas(int w, int h, Rgb8 background) : width(w), height(h), pixels(size_t(w) * size_t(h), background) {}
    // Points off the canvas are dropped silently, so the shapes below may run past the edges.
    void put(int x, int y, Rgb8 c) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[size_t(y) * size_t(width) + size_t(x)] = c;
    }
    // Both corners are inclusive, so x0 == x1 draws a one-pixel line. If x1 < x0 or y1 < y0,
    // nothing is drawn.
    void rect(int x0, int y0, int x1, int y1, Rgb8 c) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) put(x, y, c);
    }
};

// Digits and a few signs, 3 x 5 pixels, for the chart's labels.
void draw_text(Canvas& canvas, int x, int y, const std::string& text, Rgb8 c, int scale) {
    static const char* const glyphs[] = {
        "111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
        "111100111001111", "111100111101111", "111001001001001", "111101111101111", "111101111001111",
    };
    // Reads each glyph row by row, three characters to a row. Each '1' fills a scale x scale
    // block.
    for (char ch : text) {
        const char* g = nullptr;
        if (ch >= '0' && ch <= '9') g = glyphs[ch - '0'];
        if (ch == '.') g = "000000000000010";
        if (g)
            for (int r = 0; r < 5; ++r)
                for (int col = 0; col < 3; ++col)
                    if (g[r * 3 + col] == '1') canvas.rect(x + col * scale, y + r * scale, x + col * scale + scale - 1,
                                                           y + r * scale + scale - 1, c);
        // Every character advances by three columns plus a one-column gap, even one without a
        // glyph, which leaves a blank. At scale 2 that is 8 pixels.
        x += 4 * scale;
    }
}

// Writes the canvas as an 8-bit RGB PNG and returns false if the file cannot be opened or libpng
// fails. The FILE is closed by its unique_ptr on every return.
bool write_png(const std::string& path, const Canvas& canvas) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    // A libpng error jumps back here, so this must be set before any call that can fail.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, png_uint_32(canvas.width), png_uint_32(canvas.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < canvas.height; ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(&canvas.pixels[size_t(y) * size_t(canvas.width)]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Flushing reports whether the buffered bytes actually reached the file.
    return std::fflush(file.get()) == 0;
}

}  // namespace

// Draws the chart on a 964 x 416 canvas, since BOTTOM is 16 + 360 = 376. y_of clamps shares above
// 1.2 to the top row, so share 1.0 lands at y 76 and share 0 at y 376.
bool write_player_chart(const std::string& path, const std::vector<PlayerFigures>& figures) {
    // Level i at x = LEFT + STEP * i; share s at y = BOTTOM - s * UNIT.
    constexpr int LEFT = 48, STEP = 9, TOP = 16, UNIT = 300, BOTTOM = TOP + 12 * UNIT / 10;
    constexpr double TOP_SHARE = 1.2;
    const Rgb8 paper{250, 250, 246}, grid{222, 222, 214}, band{226, 240, 226}, ink{40, 40, 48};
    const Rgb8 first{214, 96, 24}, practiced{40, 110, 200}, block{120, 30, 20};
    Canvas canvas(LEFT + STEP * 100 + 16, BOTTOM + 40, paper);
    auto y_of = [&](double share) {
        return BOTTOM - static_cast<int>(std::lround(std::min(share, TOP_SHARE) * UNIT));
    };
    // The band runs from y_of(0.95) = 91 down to y_of(0.45) = 241 and is painted first, so the
    // grid lines cross over it.
    canvas.rect(LEFT, y_of(0.95), LEFT + STEP * 100, y_of(0.45), band);
    // Draws a horizontal line every tenth up to 1.2, with the 1.0 line in ink to mark the real
    // limit. Only even tenths get a label, so tenth 12 prints "1.2". The label sits 5 pixels up to
    // centre its 10-pixel-high digits on the line.
    for (int tenth = 0; tenth <= 12; ++tenth) {
        const int y = y_of(tenth / 10.0);
        canvas.rect(LEFT, y, LEFT + STEP * 100, y, tenth == 10 ? ink : grid);
        if (tenth % 2 == 0) {
            char label[8];
            std::snprintf(label, sizeof label, "%d.%d", tenth / 10, tenth % 10);
            draw_text(canvas, 8, y - 5, label, ink, 2);
        }
    }
    for (int level = 0; level <= 100; level += 10) {
        const int x = LEFT + STEP * level;
        canvas.rect(x, TOP, x, BOTTOM, grid);
        // Level 100 gets a grid line but no label, so the last label is "90".
        if (level < 100) draw_text(canvas, x + 2, BOTTOM + 8, std::to_string(level), ink, 2);
    }
    canvas.rect(LEFT, BOTTOM, LEFT + STEP * 100, BOTTOM, ink);
    canvas.rect(LEFT, TOP, LEFT, BOTTOM, ink);
    // Groups levels into blocks of ten by index / 10. Each block with any levels gets a
    // 3-pixel-thick bar at the median first-time share, inset one pixel from the block's grid
    // lines.
    for (int b = 0; b < 10; ++b) {
        std::vector<double> shares;
        for (const PlayerFigures& f : figures)
            if (f.index / 10 == b) shares.push_back(f.first_share());
        if (shares.empty()) continue;
        const int y = y_of(median(shares));
        canvas.rect(LEFT + STEP * 10 * b + 1, y - 1, LEFT + STEP * (10 * b + 10) - 1, y + 1, block);
    }
    for (const PlayerFigures& f : figures) {
        // Centres each level in its 9-pixel column, so index 7 gives x = 48 + 63 + 4 = 115.
        const int x = LEFT + STEP * f.index + STEP / 2;
        const int yp = y_of(f.practiced_share()), yf = y_of(f.first_share());
        canvas.rect(x - 2, yp - 2, x + 2, yp + 2, practiced);
        // The first-time square is drawn after the practiced one, so it covers it where the two
        // overlap.
        canvas.rect(x - 2, yf - 2, x + 2, yf + 2, first);
    }
    return write_png(path, canvas);
}


bool write_contact_sheet(const std::string& path, const std::vector<Level>& set, const std::string& data_dir,
                         std::string& error) {
    // A missing or short file leaves too few bytes and sets `error`. A longer file is accepted and
    // only its start is used.
    auto read = [&](const std::string& name, size_t size, std::vector<uint8_t>& bytes) {
        std::ifstream in(data_dir + "/" + name, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (bytes.size() >= size) return true;
        error = data_dir + "/" + name + ": cannot read " + std::to_string(size) + " bytes";
        return false;
    };
    // Three tile sets of 96 x 16, tile v at columns 16 v..16 v + 15; 256
    // palette entries of 6-bit red, green, blue.
    std::vector<uint8_t> tiles, palette;
    // The tile file must hold three sets of 96 x 16 = 1536 bytes, and the palette 256 x 3 bytes.
    if (!read("pattern.bob", 3 * 96 * 16, tiles) || !read("palette.col", 768, palette)) return false;
    auto colour = [&](uint8_t index) {
        // Scales a 6-bit value to 8 bits with rounding: 63 gives 255 and 32 gives (8160 + 31) / 63
        // = 130.
        auto eight = [](uint8_t v) { return static_cast<uint8_t>((v * 255 + 31) / 63); };
        return Rgb8{eight(palette[index * 3u]), eight(palette[index * 3u + 1]), eight(palette[index * 3u + 2])};
    };
    // Each target 56 x 80 (a tile drawn from every other pixel), with a gap
    // of 12 around it and its index under it.
    constexpr int HALF = 8, W = COLUMNS * HALF, H = ROWS * HALF, GAP = 12, LABEL = 14;
    constexpr int PER_ROW = 10;
    // Rounds the row count up, so 101 levels need 11 rows. With no levels the canvas is only GAP
    // pixels tall.
    const int rows = (static_cast<int>(set.size()) + PER_ROW - 1) / PER_ROW;
    const Rgb8 paper{24, 24, 40}, ink{220, 220, 230};
    Canvas canvas(PER_ROW * (W + GAP) + GAP, rows * (H + GAP + LABEL) + GAP, paper);
    for (size_t i = 0; i < set.size(); ++i) {
        const Level& level = set[i];
        const int x0 = GAP + static_cast<int>(i % PER_ROW) * (W + GAP);
        const int y0 = GAP + static_cast<int>(i / PER_ROW) * (H + GAP + LABEL);
        const size_t tile_set = static_cast<size_t>(level.index % 3);
        for (int cell = 0; cell < CELLS; ++cell)
            for (int y = 0; y < HALF; ++y)
                for (int x = 0; x < HALF; ++x) {
                    // Each tile set is 1536 bytes and each pixel row is 96 bytes. Reading row 2y
                    // and column 2x halves the tile. For example, set 1, tile 2, y 3, x 1 gives
                    // 1536 + 576 + 32 + 2 = 2146.
                    const size_t at = 1536 * tile_set + 96 * size_t(2 * y) + 16 * size_t(level.target[cell]) +
                                      size_t(2 * x);
                    canvas.put(x0 + column_of(cell) * HALF + x, y0 + row_of(cell) * HALF + y, colour(tiles[at]));
                }
        draw_text(canvas, x0, y0 + H + 3, std::to_string(level.index), ink, 2);
    }
    // Read failures have already set `error`, so only the write failure needs a message here.
    if (!write_png(path, canvas)) {
        error = path + ": cannot write";
        return false;
    }
    return true;
}

}  // namespace levels
