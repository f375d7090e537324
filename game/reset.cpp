// Every global record back to its start-up state.
#include "game/reset.h"

#include "display/assets.h"
#include "display/vga.h"
#include "game/game_state.h"
#include "game/tick_handler.h"
#include "pointer/pointer.h"
#include "puzzle/board.h"
#include "puzzle/level_setup.h"
#include "puzzle/panels.h"
#include "screens/high_scores.h"
#include "screens/title.h"

// Each module resets only its own globals. The web build's loop calls this before every game, so a
// module that gains globals needs its reset listed here.
void reset_all_globals() {
    reset_game_state();
    reset_board_model();
    reset_vga();
    reset_assets();
    reset_level_setup();
    reset_pointer();
    reset_panels();
    reset_tick_handler();
    reset_title_screen();
    reset_high_scores();
}
