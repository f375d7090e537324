// The PC speaker as an audio stream: a band-limited square wave whose tone
// changes land at the sample matching the emulated time they were made at.
//
// The game thread hands in timed changes (change()); the audio thread asks
// for samples (render()) and says what the real clock reads.  A change made
// at emulated time t is played `latency` after t: the stream keeps a
// timeline that maps its samples to emulated time and advances it by exactly
// one sample period per sample, so the length of a tone is exact to the
// sample.  A change that arrives after its sample was played holds the
// timeline back until it, so a sound is delayed but never squeezed.  While
// the speaker is silent the timeline glides toward the real clock, which
// absorbs any drift between the sound card's clock and the system's and any
// delay taken on during a sound.  No SDL here: the tests run it without a
// sound card.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

class ToneStream {
public:
    static constexpr int kRate = 48'000;
    static constexpr unsigned kHighestHz = 12'000;  // higher tones are not played

    explicit ToneStream(uint64_t latency_ns) : latency_ns_(static_cast<int64_t>(latency_ns)) {}

    // Game thread: from emulated time `t_ns` on, the speaker sounds `hz`
    // (0: off).  Times never decrease.
    void change(uint64_t t_ns, unsigned hz);

    // Audio thread: the next `count` samples, asked for when the real clock
    // reads `real_ns` (on the emulated clock's scale: 0 at the start).
    void render(int16_t* out, int count, uint64_t real_ns);

    // Changes that reached the stream after their sample had been played
    // (the timeline waited for them).
    uint64_t late_changes() const { return late_.load(std::memory_order_relaxed); }

    // True once every change handed in has been played and the speaker has
    // faded to silence.
    bool played_out() const { return played_out_.load(std::memory_order_acquire); }

private:
    struct Change {
        int64_t t;
        unsigned hz;
    };
    static constexpr int kQueue = 8192;
    static constexpr int kRampSamples = 48;  // 1 ms fade in and out: no clicks
    static constexpr double kAmplitude = 0.25 * 32767;

    int64_t time_at(int64_t sample) const;
    int64_t sample_at(int64_t t) const;
    void set_tone(unsigned hz);
    double next_sample();

    const int64_t latency_ns_;

    // Shared: the queue of changes, in time order.
    std::mutex mutex_;
    Change queue_[kQueue];
    int head_ = 0, count_ = 0;
    std::atomic<uint64_t> late_{0};
    std::atomic<bool> played_out_{true};

    // Audio thread only.
    bool anchored_ = false;
    int64_t position_ = 0;        // samples produced so far
    int64_t anchor_sample_ = 0;   // the timeline: sample anchor_sample_ plays
    int64_t anchor_ns_ = 0;       //   the emulated moment anchor_ns_
    bool sounding_ = false;       // the speaker is on
    double phase_ = 0;            // position in the wave's period, 0..1
    double step_ = 0;             // phase advance per sample
    double gain_ = 0;             // envelope, 0..1
};
