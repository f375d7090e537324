// Status display.
#include "puzzle/status.h"

#include <algorithm>
#include <cstring>

#include "display/assets.h"
#include "display/vga.h"
#include "game/game_state.h"

namespace {

constexpr int kBarX = 152, kBarY = 33, kBarWidth = 16, kBarRows = 78;

// Copies a glyph of a digit font opaque to (x, y).
void draw_glyph(const uint8_t* font, int strip_width, int glyph_width, int glyph_height, int digit,
                int x, int y) {
    for (int row = 0; row < glyph_height; ++row)
        std::memcpy(VideoMemory + SCREEN_WIDTH * (y + row) + x,
                    font + strip_width * row + glyph_width * digit, static_cast<size_t>(glyph_width));
}

// Two large digits.  The display has room for 0..99: more lives than that
// show as 99 (a player who never loses a life reaches 100 near the end).
void draw_two_digits(int value, int x) {
    value = std::clamp(value, 0, 99);
    draw_glyph(LevelDigitFont, 160, 16, 11, value / 10, x, 186);
    draw_glyph(LevelDigitFont, 160, 16, 11, value % 10, x + 16, 186);
}

}  // namespace

void draw_level_number() { draw_two_digits(game.level_index, 240); }

void draw_lives() { draw_two_digits(game.lives, 192); }

void draw_score() {
    // The game's own scores stay within four digits; anything else (only a
    // reset or an overflow could make it) shows clamped, never outside the font.
    int32_t score = std::clamp<int32_t>(game.score, 0, 9999);
    const int digits[4] = {score / 1000, score % 1000 / 100, score % 100 / 10, score % 10};
    for (int i = 0; i < 4; ++i) draw_glyph(ScoreDigitFont, 80, 8, 7, digits[i], 144 + 8 * i, 116);
}

void draw_time_bar() {
    for (int row = 0; row < kBarRows; ++row)
        std::memcpy(VideoMemory + SCREEN_WIDTH * (kBarY + row) + kBarX, TimeBarImage + kBarWidth * row,
                    kBarWidth);
}

void erase_time_bar_row() {
    if (game.bar_rows_gone < 0 || game.bar_rows_gone >= kBarRows) return;
    std::memset(VideoMemory + SCREEN_WIDTH * (kBarY + game.bar_rows_gone) + kBarX, 0, kBarWidth);
}
