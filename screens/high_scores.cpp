// High-score table.
#include "screens/high_scores.h"

#include <algorithm>
#include <cstring>
#include <string>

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
// Each trouble with the table file is told once a run, not at every game.
bool g_told_unreadable = false;
bool g_told_unsaved = false;

// A score as the table draws it: the four digits hold 0..9999.
int32_t drawn_score(int32_t score) { return std::clamp<int32_t>(score, 0, 9999); }

// Reads the table file into HighScoreTable.  False when a file is there but
// cannot be read (no permission, not a regular file, an I/O error): the
// table must then not be written over it.  A missing file is an empty table
// in the making; a short one gives what it holds.
bool load_table() {
    int handle = i_file_open_read("data\\high.lst");
    if (handle < 0) {
        if (i_file_was_missing()) return true;
    } else {
        long got = i_file_read(handle, HighScoreTable, sizeof HighScoreTable);
        i_file_close(handle);
        if (got >= 0) return true;
    }
    if (!g_told_unreadable) {
        g_told_unreadable = true;
        i_warn(("cannot read the high-score table (" + i_file_error() +
                "); new scores are shown but not saved over it").c_str());
    }
    return false;
}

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
    g_told_unreadable = g_told_unsaved = false;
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
    int32_t score = drawn_score(entry_score(entry));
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
    const bool may_save = load_table();
    load_palette();
    for (int place = 0; place < HIGH_SCORE_PLACES; ++place) draw_high_score_row(place);
    screen_on();

    // Places are ranked by the scores as drawn: an edited file's score below
    // 0 counts as the 0 it shows, so a game of 0 points (F3 from the title)
    // never takes a place.
    int place = 0;
    while (place < HIGH_SCORE_PLACES && drawn_score(entry_score(HighScoreTable[place])) >= drawn_score(game.score))
        ++place;
    if (place < HIGH_SCORE_PLACES) {
        // The entries from this place down move one place lower and the
        // ninth drops off (the PC overwrote the entry at the place, losing a
        // score that beat those below it).
        std::memmove(&HighScoreTable[place + 1], &HighScoreTable[place],
                     sizeof(HighScoreEntry) * static_cast<size_t>(HIGH_SCORE_PLACES - 1 - place));
        HighScoreEntry& entry = HighScoreTable[place];
        std::memcpy(entry.name, kBlankName, sizeof kBlankName);
        set_entry_score(entry, game.score);
        for (int row = place; row < HIGH_SCORE_PLACES; ++row) draw_high_score_row(row);
        swap_window(true);
        enter_high_score_name(place);
        swap_window(false);
        draw_high_score_row(place);
        // The new table replaces the old one in a single step: a failure at
        // any point leaves the old file whole.  A file that could not be read
        // is never written over.
        if (may_save && !i_file_replace("data\\high.lst", HighScoreTable, sizeof HighScoreTable) && !g_told_unsaved) {
            g_told_unsaved = true;
            i_warn(("cannot save the high-score table: " + i_file_error()).c_str());
        }
    }

    while (i_key_read() == 0) {}
    screen_off();
    std::memcpy(CurrentPalette, g_saved_palette, sizeof CurrentPalette);
    load_palette();
}
