// Shared helpers of the game's tests: a scratch game directory with the built
// data files, and headless runs of the whole game in this process.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "game/driver.h"
#include "game/reset.h"
#include "platform/machine.h"
#include "platform/platform.h"

namespace test_support {

// A fresh game directory under the system's temp folder, with a copy of the
// built data files; removed when the object goes.
class GameDir {
public:
    GameDir() {
        static int serial = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("pelorix-test-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_ / "data");
        for (const auto& entry : std::filesystem::directory_iterator(PELORIX_DATA_DIR))
            if (entry.path().filename() != "high.lst")
                std::filesystem::copy_file(entry.path(), path_ / "data" / entry.path().filename());
    }
    ~GameDir() { std::filesystem::remove_all(path_); }
    GameDir(const GameDir&) = delete;
    GameDir& operator=(const GameDir&) = delete;

    std::string str() const { return path_.string(); }

    // Gives the high-score picture colours of its own (the built pictures
    // share one palette), so that a check can tell which palette is shown.
    // Returns the new high.raw.
    std::vector<uint8_t> own_high_score_palette() const {
        std::vector<uint8_t> raw = read("data/high.raw");
        for (int i = 0; i < 768; ++i) raw[static_cast<size_t>(i)] = static_cast<uint8_t>((raw[static_cast<size_t>(i)] + 21) % 64);
        write("data/high.raw", raw);
        return raw;
    }
    std::filesystem::path file(const std::string& name) const { return path_ / name; }

    std::vector<uint8_t> read(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::filesystem::path path_;
};

// While it lives, no file may grow past `bytes`: writes beyond fail as on a
// full disk (the signal that would end the process is ignored meanwhile).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, old_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit saved_ {};
    void (*old_handler_)(int) = nullptr;
};

// Starts the headless platform on `dir` with `script`, with every global of
// the game reset.  Pair with i_shutdown (or use run_game_headless).
inline void start_headless(const GameDir& dir, const std::string& script = "") {
    PlatformOptions options;
    options.headless = true;
    options.script_text = script;
    options.game_dir = dir.str();
    options.start_dir = dir.str();
    std::string error;
    int code = 0;
    if (!i_init(options, error, code)) throw std::runtime_error(error);
    reset_all_globals();
}

// Runs `body` until the platform ends the run; returns the exit code.
inline int run_until_exit(const std::function<void()>& body) {
    int code = -1;
    try {
        body();
    } catch (const PlatformExit& exit) {
        code = exit.code;
    }
    i_shutdown();
    return code;
}

// The whole game, headless, from its entry point; `setup` runs after the
// platform started (to schedule probes with headless_at).
inline int run_game_headless(const GameDir& dir, const std::string& script,
                             const std::function<void()>& setup = {}) {
    start_headless(dir, script);
    if (setup) setup();
    return run_until_exit([] { run_game(); });
}

// How many files the process holds open now.
inline int open_descriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// Whether a run ended as a player ends the game, with Escape on the title:
// the program leaves text mode on.  The runner's own ends (at `quit`, or 10 s
// after the last event) give exit code 0 too, but leave the picture on.
inline bool quit_from_the_title(int code) { return code == 0 && machine::in_text_mode(); }

}  // namespace test_support
