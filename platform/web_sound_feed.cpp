// The speaker's sound made ahead for the page's audio worklet.
#include "platform/web_sound_feed.h"

#include <algorithm>

// Called each time the game yields; `push` receives samples that play one after the other, so the
// stream is told each chunk's real play time.
void SoundFeed::feed(uint64_t real_ns, double queued_ms, int volume,
                     const std::function<void(const float*, int)>& push) {
    if (queued_ms < 0) {
        if (real_ns <= dropped_until_ns_) return;
        // No sound allowed yet: the time since the last call is rendered and thrown away, in whole
        // chunks and capped at one second of samples, so the stream's timeline keeps up with the
        // real clock.
        const uint64_t due = std::min<uint64_t>((real_ns - dropped_until_ns_) * ToneStream::kRate / 1'000'000'000ull,
                                                ToneStream::kRate);
        for (uint64_t made = 0; made < due; made += kChunk) stream_.render(chunk_, kChunk, real_ns);
        dropped_until_ns_ = real_ns;
        return;
    }
    dropped_until_ns_ = real_ns;
    // Maps int16 samples to -1..1 scaled by volume, e.g. volume 50 turns 32767 into about 0.5.
    const float gain = static_cast<float>(std::clamp(volume, 0, 100)) / (100.0f * 32768.0f);
    while (queued_ms < kQueueMs) {
        // A chunk starts playing after everything already queued, so it is stamped with now plus
        // the queued time.
        stream_.render(chunk_, kChunk, real_ns + static_cast<uint64_t>(queued_ms * 1e6));
        for (int i = 0; i < kChunk; ++i) samples_[i] = static_cast<float>(chunk_[i]) * gain;
        push(samples_, kChunk);
        queued_ms += kChunk * 1000.0 / ToneStream::kRate;
    }
}
