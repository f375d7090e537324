// Picture placement arithmetic.
#include "platform/sdl_layout.h"

#include <algorithm>
#include <cmath>

namespace sdl_layout {

Rect picture_rect(Size out) {
    Rect r;
    // A zero or negative output size gives an all-zero rectangle.
    if (out.w <= 0 || out.h <= 0) return r;
    // Compares w/h with 4/3 by cross-multiplying in long, with no floating point. For 1920 x 1080,
    // 5760 >= 4320, so the output counts as wide.
    if (static_cast<long>(out.w) * 3 >= static_cast<long>(out.h) * 4) {
        // Wider than 4:3: full height, bars left and right.
        r.h = out.h;
        // Rounds to the nearest pixel: 1080 * 4 + 1 = 4321, / 3 = 1440.
        r.w = std::min(out.w, static_cast<int>((static_cast<long>(out.h) * 4 + 1) / 3));
    } else {
        r.w = out.w;
        // Rounds to the nearest pixel: a 1000 x 1000 output gives (3000 + 2) / 4 = 750 and a y of
        // 125.
        r.h = std::min(out.h, static_cast<int>((static_cast<long>(out.w) * 3 + 2) / 4));
    }
    // Integer halving puts an odd leftover pixel on the right or bottom bar.
    r.x = (out.w - r.w) / 2;
    r.y = (out.h - r.h) / 2;
    return r;
}

Rect integer_rect(Size out) {
    // For 1920 x 1080, 1920 / 320 = 6 and 1080 / 240 = 4 give k = 4, which is 1280 x 960 at (320,
    // 60). An output smaller than 320 x 240 still gets k = 1, with negative offsets.
    const int k = std::max(1, std::min(out.w / 320, out.h / 240));
    Rect r{0, 0, 320 * k, 240 * k};
    r.x = (out.w - r.w) / 2;
    r.y = (out.h - r.h) / 2;
    return r;
}

Size sharp_size(Size source, Rect dest) {
    // The inner max guards against a zero-sized source.
    int kx = std::max(1, dest.w / std::max(1, source.w));
    int ky = std::max(1, dest.h / std::max(1, source.h));
    return {source.w * kx, source.h * ky};
}

int to_source(double out_pos, int dest_pos, int dest_len, int source_len) {
    if (dest_len <= 0) return 0;
    // Uses floor, not truncation, so points left of or above the picture give negative results.
    // With dest 240 + 1440 and source 320, position 100.5 gives floor(-31.0) = -31.
    return static_cast<int>(std::floor((out_pos - dest_pos) * source_len / dest_len));
}

double source_centre(int pixel, int dest_pos, int dest_len, int source_len) {
    // This is the inverse of to_source: pixel 0 in dest 240 + 1440 for a source of 320 lies at 240
    // + 0.5 * 4.5 = 242.25.
    return dest_pos + (pixel + 0.5) * dest_len / source_len;
}

}  // namespace sdl_layout
