// The art data files: sizes, determinism, and the places where the game draws
// over the pictures (tiles on the board, fonts drawn opaque, panel units, the
// time bar's slot).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "platform/text_font.h"

namespace fs = std::filesystem;

namespace {

struct FileSize {
    const char* name;
    size_t size;
};

constexpr std::array<FileSize, 16> kArtFiles = {{
    {"maus.bob", 132},       {"pattern.bob", 4608},  {"palette.col", 768},   {"lvfnt.fnt", 1760},
    {"gamefnt.fnt", 560},    {"over.bob", 10988},    {"pause.bob", 9112},    {"time.bob", 1248},
    {"passfnt.fnt", 1512},   {"password.bob", 10988}, {"screen.raw", 64000},  {"title.raw", 64768},
    {"title.fnt", 2368},     {"highfnt.fnt", 2072},  {"highwin.bob", 9000},  {"high.raw", 64768},
}};

std::vector<uint8_t> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A picture inside a file: width, height and the offset of its first pixel.
struct Picture {
    std::vector<uint8_t> bytes;
    int width = 0;
    int height = 0;
    size_t offset = 0;

    uint8_t at(int x, int y) const { return bytes.at(offset + size_t(y) * size_t(width) + size_t(x)); }
};

Picture load(const char* name, int width, int height, size_t offset = 0) {
    Picture p{read_file(fs::path(PELORIX_DATA_DIR) / name), width, height, offset};
    if (p.bytes.size() < offset + size_t(width) * size_t(height)) ADD_FAILURE() << name << " is too short";
    return p;
}

// A font strip: glyph g is columns g * w .. g * w + w - 1.
struct Font {
    Picture strip;
    int glyph_width;

    int glyphs() const { return strip.width / glyph_width; }
    uint8_t at(int glyph, int x, int y) const { return strip.at(glyph * glyph_width + x, y); }
    std::vector<uint8_t> glyph(int g) const {
        std::vector<uint8_t> out;
        for (int y = 0; y < strip.height; ++y)
            for (int x = 0; x < glyph_width; ++x) out.push_back(at(g, x, y));
        return out;
    }
};

// Whether every pixel of the rectangle (inclusive bounds) has colour c.
::testing::AssertionResult area_is(const Picture& p, int x0, int y0, int x1, int y1, uint8_t c) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (p.at(x, y) != c)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << int(p.at(x, y)) << ", expected " << int(c);
    return ::testing::AssertionSuccess();
}

// Relative brightness 0..63 of a palette entry.
double luminance(const std::vector<uint8_t>& palette, uint8_t index) {
    return 0.299 * palette[index * 3u] + 0.587 * palette[index * 3u + 1] + 0.114 * palette[index * 3u + 2];
}

// The glyph background of a font with a blank: the blank glyph, all one colour.
uint8_t blank_colour(const Font& f, int blank_glyph) {
    auto g = f.glyph(blank_glyph);
    EXPECT_TRUE(std::all_of(g.begin(), g.end(), [&](uint8_t c) { return c == g[0]; }))
        << "the blank glyph is not one colour";
    return g[0];
}

// The glyph background of a digit font: its spacing column (the last column of
// every glyph), which must be one colour in all glyphs.
uint8_t spacing_colour(const Font& f) {
    uint8_t c = f.at(0, f.glyph_width - 1, 0);
    for (int g = 0; g < f.glyphs(); ++g)
        for (int y = 0; y < f.strip.height; ++y) EXPECT_EQ(f.at(g, f.glyph_width - 1, y), c) << "glyph " << g;
    return c;
}

}  // namespace

TEST(ArtFiles, EveryFileHasItsSize) {
    for (const auto& f : kArtFiles) {
        fs::path path = fs::path(PELORIX_DATA_DIR) / f.name;
        ASSERT_TRUE(fs::exists(path)) << path;
        EXPECT_EQ(fs::file_size(path), f.size) << f.name;
    }
}

