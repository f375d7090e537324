// The pictures of the game, drawn from the sources: tiles and fonts from their
// text art, the screens, panels and time bar in code.
#include <algorithm>

#include "art.h"

namespace art {

namespace {

uint8_t c(const Sources& s, const char* name) { return s.pal.index(name); }

// A steel frame around the rectangle x0..x1, y0..y1 (the frame lies outside
// it, `depth` 1 to 3 pixels): a rim lit from the top left, then an inner edge
// in shadow, so that the rectangle reads as a well sunk into the backdrop.
void well_frame(Image& img, const Sources& s, int x0, int y0, int x1, int y1, int depth) {
    const Palette& p = s.pal;
    if (depth >= 2) bevel(img, x0 - depth, y0 - depth, x1 + depth, y1 + depth, p.ramp("steel", 7), p.ramp("steel", 2));
    if (depth == 3) bevel(img, x0 - 2, y0 - 2, x1 + 2, y1 + 2, p.ramp("steel", 5), p.ramp("steel", 4));
    bevel(img, x0 - 1, y0 - 1, x1 + 1, y1 + 1, p.ramp("steel", 1), p.ramp("steel", 6));
}

// The empty-cell grid: tile 0 over the rectangle, cells aligned to (ox, oy).
void cell_grid(Image& img, const Image& empty, int x0, int y0, int x1, int y1, int ox, int oy) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            int tx = ((x - ox) % 16 + 16) % 16, ty = ((y - oy) % 16 + 16) % 16;
            img.at(x, y) = empty.at(tx, ty);
        }
}

// The backdrop of the full-screen pictures: the night gradient with the dotted
// lines of a faint, endless board showing through it.
void board_backdrop(Image& img, const Sources& s) {
    vertical_gradient(img, 0, 0, img.width - 1, img.height - 1, s.pal, "night");
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            bool line = (x % 16 == 8) || (y % 16 == 4);
            if (line && ((x + y) % 2 == 0)) img.at(x, y) = c(s, "cell_floor");
        }
}

// A panel face: the panel's shape with a dark outline, a steel rim and the face.
Image panel_base(const Sources& s, int rows) {
    const Palette& p = s.pal;
    Image img(geo::PANEL_W, rows, c(s, "panel_face"));
    // The outline is drawn black (not colour 0, which the game leaves see-through).
    bevel(img, 0, 0, img.width - 1, rows - 1, c(s, "solid_black"), c(s, "solid_black"));
    bevel(img, 1, 1, img.width - 2, rows - 2, p.ramp("steel", 8), p.ramp("steel", 3));
    bevel(img, 2, 2, img.width - 3, rows - 3, p.ramp("steel", 6), p.ramp("steel", 2));
    bevel(img, 3, 3, img.width - 4, rows - 4, c(s, "panel_shade"), p.ramp("steel", 4));
    // Rounded corners: the corner units are 0 and let the screen show.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            img.at(x, y) = 0;
            img.at(img.width - 1 - x, y) = 0;
            img.at(x, rows - 1 - y) = 0;
            img.at(img.width - 1 - x, rows - 1 - y) = 0;
        }
    img.at(2, 1) = img.at(1, 2) = c(s, "solid_black");
    img.at(img.width - 3, 1) = img.at(img.width - 2, 2) = c(s, "solid_black");
    img.at(2, rows - 2) = img.at(1, rows - 3) = c(s, "solid_black");
    img.at(img.width - 3, rows - 2) = img.at(img.width - 2, rows - 3) = c(s, "solid_black");
    return img;
}

// A raised button over x0..x1, y0..y1 with its label centred.
void button(Image& img, const Sources& s, int x0, int y0, int x1, int y1, const std::string& label,
            const std::string& ramp) {
    const Palette& p = s.pal;
    fill_rect(img, x0, y0, x1, y1, c(s, "solid_black"));
    fill_rect(img, x0 + 1, y0 + 1, x1 - 1, y1 - 1, p.ramp(ramp, 3));
    bevel(img, x0 + 1, y0 + 1, x1 - 1, y1 - 1, p.ramp(ramp, 0), p.ramp(ramp, 6));
    bevel(img, x0 + 2, y0 + 2, x1 - 2, y1 - 2, p.ramp(ramp, 1), p.ramp(ramp, 5));
    Lettering font = s.lettering();
    // Dark letters pressed into the bright face, lit along their lower edge.
    int ty = (y0 + y1) / 2 - 3;
    int x = (x0 + x1 + 1) / 2 - (font.text_width(label) - 1) / 2;
    font.draw(img, x, ty, label, c(s, "solid_black"), p.ramp(ramp, 1));
}

}  // namespace

