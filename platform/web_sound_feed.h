// The speaker's sound for a browser page: the SDL side's ToneStream, with
// its samples made ahead on the game's own thread and handed to the page's
// audio worklet, which plays them one after the other.
//
// The page has no audio callback that the game could answer in time: the
// worklet runs on the browser's audio thread, the game only between its
// yields.  So whenever the game yields, the feed tops the worklet's queue up
// to kQueueMs of sound.  A sample made when `queued` ms are still waiting
// plays that much later, and that is the real time the stream is told it
// plays at; the stream's timeline then puts a change made at emulated time
// t at real time t + kLatencyNs, as on the SDL side.  The latency is more
// than the queue and one chunk, so a change is always in before its samples
// are made.
//
// Until the player's first key or click the browser lets no sound start:
// what would have played meanwhile is made and dropped, so that the
// stream's timeline stays with the real clock.  No browser here: the tests
// run it in Node.js and natively.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/sdl_tone.h"

class SoundFeed {
public:
    static constexpr double kQueueMs = 40;
    static constexpr uint64_t kLatencyNs = 60'000'000;
    static constexpr int kChunk = 512;

    // Game thread: from emulated time `t_ns` on, the speaker sounds `hz`.
    void change(uint64_t t_ns, unsigned hz) { stream_.change(t_ns, hz); }

    // At real time `real_ns` (the emulated clock's scale), with `queued_ms`
    // of sound still waiting in the worklet (negative: sound cannot play
    // yet): makes what is due and hands it to `push` as samples in -1..1,
    // scaled by `volume` (0..100).
    void feed(uint64_t real_ns, double queued_ms, int volume, const std::function<void(const float*, int)>& push);

    uint64_t late_changes() const { return stream_.late_changes(); }

private:
    ToneStream stream_{kLatencyNs};
    int16_t chunk_[kChunk] = {};
    float samples_[kChunk] = {};
    uint64_t dropped_until_ns_ = 0;  // made and dropped up to here (no sound allowed yet)
};
