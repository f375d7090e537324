// The picture scaled on the processor, for windows whose renderer is itself
// software (llvmpipe under Xvfb or on a machine without a GPU driver).
//
// Such a renderer spends 5-10 ms of processor time on every present: it
// scales the whole picture twice, at the window's full size, however little
// of it changed.  The game mostly changes a few rows at a time (the title's
// credits scroll inside their text window, a level's time bar loses one row,
// a move redraws a cell), so this scaler keeps the scaled picture and redoes
// only the output pixels that the changed source pixels reach.
//
// It draws what the renderer's two steps draw: a nearest enlargement by
// whole multiples (the sharp intermediate image, sdl_layout::sharp_size),
// then a linear filter the rest of the way to the picture's rectangle, with
// texel centres at half-pixels and edges clamped as the GPU samples them.
// Both steps fold into one table per axis: output pixel n blends source
// pixels first[n] and second[n] with weight weight[n] / 256 of the second.
// So every output pixel that the renderer shows unblended (every pixel the
// tests sample at a source pixel's centre) comes out exactly the same.
//
// No SDL here: the output is any 32-bit buffer whose three colours sit in
// whole bytes, described by their shifts.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sdl_layout.h"

class PictureScaler {
public:
    // One axis of the scaling: for each output pixel of the picture's
    // rectangle, the two source pixels it blends and the second's weight.
    struct Axis {
        std::vector<uint16_t> first, second, weight;  // weight 0..256
    };
    // `source` pixels shown over `dest` output pixels, through a nearest
    // enlargement to `sharp` pixels (sharp == source: a linear step only).
    static Axis make_axis(int source, int sharp, int dest);

    struct Format {
        int red_shift = 16, green_shift = 8, blue_shift = 0;
        uint32_t opaque = 0;  // the bits that make a pixel opaque (its alpha), if any
    };

    // Sets up for a `source`-sized RGB picture shown in `dest` of an output
    // buffer; `sharp_first`: through the whole-multiple enlargement (sharp,
    // integer), else one linear step (smooth).  The next draw is a full one.
    void configure(sdl_layout::Size source, sdl_layout::Rect dest, bool sharp_first, Format format);
    // configure(), unless the scaler is set up for this very layout already:
    // true when it was set up afresh (the next draw is then a full one).
    bool set_layout(sdl_layout::Size source, sdl_layout::Rect dest, bool sharp_first, Format format);

    // Draws the picture `rgb` (source-sized, 3 bytes a pixel) into `pixels`
    // (`pitch` pixels a row), redoing only what changed since the last draw
    // unless `full`.  Returns the output rectangle drawn (w 0: nothing changed).
    sdl_layout::Rect draw(const uint8_t* rgb, uint32_t* pixels, int pitch, bool full);

private:
    uint32_t pack(const uint8_t* rgb) const;

    sdl_layout::Size source_;
    sdl_layout::Rect dest_;
    Format format_;
    Axis x_, y_;
    bool configured_ = false, drawn_ = false;
    bool sharp_first_ = false;
    std::vector<uint8_t> last_;    // the source picture last drawn
    std::vector<uint32_t> rows_;   // each source row scaled across: source_.h rows of dest_.w
    std::vector<uint32_t> line_;   // one source row in the output's format, while drawing
};
