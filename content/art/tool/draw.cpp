// Drawing primitives, the tool's lettering and the block letters of the titles.
#include <algorithm>

#include "art.h"

namespace art {

// Both ranges are clamped to the image, so a rectangle partly or wholly outside is clipped, and
// one with x0 > x1 or y0 > y1 draws nothing; hline, vline and bevel all draw through here and get
// the same clipping.
void fill_rect(Image& img, int x0, int y0, int x1, int y1, uint8_t c) {
    for (int y = std::max(0, y0); y <= std::min(img.height - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(img.width - 1, x1); ++x) img.at(x, y) = c;
}

void hline(Image& img, int x0, int x1, int y, uint8_t c) { fill_rect(img, x0, y, x1, y, c); }
void vline(Image& img, int x, int y0, int y1, uint8_t c) { fill_rect(img, x, y0, x, y1, c); }

// Ring i is inset i pixels on every side, so a width of 2 on 0..9 draws edges at 0 and 9, then at
// 1 and 8. Light goes first. The dark bottom starts one pixel right and the dark right side starts
// one pixel down, so the top-right and bottom-left corners stay light and only the bottom-right
// corner is dark.
void bevel(Image& img, int x0, int y0, int x1, int y1, uint8_t light, uint8_t dark, int width) {
    for (int i = 0; i < width; ++i) {
        hline(img, x0 + i, x1 - i, y0 + i, light);
        vline(img, x0 + i, y0 + i, y1 - i, light);
        hline(img, x0 + i + 1, x1 - i, y1 - i, dark);
        vline(img, x1 - i, y0 + i + 1, y1 - i, dark);
    }
}

// Clipping is per pixel against dst, so src may hang over any edge. With a negative transparent
// value every pixel is copied, index 0 included.
void blit(Image& dst, const Image& src, int x, int y, int transparent) {
    for (int sy = 0; sy < src.height; ++sy)
        for (int sx = 0; sx < src.width; ++sx) {
            uint8_t c = src.at(sx, sy);
            if (transparent >= 0 && c == transparent) continue;
            if (dst.inside(x + sx, y + sy)) dst.at(x + sx, y + sy) = c;
        }
}

// The Bayer cell is chosen by the image's own x and y (low two bits), so the dither pattern stays
// fixed to the picture and does not shift with x0 or y0.
void vertical_gradient(Image& img, int x0, int y0, int x1, int y1, const Palette& pal, const std::string& ramp) {
    static constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    int n = pal.ramp_size(ramp);
    // When y0 equals y1, span is 1, which avoids a division by zero; the single row then takes
    // entry 0.
    int span = std::max(1, y1 - y0);
    for (int y = y0; y <= y1; ++y) {
        // Position along the ramp in sixteenths of an entry.
        int pos = (y - y0) * (n - 1) * 16 / span;
        for (int x = x0; x <= x1; ++x) {
            int k = pos / 16 + ((pos % 16) > bayer[y & 3][x & 3] ? 1 : 0);
            if (img.inside(x, y)) img.at(x, y) = pal.ramp(ramp, k);
        }
    }
}

// ---------------------------------------------------------------------------

std::string Lettering::glyph_name(char c) {
    // Capitals map to the lowercase image names, so both cases draw one shape, and a space looks
    // up the image "space".
    if (c == ' ') return "space";
    if (c >= 'A' && c <= 'Z') return std::string(1, char(c - 'A' + 'a'));
    return std::string(1, c);
}

namespace {

// Draws the ink pixels of `text`, each in the colour ink(row), after an
// optional drop shadow one pixel down and to the right.
template <typename Ink>
void draw_text(const TextArt& font, Image& img, int x, int y, const std::string& text, Ink ink, int shadow) {
    for (size_t i = 0; i < text.size(); ++i) {
        auto m = font.mask(Lettering::glyph_name(text[i]));
        int gx = x + font.width() * int(i);
        // Pass 0 draws the shadow one pixel down and right in the shadow colour. Pass 1 draws the
        // ink unshifted on top of it. A negative shadow starts at pass 1 and skips the shadow.
        for (int pass = shadow >= 0 ? 0 : 1; pass < 2; ++pass) {
            int d = pass == 0 ? 1 : 0;
            for (int r = 0; r < font.height(); ++r)
                for (int c = 0; c < font.width(); ++c)
                    if (m[size_t(r)][size_t(c)] && img.inside(gx + c + d, y + r + d))
                        img.at(gx + c + d, y + r + d) = pass == 0 ? uint8_t(shadow) : ink(r);
        }
    }
}

}  // namespace

void Lettering::draw(Image& img, int x, int y, const std::string& text, const std::string& ramp, int shadow) const {
    // Glyph row r takes ramp entry r, so a font 7 rows high uses entries 0..6, and Palette::ramp
    // clamps a shorter ramp.
    draw_text(*font, img, x, y, text, [&](int row) { return pal->ramp(ramp, row); }, shadow);
}

void Lettering::draw(Image& img, int x, int y, const std::string& text, uint8_t ink, int shadow) const {
    draw_text(*font, img, x, y, text, [ink](int) { return ink; }, shadow);
}

void Lettering::draw_centred(Image& img, int centre_x, int y, const std::string& text, const std::string& ramp,
                             int shadow) const {
    // The last column of every glyph is spacing: centre the inked part.
    draw(img, centre_x - (text_width(text) - 1) / 2, y, text, ramp, shadow);
}

// ---------------------------------------------------------------------------

int block_title_width(const Sources& s, const std::string& text, int cell, int gap) {
    // A space counts 3 cells and a letter the logo's width in cells. The gap is added only between
    // characters. With a width of 5, cell 4 and gap 2, "A B" is 20+2+12+2+20 = 56, matching how
    // draw_block_title advances.
    int w = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        int letter = text[i] == ' ' ? 3 : s.logo.width();
        w += letter * cell + (i + 1 < text.size() ? gap : 0);
    }
    return w;
}

void draw_block_title(Image& img, const Sources& s, int x, int y, const std::string& text, int cell, int gap,
                      const std::vector<std::string>& ramps, int shadow) {
    const Palette& pal = s.pal;
    int lx = x;
    size_t letter_number = 0;
    for (char ch : text) {
        if (ch == ' ') {
            lx += 3 * cell + gap;
            continue;
        }
        auto m = s.logo.mask(std::string(1, ch));
        // Spaces do not advance letter_number, so the ramps cycle over letters only. The list must
        // not be empty, or the modulo divides by zero.
        const std::string& ramp = ramps[letter_number++ % ramps.size()];
        int n = pal.ramp_size(ramp);
        // Shadow first, so that no block is covered by another's shadow.
        int drop = std::max(1, cell / 3);
        if (shadow >= 0)
            for (int r = 0; r < s.logo.height(); ++r)
                for (int c = 0; c < s.logo.width(); ++c)
                    if (m[size_t(r)][size_t(c)])
                        fill_rect(img, lx + c * cell + drop, y + r * cell + drop + 1, lx + c * cell + cell - 1 + drop,
                                  y + r * cell + cell + drop, uint8_t(shadow));
        for (int r = 0; r < s.logo.height(); ++r)
            for (int c = 0; c < s.logo.width(); ++c) {
                if (!m[size_t(r)][size_t(c)]) continue;
                int bx = lx + c * cell, by = y + r * cell;
                auto filled = [&](int cc, int rr) {
                    return rr >= 0 && cc >= 0 && rr < s.logo.height() && cc < s.logo.width() &&
                           m[size_t(rr)][size_t(cc)];
                };
                // A block: face shaded from light (top) to dark (bottom) over the
                // whole letter, lit edges on the top and left, dark edges on the
                // bottom and right -- but no edge where the block joins a neighbour,
                // so that each letter reads as one bevelled shape.
                for (int py = 0; py < cell; ++py) {
                    // Over the letter's full height the face spans ramp entries 1 to n-3, keeping
                    // entry 0 for lit edges and n-1 for dark ones. With n 8, 7 rows and cell 4,
                    // pixel row 0 gives 1 and row 27 gives 1+135/28 = 5.
                    int k = 1 + (r * cell + py) * (n - 3) / (s.logo.height() * cell);
                    hline(img, bx, bx + cell - 1, by + py, pal.ramp(ramp, k));
                }
                uint8_t light = pal.ramp(ramp, 0), dark = pal.ramp(ramp, n - 1);
                if (!filled(c, r - 1)) hline(img, bx, bx + cell - 1, by, light);
                if (!filled(c - 1, r)) vline(img, bx, by, by + cell - 1, light);
                if (!filled(c, r + 1)) hline(img, bx, bx + cell - 1, by + cell - 1, dark);
                if (!filled(c + 1, r)) vline(img, bx + cell - 1, by, by + cell - 1, dark);
                // At the top-right and bottom-left corners, where a lit edge meets a dark one, the
                // corner pixel takes the middle face entry, 1+(n-3)/2, which is 3 for n 8.
                if (!filled(c, r - 1) && !filled(c + 1, r)) img.at(bx + cell - 1, by) = pal.ramp(ramp, 1 + (n - 3) / 2);
                if (!filled(c - 1, r) && !filled(c, r + 1)) img.at(bx, by + cell - 1) = pal.ramp(ramp, 1 + (n - 3) / 2);
            }
        lx += s.logo.width() * cell + gap;
    }
}

}  // namespace art
