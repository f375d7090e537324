// The processor's scaling of the picture: the source pixels' centres come
// out exact (what the window tests sample), and redoing only what changed
// leaves exactly the picture that a full redraw makes, inside the rectangle
// it reports.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <random>
#include <vector>

#include "platform/picture_scaler.h"

namespace {

using sdl_layout::Rect;
using sdl_layout::Size;

// Holds one scaled output as packed 32-bit pixels, row by row, so that at(x, y) reads index y * w
// + x. Every pixel starts as a marker value, so any pixel that the scaler never wrote can be told
// apart from a written one.
struct Output {
    int w, h;
    std::vector<uint32_t> pixels;
    Output(int width, int height) : w(width), h(height), pixels(static_cast<size_t>(width) * height, 0xDEADBEEF) {}
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * w + x]; }
};

// Makes 3 bytes (red, green, blue) per source pixel, each byte the low 8 bits of the next number
// from the seeded generator. A fixed seed gives the same picture on every run.
std::vector<uint8_t> random_picture(Size size, std::mt19937& random) {
    std::vector<uint8_t> rgb(static_cast<size_t>(size.w) * size.h * 3);
    for (uint8_t& byte : rgb) byte = static_cast<uint8_t>(random());
    return rgb;
}

// Gives the pixel the scaler should write for one source colour: each byte is moved to its
// channel's shift and the format's opaque bits are ORed in. With red at 16, green at 8 and blue at
// 0, the colour (1, 2, 3) packs to 0x010203.
uint32_t packed(const uint8_t* rgb, const PictureScaler::Format& f) {
    return static_cast<uint32_t>(rgb[0]) << f.red_shift | static_cast<uint32_t>(rgb[1]) << f.green_shift |
           static_cast<uint32_t>(rgb[2]) << f.blue_shift | f.opaque;
}

// The output is made larger than dest by dest.x on the left and right and by dest.y above and
// below, so a scaler that draws outside dest would write over the bars.
struct Layout {
    const char* what;
    Size source;
    Rect dest;  // in an output of dest.x * 2 + dest.w by dest.y * 2 + dest.h
    bool sharp_first;
};

// Every layout here takes the sharp path first. Its sizes are whole or near-whole enlargements of
// the 320 x 200 picture or of the 640 x 400 text page.
const Layout kSharpLayouts[] = {
    {"the default window, 960 x 720", {320, 200}, {0, 0, 960, 720}, true},
    {"640 x 480", {320, 200}, {0, 0, 640, 480}, true},
    {"a wide window: bars left and right", {320, 200}, {160, 0, 1280, 960}, true},
    {"full HD: 1440 x 1080 between bars", {320, 200}, {240, 0, 1440, 1080}, true},
    {"the text page at 1280 x 960", {640, 400}, {0, 0, 1280, 960}, true},
    {"integer mode, 2 x, bars all round", {320, 200}, {20, 30, 640, 480}, true},
};

TEST(PictureScaler, EverySourcePixelsCentreIsExact) {
    std::mt19937 random(7);
    // The second format swaps red and blue and sets the top byte. A channel sent to the wrong
    // place, or a missing opaque byte, then fails the comparison.
    const PictureScaler::Format formats[] = {{16, 8, 0, 0}, {0, 8, 16, 0xFF000000u}};
    for (const Layout& layout : kSharpLayouts) {
        for (const PictureScaler::Format& format : formats) {
            SCOPED_TRACE(layout.what);
            const std::vector<uint8_t> picture = random_picture(layout.source, random);
            Output out(2 * layout.dest.x + layout.dest.w, 2 * layout.dest.y + layout.dest.h);
            PictureScaler scaler;
            scaler.configure(layout.source, layout.dest, layout.sharp_first, format);
            scaler.draw(picture.data(), out.pixels.data(), out.w, true);
            int wrong = 0;
            for (int y = 0; y < layout.source.h; ++y) {
                for (int x = 0; x < layout.source.w; ++x) {
                    // The output pixel that covers the source pixel's centre.
                    const int ox = layout.dest.x + static_cast<int>(std::floor((x + 0.5) * layout.dest.w / layout.source.w));
                    const int oy = layout.dest.y + static_cast<int>(std::floor((y + 0.5) * layout.dest.h / layout.source.h));
                    const uint8_t* rgb = picture.data() + 3 * (static_cast<size_t>(y) * layout.source.w + x);
                    if (out.at(ox, oy) != packed(rgb, format)) ++wrong;
                }
            }
            // Mismatches are counted rather than each asserted, so a bad layout fails once and
            // does not flood the log with thousands of lines.
            EXPECT_EQ(wrong, 0);
            // Nothing outside the picture's rectangle is touched (the bars).
            if (layout.dest.x > 0 || layout.dest.y > 0) {
                // Only the two far corners are checked. Both lie in the bars whenever dest has a
                // margin.
                EXPECT_EQ(out.at(0, 0), 0xDEADBEEF);
                EXPECT_EQ(out.at(out.w - 1, out.h - 1), 0xDEADBEEF);
            }
        }
    }
}

