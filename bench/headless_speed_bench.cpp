// Usage: headless_speed_bench [GAME_DIR]
// How fast the headless side runs the game, as virtual seconds per real
// second, for two long runs of the whole game:
//   title_24h     24 hours of the title screen (credits typing and scrolling)
//   level_runs_out the 660-second level 89, reached by password and Ctrl+A,
//                 left to run out, then the retry prompt for a while
// One line per run: "NAME VIRTUAL_S REAL_S RATIO".  GAME_DIR defaults to the
// build's game directory (it must hold data/; high.lst is not written).
#include <chrono>
#include <cstdio>
#include <string>

#include "display/assets.h"
#include "game/driver.h"
#include "game/reset.h"
#include "platform/platform.h"
#include "puzzle/passwords.h"

namespace {

void run(const char* name, const std::string& game_dir, const std::string& script, uint64_t virtual_ms) {
    PlatformOptions options;
    options.headless = true;
    options.script_text = script;
    options.game_dir = game_dir;
    options.start_dir = "/nonexistent";
    std::string error;
    int code = 0;
    if (!i_init(options, error, code)) {
        std::fprintf(stderr, "headless_speed_bench: %s\n", error.c_str());
        return;
    }
    reset_all_globals();
    const auto start = std::chrono::steady_clock::now();
    try {
        run_game();
    } catch (const PlatformExit&) {
    }
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    i_shutdown();
    const double seconds = static_cast<double>(virtual_ms) / 1000.0;
    std::printf("%s %.0f %.3f %.0f\n", name, seconds, real, seconds / real);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string game_dir = argc > 1 ? argv[1] : PELORIX_GAME_DIR;
    if (std::string problem = check_data_files(game_dir); !problem.empty()) {
        std::fprintf(stderr, "headless_speed_bench: %s\n", problem.c_str());
        return 1;
    }

    run("title_24h", game_dir, "86400000 quit\n", 86'400'000);

    // Level 85 by its password, then Ctrl+A through 85..88 (each takes a
    // second and a fade): level 89 starts before 20 s and runs out 651 s later.
    std::string script = "500 key f2\n";
    uint64_t t = 1000;
    for (const char* p = PasswordTable[85 / 5 - 1]; *p; ++p, t += 100) script += std::to_string(t) + " key " + *p + "\n";
    script += std::to_string(t) + " key enter\n";
    for (int i = 0; i < 4; ++i) script += std::to_string(t += 3000) + " key ctrl+a\n";
    const uint64_t end = 20'000 + 700'000;
    script += std::to_string(end) + " quit\n";
    run("level_runs_out", game_dir, script, end);
    return 0;
}
