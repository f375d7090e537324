// How the real side keeps the emulated clock with real time, without ever
// reshaping a sound.
//
// The emulated clock moves one step per service call; real time moves on its
// own.  Three rules keep the two together:
//   - Ahead: the game may run a little ahead of real time and then sleeps
//     (8 ms while the speaker is silent).  While the speaker sounds it may run
//     further ahead (30 ms, never less than 22 ms after a sleep), so that the
//     tone changes it makes reach the audio stream well before they are due
//     and a host that holds the game up for a while cannot make them late.
//   - Behind: a silent game that fell more than 1 ms behind (the host was
//     busy) jumps to real time; the timer ticks that fell due meanwhile are
//     still all delivered, each at its own emulated moment.  A sounding game
//     never jumps: every emulated step of a tone is a piece of its length, so
//     it runs on without sleeping until it has caught up.  Only a stall of
//     more than a second (the process was stopped) is jumped over anyway.
//   - Waits end exactly at their emulated end, whatever real time the sleep
//     overslept to: a tone started before a wait stops exactly when the wait
//     says, and the lag is caught up by the rules above.
// No SDL here, so that the tests can run it against a simulated host.
#pragma once

#include <algorithm>
#include <cstdint>

namespace sdl_pacing {

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kAheadNs = 8 * kMs;         // silent: the lead at which the game sleeps
constexpr uint64_t kSoundAheadNs = 30 * kMs;   // sounding: the lead at which it sleeps ...
constexpr uint64_t kSoundKeepNs = 22 * kMs;    // ... and the lead it keeps through the sleep
constexpr uint64_t kBehindNs = kMs;            // a lag below this is made up by running on
constexpr uint64_t kLongestRunOnNs = 1'000 * kMs;  // sounding: a lag above this is jumped anyway

// What a service step does with the clock.
struct Step {
    uint64_t now;          // the emulated time to use
    uint64_t sleep_until;  // real time to sleep until first, 0 for no sleep
};

// `now`: the emulated time after the step; `real`: real time on the same scale.
inline Step step(uint64_t now, uint64_t real, bool sounding) {
    if (now > real + kBehindNs) {
        const uint64_t lead = now - real;
        if (!sounding && lead > kAheadNs) return {now, now};
        if (sounding && lead > kSoundAheadNs) return {now, now - kSoundKeepNs};
        return {now, 0};
    }
    if (now + kBehindNs < real && (!sounding || real - now > kLongestRunOnNs)) return {real, 0};
    return {now, 0};
}

// The real time at which a blocking wait for emulated time `until` may end.
inline uint64_t wait_end_real(uint64_t until, bool sounding) {
    return sounding ? (until > kSoundKeepNs ? until - kSoundKeepNs : 0) : until;
}

// The emulated time a blocking wait from `now` toward `until` ends at, when
// it ends at real time `real`: never past `until`, never before `now`.
inline uint64_t wait_result(uint64_t now, uint64_t until, uint64_t real) {
    return std::min(until, std::max(now, real));
}

}  // namespace sdl_pacing