// make_axis(source, sharp, dest) maps each output pixel n to a first and a second source pixel
// with a weight. The cases mix whole multiples (320 to 960), a sharp stage followed by a smooth
// stage (200 via 600 to 720), and shrinking after the sharp stage (400 via 800 to 720).
TEST(PictureScaler, AxesBlendNeighboursOnly) {
    struct AxisCase {
        int source, sharp, dest;
    };
    const AxisCase cases[] = {{320, 960, 960}, {200, 600, 720}, {200, 400, 480}, {200, 200, 300},
                              {320, 320, 1000}, {400, 800, 720}, {200, 1000, 1080}};
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " via " << c.sharp << " to " << c.dest);
        const PictureScaler::Axis axis = PictureScaler::make_axis(c.source, c.sharp, c.dest);
        // This is an assertion, because with a wrong size the loop below would index past the ends
        // of the vectors.
        ASSERT_EQ(axis.first.size(), static_cast<size_t>(c.dest));
        EXPECT_EQ(axis.first.front(), 0);
        EXPECT_EQ(axis.second.back(), c.source - 1);
        for (int n = 0; n < c.dest; ++n) {
            EXPECT_LE(axis.weight[n], 255);
            // A zero weight means that no second pixel is blended in, so second must equal first.
            // Otherwise second is the next pixel, so a blend never reaches further than one
            // neighbour.
            EXPECT_TRUE(axis.second[n] == axis.first[n] + (axis.weight[n] != 0)) << "at " << n;
            if (n > 0) {
                EXPECT_GE(axis.first[n], axis.first[n - 1]);
            }
        }
        // A whole multiple is a pure enlargement: no blends at all.
        if (c.sharp == c.dest) {
            // For 320 to 960, n = 5 gives 5 * 320 / 960 = 1. Each source pixel is therefore
            // repeated exactly three times.
            for (int n = 0; n < c.dest; ++n) EXPECT_EQ(axis.first[n], n * c.source / c.dest);
        }
    }
}