// Two runs of the tool from the same sources give the same bytes, and the
// same bytes as the build's data folder.
TEST(ArtTool, SameSourcesGiveSameBytes) {
    fs::path base = fs::temp_directory_path() / ("pelorix_art_test_" + std::to_string(::getpid()));
    std::vector<fs::path> runs = {base / "a", base / "b"};
    for (const auto& dir : runs) {
        fs::create_directories(dir);
        std::string command = std::string("\"") + PELORIX_ART_TOOL + "\" \"" + PELORIX_ART_SOURCES + "\" \"" +
                              dir.string() + "\"";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    for (const auto& f : kArtFiles) {
        auto a = read_file(runs[0] / f.name);
        EXPECT_EQ(a.size(), f.size) << f.name;
        EXPECT_TRUE(a == read_file(runs[1] / f.name)) << f.name << " differs between two runs";
        EXPECT_TRUE(a == read_file(fs::path(PELORIX_DATA_DIR) / f.name)) << f.name << " differs from the data folder";
    }
    fs::remove_all(base);
}

TEST(ArtFiles, PalettesAreSixBitWithBlackColourZero) {
    for (auto [name, offset] : {std::pair<const char*, size_t>{"palette.col", 0}, {"title.raw", 0}, {"high.raw", 0}}) {
        auto bytes = read_file(fs::path(PELORIX_DATA_DIR) / name);
        ASSERT_GE(bytes.size(), offset + 768) << name;
        for (size_t i = 0; i < 768; ++i) ASSERT_LE(bytes[offset + i], 63) << name << " byte " << i;
        EXPECT_EQ(bytes[0] | bytes[1] | bytes[2], 0) << name << ": colour 0 is not black";
    }
}

// Tile 0 is the empty cell in every set and the look of the empty board;
// tiles 1..5 differ from each other even without their colours.
TEST(ArtFiles, TilesShareTheEmptyCellAndDifferInShape) {
    Picture tiles = load("pattern.bob", 96, 48);
    Picture screen = load("screen.raw", 320, 200);
    auto palette = read_file(fs::path(PELORIX_DATA_DIR) / "palette.col");
    ASSERT_EQ(palette.size(), 768u);
    auto tile = [&](int set, int v) {
        std::vector<uint8_t> out;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) out.push_back(tiles.at(16 * v + x, 16 * set + y));
        return out;
    };
    for (int set = 1; set < 3; ++set) EXPECT_TRUE(tile(set, 0) == tile(0, 0)) << "tile 0 of set " << set;

    // The board on the game screen: every cell is tile 0.
    auto empty = tile(0, 0);
    for (int r = 0; r < 10; ++r)
        for (int col = 0; col < 7; ++col)
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    ASSERT_EQ(screen.at(16 + 16 * col + x, 16 + 16 * r + y), empty[size_t(y * 16 + x)])
                        << "board cell (" << col << ", " << r << ")";

    for (int set = 0; set < 3; ++set) {
        // The shape of a tile in greyscale: which pixels are brighter than the
        // tile's own mean brightness.
        std::vector<std::vector<bool>> shapes;
        for (int v = 0; v <= 5; ++v) {
            auto t = tile(set, v);
            double mean = 0;
            for (uint8_t c : t) mean += luminance(palette, c) / 256.0;
            std::vector<bool> shape;
            for (uint8_t c : t) shape.push_back(luminance(palette, c) > mean);
            shapes.push_back(shape);
        }
        for (int a = 0; a <= 5; ++a)
            for (int b = a + 1; b <= 5; ++b)
                EXPECT_NE(shapes[size_t(a)], shapes[size_t(b)])
                    << "set " << set << ": tiles " << a << " and " << b << " differ only in colour";
    }
}

// CIELAB (D65) of a mean colour given in linear light, 0..1.
struct Lab {
    double L, a, b;
    double hue() const { return std::fmod(std::atan2(b, a) * 180.0 / std::numbers::pi + 360.0, 360.0); }
};

double delta_e(const Lab& x, const Lab& y) { return std::hypot(x.L - y.L, x.a - y.a, x.b - y.b); }

Lab lab_of_linear(double r, double g, double b) {
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// How a tile looks from a step away: the mean colour of its piece (the pixels
// in colours the empty cell does not use; for tile 0 the whole empty cell).
Lab tile_colour(const Picture& tiles, const std::vector<uint8_t>& palette, int set, int value) {
    std::vector<bool> empty_colours(256, false);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) empty_colours[tiles.at(x, 16 * set + y)] = true;
    auto linear = [](uint8_t v) {
        const double c = v / 63.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    double sum[3] = {0, 0, 0};
    int n = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const uint8_t c = tiles.at(16 * value + x, 16 * set + y);
            if (value != 0 && empty_colours[c]) continue;
            for (int k = 0; k < 3; ++k) sum[k] += linear(palette[c * 3u + size_t(k)]);
            ++n;
        }
    return lab_of_linear(sum[0] / n, sum[1] / n, sum[2] / n);
}

