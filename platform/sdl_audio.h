// The PC speaker through SDL audio: 48 kHz mono, 512-sample buffers, each
// tone change played one display frame (14 ms) after the emulated moment it
// was made at.  Without a sound device the speaker is silent.
//
// SDL's audio thread wakes for every buffer, about 94 times a second, even
// when there is nothing but silence to play, and that alone is most of what
// an idle game costs.  So after a second of silence the speaker rests: the
// game thread holds the device's lock, which keeps the audio thread asleep
// in front of the callback, and lets go at the next tone change.  The device
// meanwhile plays out what it had and runs dry, which is silence too; the
// stream's timeline finds the real clock again at the next buffer
// (sdl_tone.h).  Not for the disk driver, whose file is a real-time recording
// that must keep its silences.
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
    // Game thread, now and then: rests the device when every sound has been
    // played and nothing changed for kRestAfterNs (real time on the emulated
    // clock's scale).
    void maybe_rest(uint64_t real_ns);
    static constexpr uint64_t kRestAfterNs = 1'000'000'000;
    // Whether the speaker rests after silence from `quiet_since_ns` until
    // `real_ns`, every sound played out.
    static bool rests(bool played_out, uint64_t quiet_since_ns, uint64_t real_ns) {
        return played_out && real_ns >= quiet_since_ns + kRestAfterNs;
    }
    bool resting() const { return resting_; }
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
    bool may_rest_ = true;        // false for a recording driver
    bool resting_ = false;        // the game thread holds the device's lock
    uint64_t quiet_since_ns_ = 0; // real time of the last change (or of the start)
};
