// The speaker's square wave: PolyBLEP band-limiting, timed changes.
#include "platform/sdl_tone.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int64_t kSnapNs = 50'000'000;   // silent and further off than this: jump to the real clock
constexpr int64_t kStallNs = 1'000'000'000;  // sounding: only a stall this long moves the timeline
constexpr int64_t kGlideNs = 250'000;     // silent and further off than this: glide toward it

// The polynomial band-limited step: the correction of a naive edge at phase
// 0 for a wave advancing `dt` per sample.
double poly_blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

void ToneStream::change(uint64_t t_ns, unsigned hz) {
    std::lock_guard lock(mutex_);
    played_out_.store(false, std::memory_order_release);
    if (count_ == kQueue) {
        // The audio thread is not taking changes: keep the last state right.
        queue_[(head_ + count_ - 1) % kQueue].hz = hz;
        return;
    }
    queue_[(head_ + count_) % kQueue] = {static_cast<int64_t>(t_ns), hz};
    ++count_;
}

// 1e9 / 48000 ns per sample is 62500 / 3.
int64_t ToneStream::time_at(int64_t sample) const {
    return anchor_ns_ + (sample - anchor_sample_) * 62'500 / 3;
}

int64_t ToneStream::sample_at(int64_t t) const {
    int64_t d = t - anchor_ns_;
    int64_t samples = d >= 0 ? (d * 3 + 31'250) / 62'500 : -((-d * 3 + 31'250) / 62'500);
    return anchor_sample_ + samples;
}

void ToneStream::set_tone(unsigned hz) {
    sounding_ = hz != 0 && hz <= kHighestHz;
    if (sounding_) step_ = static_cast<double>(hz) / kRate;  // the phase runs on: no jump
}

double ToneStream::next_sample() {
    if (sounding_)
        gain_ = std::min(1.0, gain_ + 1.0 / kRampSamples);
    else
        gain_ = std::max(0.0, gain_ - 1.0 / kRampSamples);
    if (gain_ == 0.0) {
        phase_ = 0;  // the next tone starts on a rising edge
        return 0.0;
    }
    double half = phase_ + 0.5;
    if (half >= 1.0) half -= 1.0;
    double y = (phase_ < 0.5 ? 1.0 : -1.0) + poly_blep(phase_, step_) - poly_blep(half, step_);
    phase_ += step_;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return y * gain_;
}

void ToneStream::render(int16_t* out, int count, uint64_t real_ns) {
    const int64_t target = static_cast<int64_t>(real_ns) - latency_ns_;  // due at this buffer's start
    // The changes due in this buffer, taken out under the lock.
    constexpr int kBatch = 1024;
    Change due[kBatch];
    int due_count = 0;
    {
        std::lock_guard lock(mutex_);
        if (!anchored_) {
            anchored_ = true;
            anchor_sample_ = position_;
            anchor_ns_ = target;
        }
        const int64_t error = time_at(position_) - target;
        const bool silent = !sounding_ && gain_ == 0.0 && count_ == 0;
        // While a tone sounds the timeline holds, so that a late buffer (the
        // audio thread held up) delays the tone instead of cutting it short;
        // the lost time is made up in the next silence.
        if (std::llabs(error) > (silent ? kSnapNs : kStallNs)) {
            anchor_sample_ = position_;
            anchor_ns_ = target;
        } else if (silent && std::llabs(error) > kGlideNs) {
            anchor_ns_ = time_at(position_) - error / 4;
            anchor_sample_ = position_;
        }
        // A change that comes after its sample has been played (the game was
        // held up for longer than it had run ahead): the timeline waits for
        // it, so that the rest of the sound keeps its shape, delayed instead
        // of squeezed into this buffer.
        if (count_ > 0 && queue_[head_].t < time_at(position_)) {
            late_.fetch_add(1, std::memory_order_relaxed);
            anchor_sample_ = position_;
            anchor_ns_ = queue_[head_].t;
        }
        const int64_t end = time_at(position_ + count);
        while (count_ > 0 && due_count < kBatch && queue_[head_].t < end) {
            due[due_count++] = queue_[head_];
            head_ = (head_ + 1) % kQueue;
            --count_;
        }
    }
    if (due_count == 0 && !sounding_ && gain_ == 0.0) {
        // Silence, and nothing changes in this buffer: what next_sample()
        // would make, without making it sample by sample.
        std::fill(out, out + count, int16_t{0});
        phase_ = 0;
        position_ += count;
        std::lock_guard lock(mutex_);
        played_out_.store(count_ == 0, std::memory_order_release);
        return;
    }
    int next = 0;
    for (int i = 0; i < count; ++i) {
        while (next < due_count && sample_at(due[next].t) <= position_ + i) set_tone(due[next++].hz);
        out[i] = static_cast<int16_t>(std::lround(next_sample() * kAmplitude));
    }
    while (next < due_count) set_tone(due[next++].hz);  // rounding put them past the end
    position_ += count;
    std::lock_guard lock(mutex_);
    played_out_.store(count_ == 0 && !sounding_ && gain_ == 0.0, std::memory_order_release);
}
