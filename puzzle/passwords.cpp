// Level passwords.
#include "puzzle/passwords.h"

#include <cstring>

#include "display/assets.h"
#include "display/vga.h"
#include "game/game_state.h"
#include "platform/platform.h"
#include "puzzle/panels.h"
#include "screens/title.h"

// The words live with the level content (content/levels/passwords.txt).
const char* const PasswordTable[PASSWORD_COUNT] = {
#include "password_words.inc"
};

// Compares the typed word with each entry in order; the first equal entry wins, and every path
// returns 0.
int16_t look_up_password() {
    for (int k = 0; k < PASSWORD_COUNT; ++k)
        if (std::strcmp(PasswordTable[k], typed_password) == 0) {
            // Entry k starts level 5 * (k + 1): entry 0 gives level 5, entry 18 gives level 95.
            game.level_index = static_cast<int16_t>(5 * (k + 1));
            game.password_start = 1;
            return 0;
        }
    game.password_start = 0;
    return 0;
}

int16_t show_password_notice() {
    if (game.level_index % 5 != 0) return 0;
    if (game.password_start != 0) {
        game.password_start = 0;
        return 0;
    }
    // Level 0 gives k = -1, which the next check turns away; level 10 gives entry 1.
    int k = game.level_index / 5 - 1;
    if (k < 0 || k >= PASSWORD_COUNT) return 0;
    draw_panel(PasswordPanelImage, 82);
    const char* word = PasswordTable[k];
    int n = static_cast<int>(std::strlen(word));
    // Centres the word: each missing letter shifts it half a glyph, so 13 letters start at x 108
    // and 5 letters at x 140.
    int left = 108 + 4 * (PASSWORD_MAX_LETTERS - n);
    for (int i = 0; i < n; ++i) {
        int glyph = word[i] == ' ' ? 26 : word[i] - 'a';
        for (int row = 0; row < 7; ++row)
            std::memcpy(VideoMemory + SCREEN_WIDTH * (100 + row) + left + 8 * i,
                        PasswordFont + 216 * row + 8 * glyph, 8);
    }
    // Waits for one key before the screen under the panel comes back.
    i_key_read();
    restore_panel(82);
    return 0;
}
