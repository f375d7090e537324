// The real side's pacing against a simulated host that holds the game and
// the audio thread up: tones keep their emulated length, the clock keeps
// with real time.
#include <gtest/gtest.h>

#include <vector>

#include "platform/machine.h"
#include "platform/sdl_pacing.h"
#include "platform/sdl_tone.h"
#include "tone_runs.h"

namespace {

using sdl_pacing::kMs;

struct StepCase {
    const char* what;
    uint64_t now, real;
    bool sounding;
    uint64_t expect_now, expect_sleep_until;
};

TEST(SdlPacing, ServiceStepRunsOnSleepsOrJumps) {
    const StepCase cases[] = {
        {"in step with real time", 100 * kMs, 100 * kMs, false, 100 * kMs, 0},
        {"a little ahead: runs on", 107 * kMs, 100 * kMs, false, 107 * kMs, 0},
        {"ahead: sleeps until real time catches up", 109 * kMs, 100 * kMs, false, 109 * kMs, 109 * kMs},
        {"sounding, ahead: runs on further", 125 * kMs, 100 * kMs, true, 125 * kMs, 0},
        {"sounding, far ahead: sleeps keeping a lead", 131 * kMs, 100 * kMs, true, 131 * kMs, 109 * kMs},
        {"a little behind: runs on", 100 * kMs, 100 * kMs + kMs / 2, false, 100 * kMs, 0},
        {"behind and silent: jumps to real time", 100 * kMs, 105 * kMs, false, 105 * kMs, 0},
        {"behind while sounding: never jumps", 100 * kMs, 160 * kMs, true, 100 * kMs, 0},
        {"stopped for seconds while sounding: jumps", 100 * kMs, 3100 * kMs, true, 3100 * kMs, 0},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.what);
        sdl_pacing::Step step = sdl_pacing::step(c.now, c.real, c.sounding);
        EXPECT_EQ(step.now, c.expect_now);
        EXPECT_EQ(step.sleep_until, c.expect_sleep_until);
    }
}

TEST(SdlPacing, WaitsEndAtTheirEmulatedEnd) {
    EXPECT_EQ(sdl_pacing::wait_end_real(500 * kMs, false), 500 * kMs);
    EXPECT_EQ(sdl_pacing::wait_end_real(500 * kMs, true), 478 * kMs);
    // Input wakes a wait early: the clock goes to real time, but never past
    // the wait's end (an overslept wait) nor back.
    EXPECT_EQ(sdl_pacing::wait_result(400 * kMs, 500 * kMs, 450 * kMs), 450 * kMs);
    EXPECT_EQ(sdl_pacing::wait_result(400 * kMs, 500 * kMs, 530 * kMs), 500 * kMs);
    EXPECT_EQ(sdl_pacing::wait_result(400 * kMs, 500 * kMs, 390 * kMs), 400 * kMs);
}

// A game thread and an audio thread on a simulated host, run in real-time
// order.  The game plays a 100 ms tone, a 1000-step sweep and a 250 ms tone
// with silences between.  The host takes the processor away from the game
// for `game_held` of every `game_period` (other programs' time slices),
// calls the audio thread `audio_late` late every `audio_every` buffers, and
// ends every sleep of the game `oversleep` later than asked.
struct Host {
    uint64_t game_period = 0, game_held = 0;
    int audio_every = 0;
    uint64_t audio_late = 0;
    uint64_t oversleep = 0;
    uint64_t one_hold_at = 0, one_hold = 0;  // and once, from real time one_hold_at, for one_hold

    // The real time at which a game that wants to run at `real` runs.
    uint64_t game_runs_at(uint64_t real) const {
        if (one_hold != 0 && real >= one_hold_at && real < one_hold_at + one_hold) real = one_hold_at + one_hold;
        if (game_period != 0 && real % game_period < game_held) real += game_held - real % game_period;
        return real;
    }
};

struct Played {
    std::vector<int16_t> samples;
    uint64_t final_now = 0, final_real = 0;
};

