// Finale screen.
#include "screens/finale.h"

#include "display/assets.h"
#include "display/vga.h"
#include "platform/platform.h"
#include "screens/title.h"

const char FINALE_TEXT[] =
    "        wow##  you managed all##   the 100 levels##     of pelorix###  congratiulations## it "
    "was a hard work###########";

int16_t type_finale_text(const char* text) {
    int cursor = 0;
    for (const char* p = text;; ++p) {
        if (i_key_peek() != 0) {
            i_key_read();  // of an extended key only its first byte
            return 1;
        }
        if (*p == '\0') return 0;
        if (*p == '#') {
            scroll_text_window();
            cursor = 0;
            continue;
        }
        if (cursor < 26) draw_title_glyph(safe_glyph(*p), 80 + 8 * cursor, 191, 8);
        ++cursor;
    }
}

void run_finale_screen() {
    while (i_key_peek() != 0) i_key_read();
    set_graphics_mode();
    screen_off();
    int handle = i_file_open_read("data\\title.raw");
    i_file_read(handle, CurrentPalette, sizeof CurrentPalette);
    i_file_read(handle, VideoMemory, SCREEN_BYTES);
    i_file_close(handle);
    handle = i_file_open_read("data\\title.fnt");
    i_file_read(handle, TitleFont, sizeof TitleFont);
    i_file_close(handle);
    load_palette();
    screen_on();
    do {
        clear_text_window();
    } while (type_finale_text(FINALE_TEXT) == 0);
    blinds_fade();
}