// ---------------------------------------------------------------------------
// Tiles, pointer, fonts
// ---------------------------------------------------------------------------

Image make_tile(const Sources& s, int set, int value) {
    static const char* const theme[3] = {"gem", "marble", "stone"};
    if (value == 0) return s.tiles.render("empty", s.pal);
    return s.tiles.render(std::string(theme[set]) + std::to_string(value), s.pal);
}

Image make_tile_sets(const Sources& s) {
    Image img(96, 48);
    for (int set = 0; set < 3; ++set)
        for (int v = 0; v <= 5; ++v) blit(img, make_tile(s, set, v), 16 * v, 16 * set);
    return img;
}

Image make_pointer(const Sources& s) { return s.pointer.render("pointer", s.pal); }

Image make_glyph_strip(const Sources& s, const TextArt& font, const std::string& glyphs, int glyph_height,
                       const std::string& variant) {
    int w = font.width();
    Image strip(w * int(glyphs.size()), glyph_height);
    for (size_t g = 0; g < glyphs.size(); ++g) {
        Image glyph = font.render(Lettering::glyph_name(glyphs[g]), s.pal, variant);
        for (int y = 0; y < glyph_height; ++y)
            for (int x = 0; x < w; ++x) {
                if (y < glyph.height) {
                    strip.at(int(g) * w + x, y) = glyph.at(x, y);
                } else {
                    // Rows below the drawn glyph (the title font's eighth row)
                    // take the glyph background, the colour of the blank.
                    strip.at(int(g) * w + x, y) = font.render("space", s.pal, variant).at(x, 0);
                }
            }
    }
    return strip;
}

// ---------------------------------------------------------------------------
// The game screen
// ---------------------------------------------------------------------------

Image make_game_screen(const Sources& s) {
    using namespace geo;
    const Palette& p = s.pal;
    Image img(320, 200);
    board_backdrop(img, s);
    Image empty = make_tile(s, 0, 0);
    Lettering small = s.small_lettering();
    uint8_t shadow = c(s, "shadow");

    // The play board and the target: empty cells in steel wells.
    for (int bx : {BOARD_X, TARGET_X}) {
        well_frame(img, s, bx, BOARD_Y, bx + CELL * COLUMNS - 1, BOARD_Y + CELL * ROWS - 1, 2);
        cell_grid(img, empty, bx, BOARD_Y, bx + CELL * COLUMNS - 1, BOARD_Y + CELL * ROWS - 1, bx, BOARD_Y);
    }
    small.draw_centred(img, BOARD_X + CELL * COLUMNS / 2, 5, "BOARD", "gold", shadow);
    small.draw_centred(img, TARGET_X + CELL * COLUMNS / 2, 5, "TARGET", "gold", shadow);

    // The time bar's slot: colour 0 inside, as the bar leaves it when it empties.
    small.draw_centred(img, BAR_X + BAR_W / 2, 23, "TIME", "gold", shadow);
    fill_rect(img, BAR_X, BAR_Y, BAR_X + BAR_W - 1, BAR_Y + BAR_H - 1, 0);
    well_frame(img, s, BAR_X, BAR_Y, BAR_X + BAR_W - 1, BAR_Y + BAR_H - 1, 2);

    // The score: four digits in a black slot, labelled below.
    fill_rect(img, SCORE_X - 1, SCORE_Y - 1, SCORE_X + 32, SCORE_Y + 7, 0);
    well_frame(img, s, SCORE_X - 1, SCORE_Y - 1, SCORE_X + 32, SCORE_Y + 7, 2);
    small.draw_centred(img, SCORE_X + 16, SCORE_Y + 12, "SCORE", "gold", shadow);

    // Hints for the keys of the level.
    small.draw_centred(img, 160, 146, "SPACE", "dim", shadow);
    small.draw_centred(img, 160, 153, "= PAUSE", "dim", shadow);

    // The legend row: tiles 1 to 5 are drawn by the game; arrows in the gaps
    // show the order in which a cell counts up.
    for (int n = 1; n <= 4; ++n) {
        int gx = BOARD_X + 32 * (n - 1) + 16;
        for (int i = 0; i < 4; ++i) {
            vline(img, gx + 6 + i, LEGEND_Y + 4 + i, LEGEND_Y + 11 - i, p.ramp("gold", 2 + i));
            img.at(gx + 7 + i, LEGEND_Y + 12 - i) = shadow;
        }
    }

    // Lives and level: two large digits each, in black slots, labelled above.
    // (The target's frame ends at row 177: the labels take rows 179..183.)
    for (int x : {LIVES_X, LEVEL_X}) {
        fill_rect(img, x - 1, BIG_DIGIT_Y - 1, x + 32, BIG_DIGIT_Y + 11, 0);
        well_frame(img, s, x - 1, BIG_DIGIT_Y - 1, x + 32, BIG_DIGIT_Y + 11, 1);
    }
    small.draw_centred(img, LIVES_X + 16, 179, "LIVES", "gold", shadow);
    small.draw_centred(img, LEVEL_X + 16, 179, "LEVEL", "gold", shadow);
    return img;
}