Played play_program(const Host& host) {
    constexpr uint64_t kCost = 1'000;  // real time a service step takes
    const uint64_t buffer_ns = 512ull * 1'000'000'000ull / ToneStream::kRate;
    ToneStream stream(14 * kMs);
    Played played;
    played.samples.resize(512 * 150);

    // The game's program, as a list of actions: a tone change, or a wait.
    struct Action {
        bool wait;
        unsigned value;  // hz, or ms for a wait
    };
    std::vector<Action> program = {{true, 300}, {false, 440}, {true, 100}, {false, 0}, {true, 200}};
    for (unsigned hz = 1000; hz < 1500; ++hz) program.push_back({false, hz});
    for (unsigned hz = 1500; hz > 1000; --hz) program.push_back({false, hz});
    program.push_back({false, 0});
    program.push_back({true, 200});
    program.push_back({false, 1000});
    program.push_back({true, 250});
    program.push_back({false, 0});
    program.push_back({true, 300});

    uint64_t now = 0, game_real = 0;
    bool sounding = false;
    size_t next_action = 0;
    int buffer_index = 0;
    uint64_t audio_real = 0;
    while (next_action < program.size() || buffer_index * 512 < static_cast<int>(played.samples.size())) {
        const uint64_t audio_at =
            audio_real + (host.audio_every != 0 && buffer_index % host.audio_every == 0 ? host.audio_late : 0);
        const bool game_first = next_action < program.size() && game_real < audio_at;
        if (!game_first) {
            if (buffer_index * 512 >= static_cast<int>(played.samples.size())) break;
            stream.render(played.samples.data() + buffer_index * 512, 512, audio_at);
            ++buffer_index;
            audio_real += buffer_ns;
            continue;
        }
        const Action action = program[next_action++];
        game_real = host.game_runs_at(game_real) + kCost;
        sdl_pacing::Step step = sdl_pacing::step(now + machine::STEP_NS, game_real, sounding);
        if (step.sleep_until != 0)
            game_real = host.game_runs_at(std::max(game_real, step.sleep_until + host.oversleep));
        now = step.now;
        if (action.wait) {
            const uint64_t until = now + action.value * kMs;
            game_real = host.game_runs_at(
                std::max(game_real, sdl_pacing::wait_end_real(until, sounding) + host.oversleep));
            now = until;
        } else {
            sounding = action.value != 0;
            stream.change(now, action.value);
        }
    }
    // The step after the program: a clock left behind by an overslept wait
    // catches up here.
    game_real += kCost;
    played.final_now = sdl_pacing::step(now + machine::STEP_NS, game_real, sounding).now;
    played.final_real = game_real;
    return played;
}


TEST(SdlPacing, TonesKeepTheirEmulatedLengthOnABusyHost) {
    struct Load {
        const char* what;
        Host host;
    };
    const std::vector<Load> loads = {
        {"every sleep overslept by 6 ms", {.oversleep = 6 * kMs}},
        {"the game held up 12 ms of every 40", {.game_period = 40 * kMs, .game_held = 12 * kMs}},
        {"the game held up 20 ms of every 50", {.game_period = 50 * kMs, .game_held = 20 * kMs}},
        {"the audio thread 8 ms late every third buffer", {.audio_every = 3, .audio_late = 8 * kMs}},
        {"all of it at once",
         {.game_period = 30 * kMs, .game_held = 9 * kMs, .audio_every = 4, .audio_late = 5 * kMs,
          .oversleep = 4 * kMs}},
    };
    // Each length in samples at 48 kHz: the emulated time from the change
    // that starts it to the one that ends it (a wait ends a step before the
    // call that switches the speaker off), plus the 1 ms fade at its end;
    // the two ends fall on whole samples, each within one.
    const double step = 55'556e-9 * 48'000;
    const double nominal[3] = {4800 + step + 48, 1000 * step + 48, 12'000 + step + 48};
    const auto idle = tone_runs::tones(play_program({}).samples);
    ASSERT_EQ(idle.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(static_cast<double>(idle[i].length), nominal[i], 3) << "sound " << i;
    // Under load every sound is as long as on the idle host, to the sample
    // (a step gained or lost would be 2.7 samples).
    for (const Load& load : loads) {
        SCOPED_TRACE(load.what);
        Played played = play_program(load.host);
        auto runs = tone_runs::tones(played.samples);
        ASSERT_EQ(runs.size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(static_cast<double>(runs[i].length), static_cast<double>(idle[i].length), 1) << "sound " << i;
        // The emulated clock is never left behind real time for good.
        EXPECT_GE(played.final_now + sdl_pacing::kBehindNs + machine::STEP_NS, played.final_real);
    }
}

TEST(SdlPacing, AHoldUpLongerThanTheLeadDelaysTheRestOfASoundButNeverSqueezesIt) {
    // The sweep starts at 600 ms of real time (300 + 100 + 200 ms).
    Host host{.one_hold_at = 630 * kMs, .one_hold = 90 * kMs};
    Played played = play_program(host);
    auto runs = tone_runs::tones(played.samples);
    ASSERT_EQ(runs.size(), 3u);
    const double sweep = 1000 * 55'556e-9 * 48'000 + 48;
    EXPECT_GE(static_cast<double>(runs[1].length), sweep - 2);
    EXPECT_LE(static_cast<double>(runs[1].length), sweep + 90e-3 * 48'000);
}

}  // namespace
