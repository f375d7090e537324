// The speaker's sound made ahead for the page's audio worklet, against a
// simulated page: the game yields at uneven moments, the worklet plays 48
// samples a millisecond from the first one it was given.  Built twice: with
// the native tests, and for Node.js with the browser build.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/web_sound_feed.h"

namespace {

constexpr uint64_t kMs = 1'000'000;

// A page whose worklet starts playing at `start_ms` and never runs dry
// unless the feed lets it.
struct Page {
    uint64_t start_ms;
    std::vector<float> played;  // every sample pushed, in playing order

    double queued_ms(uint64_t real_ms) const {
        if (real_ms < start_ms) return -1;
        const double done = static_cast<double>(real_ms - start_ms);
        return std::max(0.0, static_cast<double>(played.size()) / 48.0 - done);
    }
    void feed(SoundFeed& feed, uint64_t real_ms, int volume = 100) {
        feed.feed(real_ms * kMs, queued_ms(real_ms), volume,
                  [this](const float* samples, int count) { played.insert(played.end(), samples, samples + count); });
    }
    // The real time at which sample i plays.
    double at_ms(size_t i) const { return static_cast<double>(start_ms) + static_cast<double>(i) / 48.0; }
};

size_t first_sound(const std::vector<float>& samples, size_t from = 0) {
    for (size_t i = from; i < samples.size(); ++i)
        if (samples[i] != 0) return i;
    return samples.size();
}

size_t last_sound(const std::vector<float>& samples) {
    for (size_t i = samples.size(); i > 0; --i)
        if (samples[i - 1] != 0) return i - 1;
    return 0;
}

// Yields every 3 to 17 ms, unevenly, from `from_ms` to `to_ms`.
void run(SoundFeed& feed, Page& page, uint64_t from_ms, uint64_t to_ms, int volume = 100) {
    const uint64_t steps[] = {3, 17, 8, 11, 5, 16, 9};
    int k = 0;
    for (uint64_t t = from_ms; t <= to_ms; t += steps[k++ % 7]) page.feed(feed, t, volume);
}

TEST(WebSoundFeed, AToneSoundsItsLengthOneLatencyAfterItWasMade) {
    SoundFeed feed;
    Page page{300, {}};  // no sound allowed before the first click at 300 ms
    feed.change(100 * kMs, 1000);  // a tone made before sound was allowed is dropped
    feed.change(150 * kMs, 0);
    run(feed, page, 0, 500);
    feed.change(500 * kMs, 1000);
    feed.change(600 * kMs, 0);
    run(feed, page, 500, 900);
    ASSERT_FALSE(page.played.empty());
    const size_t on = first_sound(page.played);
    const size_t off = last_sound(page.played);
    // Made at 500 ms, played at 500 ms plus the latency (the stream's
    // timeline follows the real clock to a quarter of a millisecond while the
    // speaker is silent), and 100 ms long with its 1 ms fade out, to the sample.
    EXPECT_NEAR(page.at_ms(on), 500.0 + SoundFeed::kLatencyNs / 1e6, 0.25 + 1 / 48.0);
    EXPECT_NEAR(static_cast<double>(off - on + 1), 100 * 48 + 48, 2);
    EXPECT_EQ(feed.late_changes(), 0u);
}

TEST(WebSoundFeed, WhatSoundedBeforeSoundWasAllowedIsNeverHeard) {
    // The page yields seldom before the first click at 300 ms.
    SoundFeed feed;
    Page page{300, {}};
    feed.change(100 * kMs, 1000);
    feed.change(150 * kMs, 0);
    page.feed(feed, 0);
    page.feed(feed, 290);
    run(feed, page, 300, 600);
    EXPECT_GT(page.played.size(), 0u);
    EXPECT_EQ(first_sound(page.played), page.played.size());
}

TEST(WebSoundFeed, TheQueueStaysShort) {
    SoundFeed feed;
    Page page{0, {}};
    for (uint64_t t = 0; t < 2000; t += 7) {
        page.feed(feed, t);
        EXPECT_LT(page.queued_ms(t), SoundFeed::kQueueMs + SoundFeed::kChunk / 48.0) << t;
        EXPECT_GE(page.queued_ms(t), SoundFeed::kQueueMs) << t;
    }
}

TEST(WebSoundFeed, VolumeScalesTheWaveOnly) {
    SoundFeed loud, quiet, muted;
    Page a{0, {}}, b{0, {}}, c{0, {}};
    for (SoundFeed* f : {&loud, &quiet, &muted}) {
        f->change(50 * kMs, 440);
        f->change(150 * kMs, 0);
    }
    run(loud, a, 0, 400, 100);
    run(quiet, b, 0, 400, 50);
    run(muted, c, 0, 400, 0);
    ASSERT_EQ(a.played.size(), b.played.size());
    float peak = 0;
    for (size_t i = 0; i < a.played.size(); ++i) {
        EXPECT_FLOAT_EQ(b.played[i], a.played[i] / 2) << i;
        peak = std::max(peak, std::fabs(a.played[i]));
    }
    EXPECT_GT(peak, 0.2f);
    EXPECT_LE(peak, 1.0f);
    EXPECT_EQ(first_sound(c.played), c.played.size());
}

}  // namespace
