// The browser build's entry: the game's data in the page's file system, the
// player's folder (/save, kept in the browser's storage) with the settings
// and the high-score table, and the game.  A page has no prompt to go back
// to: when the game ends, the text page says so and a key starts it again.
#include <emscripten.h>
#include <sys/stat.h>

#include <string>

#include "display/assets.h"
#include "game/driver.h"
#include "game/reset.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/settings.h"

extern "C" void web_fail(const char* message);  // web/library_pelorix.js

int main() {
    // Emscripten starts with every permission bit masked, which would store
    // the player's files with mode 0 and make them unreadable after a
    // reload.  A page's files are the player's alone: the usual mask.
    umask(022);
    // Filled by the page: the data files preloaded into /game/data, the
    // player's stored files brought back into /save before main runs.
    const FilePlaces places{"/game", "/save", "/save"};
    PlatformOptions options;
    options.game_dir = places.game_dir;
    options.user_dir = places.user_dir;
    options.config_dir = places.config_dir;
    options.start_dir = places.user_dir;
    read_settings_file(settings_path(places), options);

    // A page has no exit code to give: what stops the start is said on it.
    std::string problem = check_data_files(options.game_dir);
    int unused_code = 0;
    const bool started = problem.empty() && i_init(options, problem, unused_code);
    if (!started) {
        web_fail(problem.c_str());
        return 1;
    }
    // The settings need no saving here: the page saves them at each change
    // (the port's keys), since a tab can be closed at any moment.
    for (;;) {
        reset_all_globals();
        try {
            run_game();
        } catch (const PlatformExit&) {
        }
        i_console_write("\r\nPress a key to play again.");
        i_key_discard();
        i_key_read();
    }
}