Image make_time_bar(const Sources& s) {
    const Palette& p = s.pal;
    Image img(geo::BAR_W, geo::BAR_H, 0);
    // Thirteen segments of five lit rows and a dark row, green at the top to
    // red at the bottom: as the top rows go, what is left turns to red.  The
    // last segment has no gap below it, so the full bar fills the slot.
    for (int seg = 0; seg < 13; ++seg) {
        uint8_t hi = p.ramp("bar_hi", seg), face = p.ramp("bar", seg), lo = p.ramp("bar_lo", seg);
        int y0 = seg * 6, lit = seg == 12 ? 6 : 5;
        for (int r = 0; r < lit; ++r) {
            for (int x = 1; x <= 14; ++x) {
                uint8_t col = face;
                if (r == 0 || x == 1) col = hi;
                if (r == lit - 1 || x >= 13) col = lo;
                if (x == 3 && r >= 1 && r <= 3) col = hi;
                img.at(x, y0 + r) = col;
            }
        }
    }
    return img;
}

// ---------------------------------------------------------------------------
// Panels
// ---------------------------------------------------------------------------

Image make_retry_panel(const Sources& s) {
    Image img = panel_base(s, 82);
    Lettering font = s.lettering();
    Lettering small = s.small_lettering();
    uint8_t shadow = c(s, "solid_black");
    font.draw_centred(img, 67, 8, "TIME IS UP!", "gold", shadow);
    font.draw_centred(img, 67, 21, "PLAY THIS LEVEL", "ice", shadow);
    font.draw_centred(img, 67, 31, "AGAIN?", "ice", shadow);
    // The answer boxes of the pointer, in panel coordinates: yes x 21..56,
    // no x 80..116, both y 49..62.  The buttons cover them with a margin.
    button(img, s, 18, 46, 59, 65, "YES", "gem2");
    button(img, s, 77, 46, 119, 65, "NO", "gem5");
    small.draw_centred(img, 67, 71, "IT COSTS A LIFE", "dim", shadow);
    return img;
}

Image make_pause_panel(const Sources& s) {
    Image img = panel_base(s, 68);
    Lettering font = s.lettering();
    uint8_t shadow = c(s, "solid_black");
    int w = block_title_width(s, "PAUSE", 3, 3);
    draw_block_title(img, s, 67 - w / 2, 10, "PAUSE", 3, 3, {"gem1", "gem2", "gem3", "gem4", "gem5"}, shadow);
    font.draw_centred(img, 67, 40, "PRESS SPACE", "gold", shadow);
    font.draw_centred(img, 67, 51, "TO PLAY ON", "ice", shadow);
    return img;
}

Image make_password_panel(const Sources& s) {
    using namespace geo;
    Image img = panel_base(s, 82);
    Lettering font = s.lettering();
    Lettering small = s.small_lettering();
    uint8_t shadow = c(s, "solid_black");
    font.draw_centred(img, 67, 8, "PASSWORD", "gold", shadow);
    small.draw_centred(img, 67, 20, "TO START HERE LATER", "ice", shadow);
    small.draw_centred(img, 67, 29, "TYPE IT AFTER F2", "dim", shadow);
    // The word box: up to 13 letters on rows 100..106, centred on x 160 (panel
    // x 18..121), drawn in the password font's background colour.
    int y0 = WORD_Y - PANEL_Y;
    fill_rect(img, 18 - 4, y0 - 4, 121 + 4, y0 + 10, c(s, "solid_black"));
    bevel(img, 18 - 5, y0 - 5, 121 + 5, y0 + 11, s.pal.ramp("steel", 1), s.pal.ramp("steel", 7));
    small.draw_centred(img, 67, 68, "PRESS A KEY", "dim", shadow);
    return img;
}

// ---------------------------------------------------------------------------
// Title and high scores
// ---------------------------------------------------------------------------

namespace {
const std::vector<std::string> kLogoRamps = {"gem1", "gem2", "gem3", "gem4", "gem5"};
}