// The values keep one hue in every set (the shapes and pips tell the sets
// apart), stand apart from each other and from the empty board by a clear
// colour difference, and the 5 is not the darkest tile.
TEST(ArtFiles, TileColoursMeanTheSameValueInEverySet) {
    Picture tiles = load("pattern.bob", 96, 48);
    auto palette = read_file(fs::path(PELORIX_DATA_DIR) / "palette.col");
    ASSERT_EQ(palette.size(), 768u);
    constexpr double LEAST_DIFFERENCE = 40;  // CIE76 delta E
    constexpr double HUE_SPREAD = 30;        // degrees, between the sets
    Lab colour[3][6];
    for (int set = 0; set < 3; ++set)
        for (int v = 0; v <= 5; ++v) colour[set][v] = tile_colour(tiles, palette, set, v);
    auto hue_gap = [](double x, double y) {
        const double d = std::fabs(x - y);
        return std::min(d, 360 - d);
    };
    for (int set = 0; set < 3; ++set) {
        for (int v = 0; v <= 5; ++v)
            for (int w = v + 1; w <= 5; ++w)
                EXPECT_GE(delta_e(colour[set][v], colour[set][w]), LEAST_DIFFERENCE)
                    << "set " << set << ": values " << v << " and " << w << (v == 0 ? " (the empty board)" : "");
        double darkest = 100;
        for (int v = 1; v <= 4; ++v) darkest = std::min(darkest, colour[set][v].L);
        EXPECT_GT(colour[set][5].L, darkest) << "set " << set << ": the 5 is the darkest tile";
        for (int v = 1; v <= 5; ++v) {
            EXPECT_LE(hue_gap(colour[set][v].hue(), colour[0][v].hue()), HUE_SPREAD)
                << "value " << v << " changes its hue in set " << set;
            for (int w = 1; w <= 5; ++w) {
                if (w == v) continue;
                EXPECT_LT(hue_gap(colour[set][v].hue(), colour[0][v].hue()),
                          hue_gap(colour[set][v].hue(), colour[0][w].hue()))
                    << "value " << v << " of set " << set << " looks like value " << w << " of set 0";
            }
        }
    }
}

// The framed text boxes of the title and the high-score table close with a
// bottom edge on the picture's last row, below everything the game writes.
TEST(ArtFiles, TextBoxesCloseOnTheLastRow) {
    Picture title = load("title.raw", 320, 200, 768);
    Picture table = load("high.raw", 320, 200, 768);
    for (auto [picture, x0, x1, what] : {std::tuple{&title, 29, 290, "title"}, std::tuple{&table, 34, 285, "table"}}) {
        const uint8_t edge = picture->at(x0, 199);
        EXPECT_NE(edge, 0) << what;
        for (int x = x0 + 1; x <= x1 - 1; ++x)
            ASSERT_NE(picture->at(x, 199), 0) << what << ": no bottom edge at x " << x;
    }
    // The title's text (cleared and written by the game on rows 87..198)
    // stays inside the frame: its sides run down to the last row.
    for (int y = 87; y <= 199; ++y) {
        EXPECT_NE(title.at(31, y), 0) << "left side, row " << y;
        EXPECT_NE(title.at(288, y), 0) << "right side, row " << y;
    }
}

// Every font is drawn opaque: where the game draws one, the picture under it
// has the font's glyph background, so the text shows no box.
TEST(ArtFiles, FontBackgroundsMatchThePicturesUnderThem) {
    Font title{load("title.fnt", 296, 8), 8}, high{load("highfnt.fnt", 296, 7), 8};
    Font pass{load("passfnt.fnt", 216, 7), 8}, score{load("gamefnt.fnt", 80, 7), 8};
    Font big{load("lvfnt.fnt", 160, 11), 16};

    // Title font: the text area is cleared to 0 by the game, and the eighth
    // row stays blank so that the scroll leaves the gap between lines clear.
    uint8_t title_bg = blank_colour(title, 36);
    EXPECT_EQ(title_bg, 0);
    for (int g = 0; g < 37; ++g)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(title.at(g, x, 7), title_bg) << "title glyph " << g << " row 7";
    Picture title_raw = load("title.raw", 320, 200, 768);
    EXPECT_TRUE(area_is(title_raw, 32, 87, 287, 198, 0)) << "title text area";

    // Score, lives and level on the game screen.
    Picture screen = load("screen.raw", 320, 200);
    EXPECT_TRUE(area_is(screen, 144, 116, 175, 122, spacing_colour(score))) << "score";
    uint8_t big_bg = spacing_colour(big);
    EXPECT_TRUE(area_is(screen, 192, 186, 223, 196, big_bg)) << "lives";
    EXPECT_TRUE(area_is(screen, 240, 186, 271, 196, big_bg)) << "level";

    // The password word, up to 13 letters centred on x 160, rows 100..106
    // (panel at (90, 50)).  Its background must also be drawn: a panel unit
    // of two 0 pixels lets the screen show through.
    Picture notice = load("password.bob", 134, 82);
    uint8_t pass_bg = blank_colour(pass, 26);
    EXPECT_TRUE(area_is(notice, 108 - 90, 100 - 50, 211 - 90, 106 - 50, pass_bg)) << "password word";
    EXPECT_NE(pass_bg, 0) << "the password word box would be see-through";

    // High-score rows (names from x 67, scores x 242..273) and the entry line
    // of the name window (x 70.., rows 148..154; window at (60, 120)).
    uint8_t high_bg = blank_colour(high, 36);
    Picture table = load("high.raw", 320, 200, 768);
    for (int i = 0; i < 9; ++i) {
        int y = 94 + 12 * i;
        EXPECT_TRUE(area_is(table, 67, y, 67 + 8 * 20 - 1, y + 6, high_bg)) << "name of place " << i + 1;
        EXPECT_TRUE(area_is(table, 242, y, 273, y + 6, high_bg)) << "score of place " << i + 1;
    }
    Picture window = load("highwin.bob", 180, 50);
    EXPECT_TRUE(area_is(window, 70 - 60, 148 - 120, 70 - 60 + 8 * 20 - 1, 154 - 120, high_bg)) << "entry line";
}

