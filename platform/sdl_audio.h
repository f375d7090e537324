// The PC speaker through SDL audio: 48 kHz mono, 512-sample buffers, each
// tone change played one display frame (14 ms) after the emulated moment it
// was made at.  Without a sound device the speaker is silent.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/sdl_tone.h"

class SdlSpeaker {
public:
    static constexpr uint64_t kLatencyNs = 14'000'000;  // about one 70 Hz frame
    static constexpr int kBufferSamples = 512;

    // `origin_ns`: the monotonic time at which the emulated clock read 0.
    explicit SdlSpeaker(uint64_t origin_ns);
    ~SdlSpeaker();
    SdlSpeaker(const SdlSpeaker&) = delete;
    SdlSpeaker& operator=(const SdlSpeaker&) = delete;

    void change(uint64_t t_ns, unsigned hz);
    // Loudness 0..100 (0: silent), for mute and the volume keys.
    void set_volume(int percent) { volume_.store(percent, std::memory_order_relaxed); }
    bool has_device() const { return device_ != 0; }
    uint64_t late_changes() const { return stream_.late_changes(); }

private:
    void open_device(std::string& problem);
    static void SDLCALL fill(void* self, Uint8* bytes, int length);

    uint64_t origin_ns_;
    ToneStream stream_{kLatencyNs};
    SDL_AudioDeviceID device_ = 0;
    std::atomic<int> volume_{100};
};