Image make_title_screen(const Sources& s) {
    using namespace geo;
    Image img(320, 200);
    board_backdrop(img, s);
    uint8_t shadow = c(s, "shadow");

    int w = block_title_width(s, "PELORIX", 6, 7);
    draw_block_title(img, s, 160 - w / 2, 10, "PELORIX", 6, 7, kLogoRamps, shadow);
    s.lettering().draw_centred(img, 160, 64, "MATCH THE TARGET", "gold", shadow);

    // The text area: plain colour 0, framed.  The game clears and writes the
    // area down to row 198, so the frame's bottom edge is the picture's last
    // row, one pixel across the whole frame.
    fill_rect(img, TEXT_X0, TEXT_Y0, TEXT_X1, TEXT_Y1, 0);
    well_frame(img, s, TEXT_X0, TEXT_Y0, TEXT_X1, TEXT_Y1, 3);
    hline(img, TEXT_X0 - 3, TEXT_X1 + 3, TEXT_Y1 + 1, s.pal.ramp("steel", 6));

    // A column of tiles on each side of the text area, values 1 to 5.
    for (int v = 1; v <= 5; ++v) {
        blit(img, make_tile(s, 0, v), 6, 90 + 21 * (v - 1));
        blit(img, make_tile(s, 1, 6 - v), 298, 90 + 21 * (v - 1));
    }
    return img;
}

Image make_high_screen(const Sources& s) {
    using namespace geo;
    Image img(320, 200);
    board_backdrop(img, s);
    uint8_t shadow = c(s, "shadow");
    Lettering font = s.lettering();

    int w = block_title_width(s, "HIGH SCORES", 4, 4);
    draw_block_title(img, s, 160 - w / 2, 12, "HIGH SCORES", 4, 4, kLogoRamps, shadow);

    // A row of the tiles of all three sets under the heading.
    for (int set = 0; set < 3; ++set)
        for (int v = 1; v <= 5; ++v) blit(img, make_tile(s, set, v), 12 + 20 * (5 * set + v - 1), 48);

    font.draw(img, HIGH_NAME_X, 74, "NAME", "gold", shadow);
    font.draw_centred(img, HIGH_SCORE_X + 16, 74, "SCORE", "gold", shadow);

    // The table: colour 0 behind the rows the game writes (the ninth ends on
    // row 196, its place number on 197), framed two deep so that the frame's
    // bottom edge ends on the last row.
    fill_rect(img, 36, 86, 283, 197, 0);
    well_frame(img, s, 36, 86, 283, 197, 2);
    for (int i = 0; i < 9; ++i) {
        int y = HIGH_ROW_Y + HIGH_ROW_STEP * i;
        font.draw(img, 44, y, std::to_string(i + 1) + ".", "ice");
        if (i < 8)
            for (int x = 44; x <= 275; x += 2) img.at(x, y + 9) = s.pal.ramp("steel", 1);
    }
    return img;
}

Image make_name_window(const Sources& s) {
    using namespace geo;
    const Palette& p = s.pal;
    Image img(WINDOW_W, WINDOW_H, c(s, "panel_face"));
    bevel(img, 0, 0, WINDOW_W - 1, WINDOW_H - 1, c(s, "solid_black"), c(s, "solid_black"));
    bevel(img, 1, 1, WINDOW_W - 2, WINDOW_H - 2, p.ramp("steel", 8), p.ramp("steel", 3));
    bevel(img, 2, 2, WINDOW_W - 3, WINDOW_H - 3, p.ramp("steel", 6), p.ramp("steel", 2));
    bevel(img, 3, 3, WINDOW_W - 4, WINDOW_H - 4, c(s, "panel_shade"), p.ramp("steel", 4));
    uint8_t shadow = c(s, "solid_black");
    s.lettering().draw_centred(img, WINDOW_W / 2, 9, "ENTER YOUR NAME", "gold", shadow);
    // The entry line: 20 glyphs from x 70, rows 148..154, on colour 0.
    int x0 = ENTRY_X - WINDOW_X, y0 = ENTRY_Y - WINDOW_Y;
    fill_rect(img, x0 - 2, y0 - 2, x0 + 160 + 1, y0 + 8, 0);
    bevel(img, x0 - 3, y0 - 3, x0 + 160 + 2, y0 + 9, p.ramp("steel", 1), p.ramp("steel", 7));
    s.small_lettering().draw_centred(img, WINDOW_W / 2, 40, "PRESS ENTER WHEN DONE", "dim", shadow);  // rows 40..44
    return img;
}

}  // namespace art
