// Where the picture goes in the window, and the pointer mapping both ways.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/sdl_layout.h"

namespace {

using sdl_layout::Rect;
using sdl_layout::Size;

// Worked cases: in 1200x720 the height limits the picture, 720 * 4 / 3 = 960 wide, centred at
// (1200 - 960) / 2 = 120. In 1280x1024 the width limits it, 960 high, at y = 32. In 1000x700 the
// width is 933 and x is 33. A zero window gives an empty rectangle.
TEST(SdlLayout, PictureIsTheLargestCentred4To3Rectangle) {
    const struct {
        Size out;
        Rect rect;
    } cases[] = {
        {{960, 720}, {0, 0, 960, 720}},    {{1200, 720}, {120, 0, 960, 720}},
        {{1280, 1024}, {0, 32, 1280, 960}}, {{1000, 700}, {33, 0, 933, 700}},
        {{1920, 1200}, {160, 0, 1600, 1200}}, {{321, 241}, {0, 0, 321, 241}},
        {{0, 0}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        Rect r = sdl_layout::picture_rect(c.out);
        EXPECT_EQ(r.x, c.rect.x) << c.out.w << "x" << c.out.h;
        EXPECT_EQ(r.y, c.rect.y) << c.out.w << "x" << c.out.h;
        EXPECT_EQ(r.w, c.rect.w) << c.out.w << "x" << c.out.h;
        EXPECT_EQ(r.h, c.rect.h) << c.out.w << "x" << c.out.h;
    }
}

// Each axis gets the largest whole factor that fits, but never less than 1: 2880 / 320 = 9 and
// 2160 / 200 = 10 give 2880x2000, and 300 / 320 gives 1, so the 320x200 source is kept.
TEST(SdlLayout, SharpStepUsesWholeFactorsPerAxis) {
    const struct {
        Size source;
        Rect dest;
        Size sharp;
    } cases[] = {
        {{320, 200}, {0, 0, 960, 720}, {960, 600}},    // 3 x 3, then 1.2 taller
        {{320, 200}, {0, 0, 1280, 960}, {1280, 800}},  // 4 x 4
        {{320, 200}, {0, 0, 2880, 2160}, {2880, 2000}}, // 9 x 10
        {{320, 200}, {0, 0, 300, 225}, {320, 200}},    // smaller than the picture: no enlargement
        {{640, 400}, {0, 0, 960, 720}, {640, 400}},    // the text page
    };
    for (const auto& c : cases) {
        Size s = sdl_layout::sharp_size(c.source, c.dest);
        EXPECT_EQ(s.w, c.sharp.w);
        EXPECT_EQ(s.h, c.sharp.h);
    }
}

TEST(SdlLayout, PixelCentresMapBackToTheirPixelAndBarsLieOutside) {
    // The sizes include some whose picture is not a whole multiple of 320x200, such as 1000x700
    // with a 933 wide picture, and 333x250.
    for (Size out : {Size{960, 720}, Size{1000, 700}, Size{1280, 1024}, Size{333, 250}, Size{2560, 1440}}) {
        Rect r = sdl_layout::picture_rect(out);
        for (int x = 0; x < 320; ++x) {
            double centre = sdl_layout::source_centre(x, r.x, r.w, 320);
            // The output pixel that holds a source pixel's centre must map back, through that
            // pixel's own centre, to the same source pixel, so no source pixel is lost at any of
            // these sizes. ASSERT ends the test at the first failure.
            ASSERT_EQ(sdl_layout::to_source(std::floor(centre) + 0.5, r.x, r.w, 320), x) << out.w << "x" << out.h;
        }
        for (int y = 0; y < 200; ++y) {
            double centre = sdl_layout::source_centre(y, r.y, r.h, 200);
            ASSERT_EQ(sdl_layout::to_source(std::floor(centre) + 0.5, r.y, r.h, 200), y) << out.w << "x" << out.h;
        }
        // The outermost output pixels of the picture, by their centres, and the bars.
        EXPECT_EQ(sdl_layout::to_source(r.x + 0.5, r.x, r.w, 320), 0);
        EXPECT_EQ(sdl_layout::to_source(r.x + r.w - 0.5, r.x, r.w, 320), 319);
        // Half an output pixel outside the picture, in the bars, maps below 0 on the left and
        // above 319 on the right.
        EXPECT_LT(sdl_layout::to_source(r.x - 0.5, r.x, r.w, 320), 0);
        EXPECT_GT(sdl_layout::to_source(r.x + r.w + 0.5, r.x, r.w, 320), 319);
    }
}

}  // namespace
