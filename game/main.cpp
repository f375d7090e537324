// The executable: the port's options, the start-up check of the data files,
// the platform, and the game.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>

#include "display/assets.h"
#include "game/driver.h"
#include "game/reset.h"
#include "platform/platform.h"

namespace {

// The folder of the executable: the game directory when none is given.
std::string executable_dir() {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return ".";
    return self.parent_path().string();
}

// "WIDTHxHEIGHT" and nothing else.
bool parse_size(const std::string& text, int& width, int& height) {
    const char* end = text.data() + text.size();
    auto [x, first] = std::from_chars(text.data(), end, width);
    if (first != std::errc() || x == end || *x != 'x') return false;
    auto [rest, second] = std::from_chars(x + 1, end, height);
    return second == std::errc() && rest == end;
}

}  // namespace

int main(int argc, char** argv) {
    PlatformOptions options;
    std::string window = "960x720";
    CLI::App app{"Pelorix: make the board equal the target pattern before the time runs out.\n"
                 "Mouse or arrow keys and Enter to play; space pauses; b opens a shell;\n"
                 "Alt+Enter toggles fullscreen."};
    app.name("pelorix");
    app.add_option("--window", window, "Window size WIDTHxHEIGHT")->capture_default_str();
    app.add_flag("--fullscreen", options.fullscreen, "Start in fullscreen");
    app.add_flag("--headless", options.headless, "Run without a window or sound, on a virtual clock");
    app.add_option("--script", options.script_path,
                   "Headless input script: one event a line, \"TIME key|down|up|mouse|press|release|"
                   "click|shot|quit ARGS\"");
    app.add_option("--game-dir", options.game_dir,
                   "Directory holding data/ and pelorix.cfg (default: the executable's folder)");
    app.add_option("--snapshot-file", options.snapshot_path,
                   "Write the picture shown to this PNG file on SIGUSR1");
    app.set_version_flag("--version", PELORIX_VERSION, "Print the version and exit");
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& success) {
        return app.exit(success);  // --help, --version
    } catch (const CLI::ParseError& error) {
        // A usage error is one line and exit code 2, whatever the option.
        std::fprintf(stderr, "pelorix: %s (see pelorix --help)\n", error.what());
        return 2;
    }

    if (!parse_size(window, options.window_width, options.window_height) || options.window_width < 320 ||
        options.window_height < 200) {
        std::fprintf(stderr, "pelorix: --window wants WIDTHxHEIGHT, at least 320x200\n");
        return 2;
    }
    if (!options.script_path.empty() && !options.headless) {
        std::fprintf(stderr, "pelorix: --script needs --headless\n");
        return 2;
    }
    std::error_code error;
    options.start_dir = std::filesystem::current_path(error).string();
    if (options.game_dir.empty()) options.game_dir = executable_dir();
    options.game_dir = std::filesystem::absolute(options.game_dir, error).string();
    if (!options.script_path.empty())
        options.script_path = std::filesystem::absolute(options.script_path, error).string();

    // A missing or short data file stops the game here, before any window.
    std::string problem = check_data_files(options.game_dir);
    if (!problem.empty()) {
        std::fprintf(stderr, "pelorix: %s\n", problem.c_str());
        return 1;
    }

    std::string message;
    int code = 1;
    if (!i_init(options, message, code)) {
        std::fprintf(stderr, "pelorix: %s\n", message.c_str());
        return code;
    }
    reset_all_globals();
    code = 0;
    try {
        run_game();
    } catch (const PlatformExit& exit) {
        code = exit.code;
    }
    i_shutdown();
    return code;
}
