// Where the picture goes in the window: the largest 4:3 rectangle that fits,
// centred, with black bars where the window's shape differs.  The picture is
// first enlarged by whole multiples (nearest, so pixels stay sharp) and then
// scaled smoothly the rest of the way.  Pure arithmetic, shared by drawing
// and by the pointer mapping.
#pragma once

namespace sdl_layout {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};
struct Size {
    int w = 0, h = 0;
};

// The picture's rectangle in an output of `out` pixels.
Rect picture_rect(Size out);
// The picture's rectangle in the `integer` scaling mode: 320k x 240k for the
// largest whole k that fits (at least 1), centred.
Rect integer_rect(Size out);
// The size of the sharp intermediate image of a `source` shown in `dest`:
// `source` times the largest whole factor per axis that does not exceed
// `dest` (at least 1).
Size sharp_size(Size source, Rect dest);

// A position in the output (in pixels, fractional: the centre of output
// pixel n is n + 0.5) to the pixel of a `source`-sized picture shown in
// `dest` that covers it; outside the picture the result lies outside
// 0..source-1.
int to_source(double out_pos, int dest_pos, int dest_len, int source_len);
// The output position of the centre of source pixel `pixel`.
double source_centre(int pixel, int dest_pos, int dest_len, int source_len);

}  // namespace sdl_layout
