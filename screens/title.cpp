// Title screen and password entry.
#include "screens/title.h"

#include <cstring>

#include "display/assets.h"
#include "display/vga.h"
#include "game/game_state.h"
#include "platform/platform.h"

char typed_password[14];

const char CREDITS_TEXT[] =
    "  original version##    morvendaluxis###converted from amiga## 1992 by brimquell###graphics "
    "converted by##     tolvenmarsk####f1 to play pelorix##f2 for password mode##f3 show "
    "highscore############";

namespace {

int g_password_length = 0;  // characters typed in the current password entry

}  // namespace

void open_title_picture() {
    // Keys pressed before the screen are thrown away, with the second byte
    // of an extended key that a console read began.  A key still held from
    // the screen before (the Escape that left a level) does not act here by
    // its auto-repeats: on the PC they arrived and counted.
    i_key_discard();
    i_key_ignore_held();
    set_graphics_mode();
    screen_off();
    load_title_picture();
    load_palette();
    screen_on();
}

void load_title_picture() {
    int handle = i_file_open_read("data\\title.raw");
    i_file_read(handle, CurrentPalette, sizeof CurrentPalette);
    i_file_read(handle, VideoMemory, SCREEN_BYTES);
    i_file_close(handle);
    read_data_file("data\\title.fnt", TitleFont, sizeof TitleFont);
}

void reset_title_screen() {
    std::memset(typed_password, 0, sizeof typed_password);
    g_password_length = 0;
}

void draw_title_glyph(int glyph, int x, int y, int rows) {
    for (int row = 0; row < rows; ++row)
        std::memcpy(VideoMemory + SCREEN_WIDTH * (y + row) + x, TitleFont + 296 * row + 8 * glyph, 8);
}

void clear_text_window() {
    for (int y = 87; y <= 198; ++y) std::memset(VideoMemory + SCREEN_WIDTH * y + 32, 0, 256);
}

int16_t typewrite(const char* text, int16_t (*key_rule)()) {
    int cursor = 0;
    for (const char* p = text;; ++p) {
        if (int16_t stop = key_rule(); stop != 0) return stop;
        if (*p == '\0') return 0;
        if (*p == '#') {
            scroll_text_window();
            cursor = 0;
            continue;
        }
        // The texts hold only letters, digits and blanks; a line never
        // passes the 26 glyphs of the window.
        if (cursor < 26) draw_title_glyph(safe_glyph(*p), 80 + 8 * cursor, 191, 8);
        ++cursor;
    }
}

namespace {

// The title's keys: Escape and F1, F2, F3 end the typing; any other key is
// read and dropped.
int16_t title_key_rule() {
    if (i_key_peek() == 0) return 0;
    uint8_t code = i_key_read();
    if (code == 27) return 27;
    if (code != 0) return 0;
    switch (i_key_read()) {
        case 59: game.play_mode = PLAY_FROM_START; return 59;
        case 60: game.play_mode = PLAY_FROM_PASSWORD; return 60;
        case 61: game.play_mode = SHOW_HIGH_SCORES; return 61;
        default: return 0;
    }
}

}  // namespace

int16_t type_text(const char* text) { return typewrite(text, title_key_rule); }

void draw_password_glyph(char c) {
    draw_title_glyph(c == ' ' ? 36 : c - 'a', 112 + 8 * g_password_length, 120, 7);
    typed_password[g_password_length] = c;
    ++g_password_length;
}

void read_password() {
    static const char kPrompt[] = "enter your password";
    clear_text_window();
    for (int j = 0; kPrompt[j] != '\0'; ++j)
        draw_title_glyph(kPrompt[j] == ' ' ? 36 : kPrompt[j] - 'a', 88 + 8 * j, 100, 7);
    g_password_length = 0;
    for (;;) {
        uint8_t code = i_key_read();
        if (code == 0) {
            i_key_read();
            continue;
        }
        if (code == 13) break;
        // Capital letters count as small ones (the PC dropped them): the
        // words are in small letters, and Caps Lock must not hide that.
        if (code >= 'A' && code <= 'Z') code = static_cast<uint8_t>(code - 'A' + 'a');
        if (code == 8) {
            if (g_password_length > 0) {
                --g_password_length;
                draw_title_glyph(36, 112 + 8 * g_password_length, 120, 7);
                typed_password[g_password_length] = '\0';
            }
            continue;
        }
        if (((code >= 'a' && code <= 'z') || code == ' ') && g_password_length < 13)
            draw_password_glyph(static_cast<char>(code));
    }
    typed_password[g_password_length] = '\0';
}

int16_t run_title_screen() {
    open_title_picture();
    int16_t code = 0;
    do {
        clear_text_window();
        code = type_text(CREDITS_TEXT);
    } while (code == 0);
    if (code == 60) read_password();
    blinds_fade();
    return code;
}