// A smooth axis: output pixel n's centre lies at source position
// (n + 0.5) * source / dest - 0.5; it blends the source pixels either side
// with the rounded share 256 * fraction of the second, and a share of 256
// is the second pixel alone.  Each colour of a blended pixel is the two
// colours' mean by those shares.  (320 to 321 and 200 to 201 have a share
// of 255 among them.)
TEST(PictureScaler, SmoothBlendsAreWeightedMeans) {
    for (const auto& [source, dest] : {std::pair{320, 321}, {200, 201}, {320, 1000}, {200, 750}}) {
        SCOPED_TRACE(testing::Message() << source << " to " << dest);
        // Giving the source size as the sharp size means there is no sharp stage: the axis is
        // smooth all the way. The scaler below is configured with sharp_first false to match.
        const PictureScaler::Axis axis = PictureScaler::make_axis(source, source, dest);
        std::vector<uint8_t> row(static_cast<size_t>(source) * 3);
        for (int x = 0; x < source; ++x) {
            // Neighbouring pixels always differ in red and green, so a wrong weight shows. Blue is
            // x cut to 8 bits, so for example x = 300 gives 44.
            const uint8_t v = x % 2 ? 100 : 255;
            row[3 * x] = v;
            row[3 * x + 1] = static_cast<uint8_t>(255 - v);
            row[3 * x + 2] = static_cast<uint8_t>(x);
        }
        Output out(dest, 1);
        PictureScaler scaler;
        scaler.configure({source, 1}, {0, 0, dest, 1}, false, {});
        scaler.draw(row.data(), out.pixels.data(), out.w, true);
        for (int n = 0; n < dest; ++n) {
            // In units of 1 / (2 dest) of a source pixel.
            const long position = static_cast<long>(2 * n + 1) * source - dest;
            long first = position >= 0 ? position / (2L * dest) : -1;
            // Adding dest, which is half of the unit 2 * dest, rounds the share to the nearest
            // integer instead of down.
            long share = ((position - first * 2L * dest) * 256 + dest) / (2L * dest);
            // If the share rounds up to 256, the position is so close to the next pixel that it
            // takes that pixel alone with a share of 0.
            if (share == 256) ++first, share = 0;
            long second = std::min<long>(first + 1, source - 1);
            first = std::clamp<long>(first, 0, source - 1);
            // At either edge, first and second are clamped onto the same pixel and the share drops
            // to 0. For 320 to 1000, n = 0 gives position -680, and so pixel 0 alone.
            if (first == second) share = 0;
            ASSERT_EQ(axis.first[n], first) << n;
            ASSERT_EQ(axis.weight[n], share) << n;
            if (share == 0) second = first;
            uint32_t want = 0;
            for (int c = 0; c < 3; ++c) {
                // With red 255 and 100 and a share of 77: (255 * 179 + 100 * 77) >> 8 = 53345 >> 8
                // = 208.
                const long mean = (row[3 * first + c] * (256 - share) + row[3 * second + c] * share) >> 8;
                // Red goes to bits 16-23 and blue to bits 0-7, as the empty format packs them.
                want |= static_cast<uint32_t>(mean) << (16 - 8 * c);
            }
            ASSERT_EQ(out.at(n, 0), want) << n;
        }
    }
}

// Blends of equal colours are that colour: a one-colour picture fills its
// whole rectangle with it, at every size and in every mode.
TEST(PictureScaler, OneColourStaysOneColour) {
    // Three sharp layouts and two smooth ones. The smooth ones use sizes that are not whole
    // multiples, so nearly every pixel is a blend.
    const Layout layouts[] = {kSharpLayouts[0], kSharpLayouts[1], kSharpLayouts[4],
                              {"smooth at 1000 x 750", {320, 200}, {0, 0, 1000, 750}, false},
                              {"smooth, the text page at 700 x 525", {640, 400}, {0, 0, 700, 525}, false}};
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        std::vector<uint8_t> picture(static_cast<size_t>(layout.source.w) * layout.source.h * 3);
        for (size_t i = 0; i < picture.size(); i += 3) {
            picture[i] = 255;
            picture[i + 1] = 128;
            picture[i + 2] = 1;
        }
        Output out(layout.dest.w, layout.dest.h);
        PictureScaler scaler;
        scaler.configure(layout.source, {0, 0, layout.dest.w, layout.dest.h}, layout.sharp_first, {});
        scaler.draw(picture.data(), out.pixels.data(), out.w, true);
        int wrong = 0;
        // 0xFF8001 is the colour (255, 128, 1) packed with the empty format: red high and no
        // opaque bits.
        for (uint32_t pixel : out.pixels) wrong += pixel != 0xFF8001u;
        EXPECT_EQ(wrong, 0);
    }
}

