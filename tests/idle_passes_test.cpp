// Idle passes of the level loop let go by at once: every run is tick for tick
// and byte for byte the run that executes every pass.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "test_support.h"

namespace {

using test_support::GameDir;

// What a run did, as seen at every timer tick and at its end.
struct Trace {
    std::vector<uint64_t> ticks;  // per tick: emulated time, then a hash of the screen and the game record
    std::vector<SpeakerChange> speaker;
    std::vector<uint8_t> table;
    int code = -1;
    uint64_t end_ns = 0, skipped = 0;
};

uint64_t fnv(const void* data, size_t size, uint64_t h = 1469598103934665603ull) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

Trace run(const std::string& script, bool skip) {
    GameDir dir;
    PlatformOptions options;
    options.headless = true;
    options.script_text = script;
    options.game_dir = dir.str();
    options.start_dir = dir.str();
    options.skip_idle_passes = skip;
    std::string error;
    int code = 0;
    if (!i_init(options, error, code)) throw std::runtime_error(error);
    reset_all_globals();
    Trace trace;
    machine::set_tick_observer([&trace] {
        trace.ticks.push_back(i_now_ns());
        trace.ticks.push_back(fnv(&game, sizeof game, fnv(i_video_ram, sizeof i_video_ram)));
    });
    trace.code = test_support::run_until_exit([&] {
        try {
            run_game();
        } catch (const PlatformExit&) {
            trace.end_ns = i_now_ns();
            trace.skipped = machine::passes_skipped();
            trace.speaker = headless_speaker_log();
            throw;
        }
    });
    trace.table = dir.read("data/high.lst");
    return trace;
}

// Centre of play-board cell (c, r) in script coordinates.
std::string cell(int c, int r) { return std::to_string(24 + 16 * c) + " " + std::to_string(24 + 16 * r); }

TEST(IdlePasses, RunsAreTheSameTickForTickWithAndWithoutSkipping) {
    const struct {
        const char* what;
        std::string script;
    } cases[] = {
        {"clicks, a pause, steering with held arrows and Enter, Escape",
         "500 key f1\n2000 click " + cell(3, 4) + "\n2600 click " + cell(3, 4) + "\n3000 mouse " + cell(1, 1) +
             "\n4000 key space\n6000 key space\n6500 down right\n7700 up right\n7800 down down\n8300 up down\n"
             "9000 key enter\n9500 click " + cell(5, 8) + "\n12000 key escape\n13000 key escape\n"},
        {"a level run out, a retry bought by a click, run out again, a name entered",
         "500 key f1\n30000 click 120 105\n58000 click 180 105\n60000 key n\n60100 key e\n60200 key enter\n"
         "61000 key escape\n62000 key escape\n"},
        {"Ctrl+A through two levels, a password notice, a shell key",
         "500 key f1\n2000 key ctrl+a\n5000 key ctrl+a\n8000 key space\n9000 key b\n11000 key escape\n"
         "12000 key escape\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Trace slow = run(c.script, false);
        const Trace fast = run(c.script, true);
        EXPECT_EQ(slow.code, 0);
        EXPECT_GT(slow.ticks.size(), 200u);
        EXPECT_EQ(slow.skipped, 0u);
        EXPECT_GT(fast.skipped, 18'000u);  // a second of passes at least
        EXPECT_EQ(fast.code, slow.code);
        EXPECT_EQ(fast.end_ns, slow.end_ns);
        ASSERT_EQ(fast.ticks.size(), slow.ticks.size());
        for (size_t i = 0; i < slow.ticks.size(); i += 2) {
            ASSERT_EQ(fast.ticks[i], slow.ticks[i]) << "time of tick " << i / 2;
            ASSERT_EQ(fast.ticks[i + 1], slow.ticks[i + 1]) << "screen or game record at tick " << i / 2;
        }
        ASSERT_EQ(fast.speaker.size(), slow.speaker.size());
        for (size_t i = 0; i < slow.speaker.size(); ++i) {
            EXPECT_EQ(fast.speaker[i].time_ns, slow.speaker[i].time_ns) << "speaker change " << i;
            EXPECT_EQ(fast.speaker[i].hz, slow.speaker[i].hz) << "speaker change " << i;
        }
        EXPECT_EQ(fast.table, slow.table);
    }
}

// Input that reaches the machine at a pass's last call, after the game has
// looked (the window's events can come at any call), makes the pass one
// that may differ from the next: no pass is let go by.
TEST(IdlePasses, InputDuringAPassKeepsTheNextOnes) {
    const struct {
        const char* what;
        void (*feed)();
    } cases[] = {
        {"nothing", [] {}},
        {"a key", [] { machine::push_key_word(0x1E61); }},
        {"a pointer move", [] { machine::host_pointer_moved(100, 50); }},
        {"a button", [] { machine::host_buttons(1); }},
        {"a focus loss", [] { machine::host_focus_lost(); }},
    };
    for (const auto& c : cases) {
        GameDir dir;
        test_support::start_headless(dir, "");
        i_pass_begin();
        i_key_peek();
        c.feed();
        i_pass_end(true);
        if (std::strcmp(c.what, "nothing") == 0)
            EXPECT_GT(machine::passes_skipped(), 0u) << "an idle pass lets the next ones go by";
        else
            EXPECT_EQ(machine::passes_skipped(), 0u) << c.what;
        i_shutdown();
    }
}

}  // namespace
