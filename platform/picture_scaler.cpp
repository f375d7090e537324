// The processor's scaling of the picture, redoing only what changed.
#include "platform/picture_scaler.h"

#include <algorithm>
#include <cstring>

namespace {

// p and q blended, q with weight w / 256, each byte on its own.
inline uint32_t blend(uint32_t p, uint32_t q, uint32_t w) {
    const uint32_t v = 256 - w;
    const uint32_t low = (((p & 0x00FF00FFu) * v + (q & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    const uint32_t high = (((p >> 8) & 0x00FF00FFu) * v + ((q >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
    return low | high;
}

long floor_div(long a, long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The output pixels [first, last] of an axis that read source pixels
// [low, high]; first > last when none does.  The tables never decrease.
void reach(const PictureScaler::Axis& axis, int low, int high, int& first, int& last) {
    const int n = static_cast<int>(axis.first.size());
    first = 0;
    while (first < n && axis.second[first] < low) ++first;
    last = n - 1;
    while (last >= first && axis.first[last] > high) --last;
}

}  // namespace

PictureScaler::Axis PictureScaler::make_axis(int source, int sharp, int dest) {
    Axis axis;
    const int k = std::max(1, sharp / std::max(1, source));
    for (int n = 0; n < dest; ++n) {
        // The centre of output pixel n falls at sharp-image position
        // (n + 0.5) * sharp / dest; the linear filter blends the two sharp
        // pixels whose centres (i + 0.5) lie either side of it.  In units
        // of 1 / (2 dest): (2n + 1) * sharp - dest past the first centre.
        const long along = static_cast<long>(2 * n + 1) * sharp - dest;
        const long unit = 2L * dest;
        const long i = floor_div(along, unit);
        const long fraction = along - i * unit;  // 0 .. unit - 1
        auto weight = static_cast<int>((fraction * 256 + unit / 2) / unit);
        const int i0 = static_cast<int>(std::clamp<long>(i, 0, sharp - 1));
        const int i1 = static_cast<int>(std::clamp<long>(i + 1, 0, sharp - 1));
        int a = i0 / k, b = i1 / k;
        // A full weight is the second pixel alone; one pixel alone has weight 0.
        if (weight == 256) a = b;
        if (a == b) weight = 0;
        if (weight == 0) b = a;
        axis.first.push_back(static_cast<uint16_t>(a));
        axis.second.push_back(static_cast<uint16_t>(b));
        axis.weight.push_back(static_cast<uint16_t>(weight));
    }
    return axis;
}

void PictureScaler::configure(sdl_layout::Size source, sdl_layout::Rect dest, bool sharp_first, Format format) {
    source_ = source;
    dest_ = dest;
    format_ = format;
    sharp_first_ = sharp_first;
    const sdl_layout::Size sharp = sharp_first ? sdl_layout::sharp_size(source, dest) : source;
    x_ = make_axis(source.w, sharp.w, dest.w);
    y_ = make_axis(source.h, sharp.h, dest.h);
    last_.assign(static_cast<size_t>(source.w) * source.h * 3, 0);
    rows_.assign(static_cast<size_t>(source.h) * std::max(dest.w, 0), 0);
    line_.assign(static_cast<size_t>(source.w), 0);
    configured_ = true;
    drawn_ = false;
}

bool PictureScaler::set_layout(sdl_layout::Size source, sdl_layout::Rect dest, bool sharp_first, Format format) {
    const bool same = configured_ && source.w == source_.w && source.h == source_.h && dest.x == dest_.x &&
                      dest.y == dest_.y && dest.w == dest_.w && dest.h == dest_.h && sharp_first == sharp_first_ &&
                      format.red_shift == format_.red_shift && format.green_shift == format_.green_shift &&
                      format.blue_shift == format_.blue_shift && format.opaque == format_.opaque;
    if (same) return false;
    configure(source, dest, sharp_first, format);
    return true;
}

uint32_t PictureScaler::pack(const uint8_t* rgb) const {
    return static_cast<uint32_t>(rgb[0]) << format_.red_shift | static_cast<uint32_t>(rgb[1]) << format_.green_shift |
           static_cast<uint32_t>(rgb[2]) << format_.blue_shift | format_.opaque;
}

sdl_layout::Rect PictureScaler::draw(const uint8_t* rgb, uint32_t* pixels, int pitch, bool full) {
    if (!configured_ || dest_.w <= 0 || dest_.h <= 0) return {};
    const int width = source_.w, row_bytes = 3 * source_.w;
    // The source pixels that changed: rows [top, bottom], columns [left, right].
    int top = 0, bottom = source_.h - 1, left = 0, right = width - 1;
    if (!full && drawn_) {
        top = source_.h;
        bottom = -1;
        left = width;
        right = -1;
        for (int y = 0; y < source_.h; ++y) {
            const uint8_t* now = rgb + static_cast<size_t>(y) * row_bytes;
            const uint8_t* was = last_.data() + static_cast<size_t>(y) * row_bytes;
            if (std::memcmp(now, was, row_bytes) == 0) continue;
            top = std::min(top, y);
            bottom = y;
            int l = 0;
            while (std::memcmp(now + 3 * l, was + 3 * l, 3) == 0) ++l;
            int r = width - 1;
            while (std::memcmp(now + 3 * r, was + 3 * r, 3) == 0) --r;
            left = std::min(left, l);
            right = std::max(right, r);
        }
        if (bottom < 0) return {};
    }
    drawn_ = true;
    std::memcpy(last_.data(), rgb, last_.size());

    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    reach(x_, left, right, x0, x1);
    reach(y_, top, bottom, y0, y1);
    if (x0 > x1 || y0 > y1) return {};

    // The changed source rows, scaled across (only the output columns that
    // the changed columns reach).
    std::vector<uint32_t>& line = line_;
    for (int y = top; y <= bottom; ++y) {
        const uint8_t* source_row = rgb + static_cast<size_t>(y) * row_bytes;
        for (int x = left; x <= right; ++x) line[x] = pack(source_row + 3 * x);
        // Columns outside [left, right] that a reached output pixel blends in.
        if (x_.first[x0] < left) line[x_.first[x0]] = pack(source_row + 3 * x_.first[x0]);
        if (x_.second[x1] > right) line[x_.second[x1]] = pack(source_row + 3 * x_.second[x1]);
        uint32_t* across = rows_.data() + static_cast<size_t>(y) * dest_.w;
        for (int n = x0; n <= x1; ++n) {
            const uint32_t w = x_.weight[n];
            across[n] = w == 0 ? line[x_.first[n]] : blend(line[x_.first[n]], line[x_.second[n]], w);
        }
    }
    // Then down.
    for (int n = y0; n <= y1; ++n) {
        uint32_t* out = pixels + static_cast<size_t>(dest_.y + n) * pitch + dest_.x;
        const uint32_t* a = rows_.data() + static_cast<size_t>(y_.first[n]) * dest_.w;
        const uint32_t w = y_.weight[n];
        if (w == 0) {
            std::memcpy(out + x0, a + x0, sizeof(uint32_t) * static_cast<size_t>(x1 - x0 + 1));
            continue;
        }
        const uint32_t* b = rows_.data() + static_cast<size_t>(y_.second[n]) * dest_.w;
        for (int m = x0; m <= x1; ++m) out[m] = blend(a[m], b[m], w);
    }
    return {dest_.x + x0, dest_.y + y0, x1 - x0 + 1, y1 - y0 + 1};
}