// The kinds of change the game makes, applied one after another to a
// picture; after each, the scaler redoes only what changed.
TEST(PictureScaler, RedoingTheChangeEqualsAFullRedraw) {
    std::mt19937 random(11);
    const Layout layouts[] = {
        kSharpLayouts[0], kSharpLayouts[1], kSharpLayouts[2], kSharpLayouts[5],
        {"smooth, 1000 x 750 between bars", {320, 200}, {12, 5, 1000, 750}, false},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        const Size size = layout.source;
        std::vector<uint8_t> picture = random_picture(size, random);
        // The output keeps the same margins as in the centre test, so the bars are inside the area
        // that the outside check below covers.
        const int ow = 2 * layout.dest.x + layout.dest.w, oh = 2 * layout.dest.y + layout.dest.h;
        Output kept(ow, oh);
        PictureScaler incremental;
        incremental.configure(size, layout.dest, layout.sharp_first, {});
        // The first draw is full (true). From then on, kept is the output that the incremental
        // scaler keeps updating in place.
        incremental.draw(picture.data(), kept.pixels.data(), ow, true);

        // Writes a 0xRRGGBB colour into the source picture at (x, y).
        auto set = [&](int x, int y, uint32_t colour) {
            uint8_t* p = picture.data() + 3 * (static_cast<size_t>(y) * size.w + x);
            p[0] = static_cast<uint8_t>(colour >> 16);
            p[1] = static_cast<uint8_t>(colour >> 8);
            p[2] = static_cast<uint8_t>(colour);
        };
        struct Change {
            const char* what;
            std::function<void()> make;
        };
        const std::vector<Change> changes = {
            {"one pixel in the middle", [&] { set(size.w / 2, size.h / 2, 0xFF00FF); }},
            {"the top-left pixel", [&] { set(0, 0, 0x123456); }},
            {"the bottom-right pixel", [&] { set(size.w - 1, size.h - 1, 0xABCDEF); }},
            {"a 16 x 16 cell", [&] {
                 for (int y = 32; y < 48; ++y)
                     for (int x = 48; x < 64; ++x) set(x, y, static_cast<uint32_t>(random()));
             }},
            {"one row of a bar", [&] {
                 for (int x = 152; x < 168; ++x) set(x, 60, 0);
             }},
            {"a text window scrolled up a row", [&] {
                 // Rows 87 to 197 take the row below them over 208 pixels from column 80. This
                 // moves a block up by one row, as a scrolling text window does.
                 for (int y = 87; y < 198; ++y)
                     std::memmove(picture.data() + 3 * (y * size.w + 80), picture.data() + 3 * ((y + 1) * size.w + 80),
                                  3 * 208);
             }},
            {"two far apart pixels", [&] {
                 set(3, 190, 0x00FF00);
                 set(size.w - 4, 2, 0x0000FF);
             }},
            {"the whole picture (a palette change)", [&] { picture = random_picture(size, random); }},
            {"nothing", [] {}},
        };
        for (const Change& change : changes) {
            SCOPED_TRACE(change.what);
            const std::vector<uint32_t> before = kept.pixels;
            change.make();
            // false asks for only what changed since the last draw. The returned rectangle must
            // hold every output pixel this draw altered.
            const Rect drawn = incremental.draw(picture.data(), kept.pixels.data(), ow, false);
            Output fresh(ow, oh);
            PictureScaler full;
            full.configure(size, layout.dest, layout.sharp_first, {});
            // A new scaler drawing the same picture in full is the reference the kept output must
            // equal.
            full.draw(picture.data(), fresh.pixels.data(), ow, true);
            int wrong = 0, outside = 0;
            for (int y = 0; y < oh; ++y)
                for (int x = 0; x < ow; ++x) {
                    const size_t i = static_cast<size_t>(y) * ow + x;
                    if (kept.pixels[i] != fresh.pixels[i]) ++wrong;
                    const bool in = x >= drawn.x && x < drawn.x + drawn.w && y >= drawn.y && y < drawn.y + drawn.h;
                    // A pixel outside the reported rectangle may not differ from the snapshot
                    // taken before the change.
                    if (!in && kept.pixels[i] != before[i]) ++outside;
                }
            EXPECT_EQ(wrong, 0);
            EXPECT_EQ(outside, 0) << "pixels changed outside the reported rectangle";
            if (std::string(change.what) == "nothing") {
                EXPECT_EQ(drawn.w, 0);
            }
            if (std::string(change.what) == "one pixel in the middle") {
                // Only the pixel's neighbourhood: a few output pixels across.
                EXPECT_LE(drawn.w, 2 * layout.dest.w / size.w + 2);
                EXPECT_LE(drawn.h, 2 * layout.dest.h / size.h + 2);
            }
        }
    }
}

}  // namespace
