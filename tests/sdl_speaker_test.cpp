// The speaker's audio stream: tone changes land at the sample of their
// emulated time, tones keep their length and frequency, the square wave is
// band-limited, and starts and stops without clicks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/sdl_audio.h"
#include "platform/sdl_tone.h"
#include "tone_runs.h"

namespace {

using tone_runs::Span;
using tone_runs::tones;

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kLatency = 14 * kMs;
constexpr int kBuffer = 512;
constexpr double kRate = ToneStream::kRate;

// Plays the stream for `seconds` in buffers of 512 samples, the real clock
// advancing `clock_rate` times as fast as the samples.  `at` is called with
// the real time before each buffer, to hand in changes as a game would.
template <typename At>
std::vector<int16_t> play(ToneStream& stream, double seconds, At at, double clock_rate = 1.0) {
    std::vector<int16_t> out(static_cast<size_t>(seconds * kRate) / kBuffer * kBuffer);
    for (size_t i = 0; i < out.size(); i += kBuffer) {
        auto real = static_cast<uint64_t>(kLatency + static_cast<double>(i) * 1e9 / kRate * clock_rate);
        at(real);
        stream.render(out.data() + i, kBuffer, real);
    }
    return out;
}


double frequency(const std::vector<int16_t>& s, Span run) {
    int crossings = 0;
    size_t first = 0, last = 0;
    for (size_t k = run.start + 1; k < run.start + run.length; ++k)
        if (s[k - 1] < 0 && s[k] >= 0) {
            if (crossings++ == 0) first = k;
            last = k;
        }
    return (crossings - 1) * kRate / static_cast<double>(last - first);
}

// Changes handed in exactly when the game makes them: all those up to the real time.
struct Script {
    std::vector<std::pair<uint64_t, unsigned>> changes;
    size_t next = 0;
    void operator()(ToneStream& stream, uint64_t real) {
        for (; next < changes.size() && changes[next].first <= real; ++next)
            stream.change(changes[next].first, changes[next].second);
    }
};

TEST(SdlSpeaker, TonesLandAtTheirSampleWithTheirLengthAndFrequency) {
    ToneStream stream(kLatency);
    Script script{{{20 * kMs, 440}, {120 * kMs, 0}, {333 * kMs, 1000}, {583 * kMs, 0}}};
    auto samples = play(stream, 0.8, [&](uint64_t real) { script(stream, real); });
    auto runs = tones(samples);
    ASSERT_EQ(runs.size(), 2u);
    // Emulated time t plays at sample t * 48 kHz; each tone fades out over 48
    // samples (the last of which is 0, as is the first of the tone).
    // (The first sample of a tone is the middle of its first edge: 0.)
    EXPECT_NEAR(static_cast<double>(runs[0].start), 960, 1);
    EXPECT_NEAR(static_cast<double>(runs[0].length), 4800 + 48, 2);
    EXPECT_NEAR(static_cast<double>(runs[1].start), 15'984, 1);
    EXPECT_NEAR(static_cast<double>(runs[1].length), 12'000 + 48, 2);
    EXPECT_NEAR(frequency(samples, runs[0]), 440.0, 0.5);
    EXPECT_NEAR(frequency(samples, runs[1]), 1000.0, 0.5);
    EXPECT_EQ(stream.late_changes(), 0u);
}

TEST(SdlSpeaker, AThousandStepSweepLastsItsEmulatedTime) {
    ToneStream stream(kLatency);
    Script script;
    uint64_t t = 50 * kMs;
    for (unsigned hz = 1000; hz < 1500; ++hz, t += 55'556) script.changes.push_back({t, hz});
    for (unsigned hz = 1500; hz > 1000; --hz, t += 55'556) script.changes.push_back({t, hz});
    script.changes.push_back({t, 0});
    auto samples = play(stream, 0.3, [&](uint64_t real) { script(stream, real); });
    auto runs = tones(samples);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_NEAR(static_cast<double>(runs[0].length), 1000 * 55'556e-9 * kRate + 48, 2);
    EXPECT_NEAR(frequency(samples, runs[0]), 1250.0, 15.0);
}

TEST(SdlSpeaker, StartsAndStopsWithoutClicks) {
    ToneStream stream(kLatency);
    Script script{{{20 * kMs, 60}, {120 * kMs, 0}, {200 * kMs, 2000}, {207 * kMs, 0}}};
    auto samples = play(stream, 0.3, [&](uint64_t real) { script(stream, real); });
    int largest_step = 0, loudest = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        largest_step = std::max(largest_step, std::abs(samples[i] - samples[i - 1]));
        loudest = std::max(loudest, std::abs(static_cast<int>(samples[i])));
    }
    // A 60 Hz square wave has edges, but band-limited ones reach full swing
    // over a few samples; a click would be a jump of the whole amplitude
    // from silence.  Starting and stopping fades over 1 ms.
    ASSERT_GT(loudest, 4000);
    for (Span run : tones(samples)) {
        for (size_t k : {run.start, run.start + run.length}) {
            int before = k > 0 ? samples[k - 1] : 0;
            EXPECT_LT(std::abs(samples[k] - before), loudest / 16) << "at sample " << k;
        }
    }
    EXPECT_LE(largest_step, 2 * loudest + 1);
}

// Magnitude of the component at `hz` (Hann window, Goertzel).
double magnitude(const std::vector<int16_t>& s, size_t from, size_t count, double hz) {
    double w = 2 * M_PI * hz / kRate, c = 2 * std::cos(w), s1 = 0, s2 = 0;
    for (size_t i = 0; i < count; ++i) {
        double hann = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / static_cast<double>(count));
        double s0 = s[from + i] * hann + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return std::sqrt(s1 * s1 + s2 * s2 - c * s1 * s2);
}

TEST(SdlSpeaker, SquareWaveIsBandLimited) {
    // The harmonics of a square wave above 24 kHz fold back between the true
    // ones as an aliasing whine; the ones that land below 12 kHz are heard.
    for (double f0 : {1499.0, 3150.0}) {
        SCOPED_TRACE(f0);
        ToneStream stream(kLatency);
        Script script{{{10 * kMs, static_cast<unsigned>(f0)}}};
        auto samples = play(stream, 1.2, [&](uint64_t real) { script(stream, real); });
        const size_t from = 9600, count = 38'400;  // 0.8 s of steady tone
        const double fundamental = magnitude(samples, from, count, f0);
        double worst_alias = 0;
        for (int k = 3; k < 400; k += 2) {
            if (k * f0 < kRate / 2) continue;  // a true harmonic
            double f = std::fmod(k * f0, kRate);
            if (f > kRate / 2) f = kRate - f;
            bool on_harmonic = false;
            for (int j = 1; j * f0 < kRate / 2; j += 2) on_harmonic = on_harmonic || std::abs(j * f0 - f) < 20;
            if (on_harmonic || f < 50 || f > 12'000) continue;
            worst_alias = std::max(worst_alias, magnitude(samples, from, count, f));
        }
        // A naive square wave folds back at -28 dB (1499 Hz) and -22 dB
        // (3150 Hz) under the fundamental; the band-limited one below -50 dB.
        EXPECT_LT(20 * std::log10(worst_alias / fundamental), -45.0);
    }
}

TEST(SdlSpeaker, FollowsTheRealClockThroughSilenceWhileKeepingToneLengths) {
    // The sound card's clock runs 1 % slow or fast against the system's: the
    // timeline slips (20 ms in 2 s), and glides back while the speaker is
    // silent; a tone keeps its length to the sample.
    for (double clock_rate : {1.01, 0.99}) {
        SCOPED_TRACE(clock_rate);
        ToneStream stream(kLatency);
        std::vector<uint64_t> buffer_real;
        Script script{{{2000 * kMs, 880}, {2100 * kMs, 0}}};
        auto samples = play(stream, 2.5, [&](uint64_t real) {
            buffer_real.push_back(real);
            script(stream, real);
        }, clock_rate);
        auto runs = tones(samples);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_NEAR(static_cast<double>(runs[0].length), 4800 + 48, 2);
        // When the tone started, in real time: its emulated time plus the latency.
        const size_t buffer = runs[0].start / kBuffer;
        const double started = static_cast<double>(buffer_real[buffer]) +
                               static_cast<double>(runs[0].start % kBuffer) * 1e9 / kRate * clock_rate;
        EXPECT_NEAR(started, static_cast<double>(2000 * kMs + kLatency), 1e6);
        EXPECT_EQ(stream.late_changes(), 0u);
    }
}

TEST(SdlSpeaker, AHeldUpAudioThreadDelaysATurnOfToneButKeepsItsLength) {
    // A 200 ms tone; in its middle the audio thread is held up for 60 ms.
    ToneStream stream(kLatency);
    std::vector<int16_t> samples(48000);
    uint64_t real = kLatency;
    Script script{{{100 * kMs, 880}, {300 * kMs, 0}}};
    for (size_t i = 0; i + kBuffer <= samples.size(); i += kBuffer) {
        script(stream, real);
        stream.render(samples.data() + i, kBuffer, real);
        real += static_cast<uint64_t>(kBuffer * 1e9 / kRate);
        if (i / kBuffer == 14) real += 60 * kMs;  // about 150 ms in
    }
    auto runs = tones(samples);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_NEAR(static_cast<double>(runs[0].length), 9600 + 48, 2);
}

TEST(SdlSpeaker, ChangesThatComeTooLateSoundAtOnce) {
    ToneStream stream(kLatency);
    std::vector<int16_t> samples(kBuffer * 4);
    stream.render(samples.data(), kBuffer, kLatency);  // the stream starts
    stream.change(0, 500);                               // made long before: late
    stream.render(samples.data() + kBuffer, kBuffer, kLatency + 10'666'667);
    EXPECT_EQ(stream.late_changes(), 1u);
    EXPECT_NE(samples[kBuffer + 10], 0);
}

}  // namespace

namespace {

// The speaker rests after a second of silence: its audio thread asks for no
// buffers at all until the next tone change.  That tone must still start
// one latency after its emulated time, by the real clock, with its length.
TEST(SdlSpeaker, AfterARestTheNextToneLandsAtItsTimeWithItsLength) {
    ToneStream stream(kLatency);
    std::vector<int16_t> samples(48000);
    const auto buffer_ns = static_cast<uint64_t>(kBuffer * 1e9 / kRate);
    uint64_t real = kLatency;
    std::vector<uint64_t> buffer_real;
    Script script{{{100 * kMs, 440}, {200 * kMs, 0}, {7300 * kMs, 880}, {7400 * kMs, 0}}};
    for (size_t i = 0; i + kBuffer <= samples.size(); i += kBuffer) {
        // Buffer 50 (about 0.55 s on): the device rests until the change of
        // 7300 ms comes, and is asked for a buffer as soon as it comes.
        if (i / kBuffer == 50) real = 7300 * kMs;
        script(stream, real);
        buffer_real.push_back(real);
        stream.render(samples.data() + i, kBuffer, real);
        real += buffer_ns;
    }
    auto runs = tones(samples);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NEAR(static_cast<double>(runs[1].length), 4800 + 48, 2);
    const double started = static_cast<double>(buffer_real[runs[1].start / kBuffer]) +
                           static_cast<double>(runs[1].start % kBuffer) * 1e9 / kRate;
    EXPECT_NEAR(started, static_cast<double>(7300 * kMs + kLatency), 1e6);
    EXPECT_EQ(stream.late_changes(), 0u);
}

TEST(SdlSpeaker, RestsOnlyAfterASecondOfSilenceWithEverythingPlayed) {
    constexpr uint64_t kS = 1000 * kMs;
    EXPECT_FALSE(SdlSpeaker::rests(true, 5 * kS, 5 * kS + 999 * kMs));   // silent for 0.999 s
    EXPECT_TRUE(SdlSpeaker::rests(true, 5 * kS, 6 * kS));                // for a second
    EXPECT_FALSE(SdlSpeaker::rests(false, 5 * kS, 60 * kS));             // a tone still sounds
    EXPECT_FALSE(SdlSpeaker::rests(true, 5 * kS, 4 * kS));               // the clock behind the change
}

// On SDL's dummy driver, whose thread asks for buffers as a sound card
// would: a device at rest wakes at the next tone, and stays awake while it
// sounds.
TEST(SdlSpeaker, ARestingDeviceWakesAtTheNextTone) {
    constexpr uint64_t kS = 1000 * kMs;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlSpeaker speaker(0);
    ASSERT_TRUE(speaker.has_device());
    speaker.maybe_rest(500 * kMs);  // half a second of silence: not yet
    EXPECT_FALSE(speaker.resting());
    speaker.maybe_rest(2 * kS);
    EXPECT_TRUE(speaker.resting());
    speaker.change(2 * kS, 440);
    EXPECT_FALSE(speaker.resting());
    speaker.maybe_rest(9 * kS);  // the tone goes on: nothing is played out
    EXPECT_FALSE(speaker.resting());
}

TEST(SdlSpeaker, PlayedOutOnlyOnceEveryChangeHasSoundedAndFaded) {
    ToneStream stream(kLatency);
    std::vector<int16_t> samples(kBuffer);
    EXPECT_TRUE(stream.played_out());
    stream.change(20 * kMs, 440);
    stream.change(40 * kMs, 0);
    EXPECT_FALSE(stream.played_out());
    uint64_t real = kLatency;
    // Buffer i plays emulated time 10.67 i ms on: the tone ends at 40 ms, in
    // the fourth buffer, and its 1 ms fade with it.
    for (int i = 0; i < 3; ++i, real += 10'666'667) {
        stream.render(samples.data(), kBuffer, real);
        EXPECT_FALSE(stream.played_out()) << "buffer " << i;
    }
    stream.render(samples.data(), kBuffer, real);
    EXPECT_TRUE(stream.played_out());

    // A tone that goes on, its change taken long ago: never played out.
    stream.change(100 * kMs, 880);
    for (int i = 0; i < 20; ++i, real += 10'666'667) {
        stream.render(samples.data(), kBuffer, real);
        EXPECT_FALSE(stream.played_out()) << "buffer " << i;
    }
}

}  // namespace
