// Finale screen.
#include "screens/finale.h"

#include "display/assets.h"
#include "display/vga.h"
#include "platform/platform.h"
#include "screens/title.h"

const char FINALE_TEXT[] =
    "        wow##  you managed all##   the 100 levels##     of pelorix###  congratiulations## it "
    "was a hard work###########";

namespace {

// Any key ends the finale; of an extended key only its first byte is read.
int16_t finale_key_rule() {
    if (i_key_peek() == 0) return 0;
    i_key_read();
    return 1;
}

}  // namespace

int16_t type_finale_text(const char* text) { return typewrite(text, finale_key_rule); }

void run_finale_screen() {
    open_title_picture();
    do {
        clear_text_window();
    } while (type_finale_text(FINALE_TEXT) == 0);
    blinds_fade();
}