TEST(ArtFiles, GlyphsOfEachFontAreDistinct) {
    for (auto [font, count] : {std::pair<Font, int>{Font{load("title.fnt", 296, 8), 8}, 37},
                               {Font{load("highfnt.fnt", 296, 7), 8}, 37},
                               {Font{load("passfnt.fnt", 216, 7), 8}, 27},
                               {Font{load("gamefnt.fnt", 80, 7), 8}, 10},
                               {Font{load("lvfnt.fnt", 160, 11), 16}, 10}}) {
        for (int g = 0; g < count; ++g)
            for (int h = g + 1; h < count; ++h)
                EXPECT_NE(font.glyph(g), font.glyph(h)) << "glyphs " << g << " and " << h << " look the same";
    }
}

// The retry panel's answer boxes (pointer hot spot x 111..146 and 170..206,
// y 99..112) lie on drawn units of the panel, drawn at (90, 50).
TEST(ArtFiles, RetryButtonsCoverTheAnswerBoxes) {
    Picture panel = load("over.bob", 134, 82);
    for (auto [x0, x1] : {std::pair{111, 146}, std::pair{170, 206}})
        for (int y = 99; y <= 112; ++y)
            for (int x = x0; x <= x1; ++x) {
                int px = x - 90, unit = px / 2;
                EXPECT_TRUE(panel.at(2 * unit, y - 50) != 0 || panel.at(2 * unit + 1, y - 50) != 0)
                    << "(" << x << ", " << y << ") is see-through";
            }
}

// The pointer's tip is its top-left pixel, and it has dark and light pixels so
// that it shows on dark and on light backgrounds.
TEST(ArtFiles, PointerHasItsTipTopLeftAndShowsOnAnyBackground) {
    Picture pointer = load("maus.bob", 12, 11);
    auto palette = read_file(fs::path(PELORIX_DATA_DIR) / "palette.col");
    ASSERT_EQ(palette.size(), 768u);
    EXPECT_NE(pointer.at(0, 0), 0);
    double darkest = 63, lightest = 0;
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 12; ++x)
            if (pointer.at(x, y) != 0) {
                darkest = std::min(darkest, luminance(palette, pointer.at(x, y)));
                lightest = std::max(lightest, luminance(palette, pointer.at(x, y)));
            }
    EXPECT_LT(darkest, 16);
    EXPECT_GT(lightest, 48);
}

// The time bar's slot is colour 0, as erased bar rows are.
TEST(ArtFiles, TimeBarSlotIsColourZero) {
    EXPECT_TRUE(area_is(load("screen.raw", 320, 200), 152, 33, 167, 110, 0));
    // The full bar fills its slot from top to bottom.
    Picture bar = load("time.bob", 16, 78);
    for (int y : {0, 77}) {
        bool lit = false;
        for (int x = 0; x < 16; ++x) lit = lit || bar.at(x, y) != 0;
        EXPECT_TRUE(lit) << "bar row " << y << " is empty";
    }
}

// The console font: every printable character but the blank has pixels and
// its own shape; anything outside 32..126 is blank.
TEST(ConsoleFont, PrintableCharactersAreDistinctAndOthersBlank) {
    std::map<std::array<uint8_t, 16>, int> seen;
    for (int c = 32; c <= 126; ++c) {
        std::array<uint8_t, 16> rows{};
        for (int r = 0; r < 16; ++r) rows[size_t(r)] = text_font_row(static_cast<unsigned char>(c), r);
        bool lit = std::any_of(rows.begin(), rows.end(), [](uint8_t b) { return b != 0; });
        EXPECT_EQ(lit, c != ' ') << "character " << c;
        auto [it, fresh] = seen.emplace(rows, c);
        EXPECT_TRUE(fresh) << "characters " << it->second << " and " << c << " look the same";
    }
    for (int c : {0, 31, 127, 200, 255})
        for (int r = 0; r < 16; ++r) EXPECT_EQ(text_font_row(static_cast<unsigned char>(c), r), 0) << c;
}
