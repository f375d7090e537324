// High-score table.
#include "screens/high_scores.h"

#include <algorithm>
#include <cstring>

#include "display/assets.h"
#include "display/vga.h"
#include "game/game_state.h"
#include "platform/platform.h"

HighScoreEntry HighScoreTable[HIGH_SCORE_PLACES];

namespace {

constexpr char kBlankName[] = "                    ";     // 20 blanks
constexpr char kNoName[] = "no name given       ";        // 20 characters
constexpr int kWindowX = 60, kWindowY = 120, kWindowWidth = 180, kWindowHeight = 50;

uint8_t g_saved_palette[PALETTE_BYTES];
uint8_t g_window_background[kWindowWidth * kWindowHeight];

int row_y(int place) { return 94 + 12 * place; }

void load_high_score_picture() {
    int handle = i_file_open_read("data\\high.raw");
    i_file_read(handle, CurrentPalette, sizeof CurrentPalette);
    for (int offset = 0; offset < SCREEN_BYTES; offset += 32000)
        if (i_file_read(handle, VideoMemory + offset, 32000) != 32000) break;
    i_file_close(handle);
}

void swap_window(bool draw) {
    for (int row = 0; row < kWindowHeight; ++row) {
        uint8_t* screen = VideoMemory + SCREEN_WIDTH * (kWindowY + row) + kWindowX;
        uint8_t* saved = g_window_background + kWindowWidth * row;
        if (draw) {
            std::memcpy(saved, screen, kWindowWidth);
            std::memcpy(screen, HighScoreWindowImage + kWindowWidth * row, kWindowWidth);
        } else {
            std::memcpy(screen, saved, kWindowWidth);
        }
    }
}

}  // namespace

int32_t entry_score(const HighScoreEntry& entry) {
    uint32_t value = static_cast<uint32_t>(entry.score[0]) | static_cast<uint32_t>(entry.score[1]) << 8 |
                     static_cast<uint32_t>(entry.score[2]) << 16 | static_cast<uint32_t>(entry.score[3]) << 24;
    return static_cast<int32_t>(value);
}

void set_entry_score(HighScoreEntry& entry, int32_t score) {
    auto value = static_cast<uint32_t>(score);
    for (int i = 0; i < 4; ++i) entry.score[i] = static_cast<uint8_t>(value >> (8 * i));
}

void reset_high_scores() {
    std::memset(HighScoreTable, 0, sizeof HighScoreTable);
    std::memset(g_saved_palette, 0, sizeof g_saved_palette);
    std::memset(g_window_background, 0, sizeof g_window_background);
}

void draw_high_score_glyph(int offset, int glyph) {
    for (int row = 0; row < 7; ++row)
        std::memcpy(VideoMemory + offset + SCREEN_WIDTH * row, HighScoreFont + 296 * row + 8 * glyph, 8);
}

void draw_high_score_row(int place) {
    const HighScoreEntry& entry = HighScoreTable[place];
    int y = row_y(place);
    // An edited file may hold any bytes: characters without a glyph draw as
    // blanks, and a name without its zero byte stops at the end of its field.
    for (int k = 0; k < static_cast<int>(sizeof entry.name) && entry.name[k] != '\0'; ++k)
        draw_high_score_glyph(SCREEN_WIDTH * y + 67 + 8 * k, safe_glyph(entry.name[k]));
    // Scores the game cannot make (below 0, above 9999) show clamped.
    int32_t score = std::clamp<int32_t>(entry_score(entry), 0, 9999);
    const int digits[4] = {score / 1000, score % 1000 / 100, score % 100 / 10, score % 10};
    for (int i = 0; i < 4; ++i) draw_high_score_glyph(SCREEN_WIDTH * y + 242 + 8 * i, 26 + digits[i]);
}

void enter_high_score_name(int place) {
    char* name = HighScoreTable[place].name;
    int n = 0;
    for (;;) {
        uint8_t code = i_key_read();
        if (code == 0) {
            i_key_read();
            continue;
        }
        if (code == 13) {
            if (n == 0) std::memcpy(name, kNoName, sizeof kNoName);
            return;
        }
        // Capital letters are taken as small ones (the PC dropped them).
        if (code >= 'A' && code <= 'Z') code = static_cast<uint8_t>(code - 'A' + 'a');
        if (code == 8) {
            if (n > 0) {
                --n;
                draw_high_score_glyph(SCREEN_WIDTH * 148 + 70 + 8 * n, 36);
                name[n] = ' ';
            }
            continue;
        }
        bool takes = code == ' ' || (code >= '0' && code <= '9') || (code >= 'a' && code <= 'z');
        if (takes && n < 20) {
            draw_high_score_glyph(SCREEN_WIDTH * 148 + 70 + 8 * n, font37_glyph(static_cast<char>(code)));
            name[n] = static_cast<char>(code);
            ++n;
        }
    }
}

void run_high_score_screen() {
    // The keyboard is emptied as the screen opens, as the title's is: keys
    // typed at the retry prompt or in the level are not a name, and a key
    // still held does not close the table by its auto-repeats.  (On the PC
    // the name entry took whatever was waiting.)
    i_key_discard();
    i_key_ignore_held();
    std::memcpy(g_saved_palette, CurrentPalette, sizeof g_saved_palette);
    read_data_file("data\\highfnt.fnt", HighScoreFont, sizeof HighScoreFont);
    read_data_file("data\\highwin.bob", HighScoreWindowImage, sizeof HighScoreWindowImage);
    load_high_score_picture();
    read_data_file("data\\high.lst", HighScoreTable, sizeof HighScoreTable);
    load_palette();
    for (int place = 0; place < HIGH_SCORE_PLACES; ++place) draw_high_score_row(place);
    screen_on();

    int place = 0;
    while (place < HIGH_SCORE_PLACES && entry_score(HighScoreTable[place]) >= game.score) ++place;
    if (place < HIGH_SCORE_PLACES) {
        HighScoreEntry& entry = HighScoreTable[place];
        std::memcpy(entry.name, kBlankName, sizeof kBlankName);
        set_entry_score(entry, game.score);
        draw_high_score_row(place);
        swap_window(true);
        enter_high_score_name(place);
        swap_window(false);
        draw_high_score_row(place);
        // The new table replaces the old one in a single step: a failure at
        // any point leaves the old file whole.
        i_file_replace("data\\high.lst", HighScoreTable, sizeof HighScoreTable);
    }

    while (i_key_read() == 0) {}
    screen_off();
    std::memcpy(CurrentPalette, g_saved_palette, sizeof CurrentPalette);
    load_palette();
}
