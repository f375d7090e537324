// The executable: the port's options and settings, the start-up check of the
// data files, the platform, and the game.
//
// Settings come in three layers, each over the one before: the defaults,
// settings.ini (in the per-user config folder, or in --game-dir), and the
// command line.  When the game ends, the settings as the player left them
// (window size and place, scaling, sound) are written back.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "display/assets.h"
#include "game/driver.h"
#include "game/reset.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/settings.h"

namespace {

// The folder of the executable.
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

const char* const kHelp =
    "Pelorix: make the board equal the target pattern before the time runs out.\n"
    "Mouse or arrow keys and Enter to play; space pauses; b opens a shell.\n"
    "Keys of this port: Alt+Enter fullscreen, PrintScreen or F12 screenshot,\n"
    "F9 mute, F10 and F11 volume down and up, F8 next scaling mode.\n"
    "Files: the high-score table and screenshots in $XDG_DATA_HOME/pelorix/,\n"
    "settings.ini (and pelorix.cfg) in $XDG_CONFIG_HOME/pelorix/.";

}  // namespace

int main(int argc, char** argv) {
    PlatformOptions options;
    std::string window, scale, game_dir;
    // A flag's variable is set whether or not it was given: whether it was is
    // asked of the option, so that the settings file keeps its value.
    bool fullscreen = false, no_focus_pause = false;
    std::optional<int> volume;
    CLI::App app{kHelp};
    app.name("pelorix");
    app.add_option("--window", window, "Window size WIDTHxHEIGHT (default 960x720, then as left)");
    CLI::Option* fullscreen_option = app.add_flag("--fullscreen,!--windowed", fullscreen, "Start in fullscreen, or in a window");
    app.add_option("--scale", scale, "Scaling: sharp (default), integer or smooth")
        ->check(CLI::IsMember({"sharp", "integer", "smooth"}));
    app.add_option("--volume", volume, "Sound volume 0..100 (0 mutes)")->check(CLI::Range(0, 100));
    app.add_flag("--no-focus-pause", no_focus_pause, "Do not pause a level when the window loses focus");
    app.add_flag("--headless", options.headless, "Run without a window or sound, on a virtual clock");
    app.add_option("--script", options.script_path,
                   "Headless input script: one event a line, \"TIME key|down|up|mouse|press|release|"
                   "click|shot|blur|quit ARGS\" (blur: the window loses its focus)");
    app.add_option("--game-dir", game_dir,
                   "Keep every file in DIR: data/, data/high.lst, pelorix.cfg, settings.ini "
                   "(default: the data beside the executable or in ../share/pelorix, the rest per user)");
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
    int width = 0, height = 0;
    if (!window.empty() && (!parse_size(window, width, height) || width < 320 || height < 200)) {
        std::fprintf(stderr, "pelorix: --window wants WIDTHxHEIGHT, at least 320x200\n");
        return 2;
    }
    if (!options.script_path.empty() && !options.headless) {
        std::fprintf(stderr, "pelorix: --script needs --headless\n");
        return 2;
    }

    // Where the files are.
    std::error_code error;
    options.start_dir = std::filesystem::current_path(error).string();
    FilePlaces places;
    if (!game_dir.empty()) {
        places = one_directory_places(std::filesystem::absolute(game_dir, error).lexically_normal().string());
    } else {
        std::string found = std::filesystem::path(find_game_dir(executable_dir())).lexically_normal().string();
        places = per_user_places(found, [](const char* name) { return std::getenv(name); });
    }
    options.game_dir = places.game_dir;
    options.user_dir = places.user_dir;
    options.config_dir = places.config_dir;
    if (!options.script_path.empty())
        options.script_path = std::filesystem::absolute(options.script_path, error).string();

    // Settings: the file, then the command line over it.
    const std::string settings = settings_path(places);
    read_settings_file(settings, options);
    // No key changes this one: --no-focus-pause is for this run, the file keeps its own.
    const bool remembered_focus_pause = options.pause_on_focus_loss;
    if (!window.empty()) {
        options.window_width = width;
        options.window_height = height;
    }
    if (fullscreen_option->count() > 0) options.fullscreen = fullscreen;
    if (!scale.empty()) scale_mode_from_name(scale, options.scale);
    if (volume) {
        options.volume = *volume;
        options.mute = *volume == 0;
    }
    if (no_focus_pause) options.pause_on_focus_loss = false;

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
    i_port_state(options);
    options.pause_on_focus_loss = remembered_focus_pause;
    i_shutdown();
    if (!options.headless && !write_settings_file(settings, options, message))
        std::fprintf(stderr, "pelorix: cannot save the settings: %s\n", message.c_str());
    return code;
}
