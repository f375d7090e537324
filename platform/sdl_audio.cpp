// The speaker's SDL audio device.
#include "platform/sdl_audio.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "platform/sdl_clock.h"

namespace {

// The sound libraries below SDL (ALSA above all) print their own complaints
// on standard error when there is no sound device.  While the device is
// looked for, standard error goes to /dev/null; the game then says it once in
// its own words.
class QuietStandardError {
public:
    QuietStandardError() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStandardError() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

SdlSpeaker::SdlSpeaker(uint64_t origin_ns) : origin_ns_(origin_ns) {
    std::string problem;
    {
        QuietStandardError quiet;
        open_device(problem);
    }
    if (!problem.empty()) i_warn(("no sound: " + problem).c_str());  // plays silently
}

void SdlSpeaker::open_device(std::string& problem) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        problem = SDL_GetError();
        return;
    }
    SDL_AudioSpec want{};
    want.freq = ToneStream::kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kBufferSamples;
    want.callback = &SdlSpeaker::fill;
    want.userdata = this;
    // No changes allowed: SDL converts to whatever the device takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_ == 0) {
        problem = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
    const char* driver = SDL_GetCurrentAudioDriver();
    may_rest_ = driver == nullptr || std::strcmp(driver, "disk") != 0;
}

SdlSpeaker::~SdlSpeaker() {
    if (device_ == 0) return;
    if (resting_) SDL_UnlockAudioDevice(device_);
    // The sound already made is played to its end first (an audio thread
    // that fell behind the clock may still have some to play), for at most
    // a second.
    for (int waited = 0; waited < 1000 && !stream_.played_out(); waited += 5) SDL_Delay(5);
    SDL_CloseAudioDevice(device_);  // joins the audio thread
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSpeaker::change(uint64_t t_ns, unsigned hz) {
    if (device_ == 0) return;
    stream_.change(t_ns, hz);
    if (resting_) {
        resting_ = false;
        SDL_UnlockAudioDevice(device_);
    }
    quiet_since_ns_ = t_ns;
}

void SdlSpeaker::maybe_rest(uint64_t real_ns) {
    if (device_ == 0 || resting_ || !may_rest_ || !rests(stream_.played_out(), quiet_since_ns_, real_ns)) return;
    SDL_LockAudioDevice(device_);
    resting_ = true;
}

// Runs on SDL's audio thread.
void SDLCALL SdlSpeaker::fill(void* self, Uint8* bytes, int length) {
    auto* speaker = static_cast<SdlSpeaker*>(self);
    uint64_t now = sdl_clock::monotonic_ns();
    uint64_t real = now > speaker->origin_ns_ ? now - speaker->origin_ns_ : 0;
    auto* samples = reinterpret_cast<int16_t*>(bytes);
    speaker->stream_.render(samples, length / 2, real);
    // The volume scales what the stream made; the stream's timing is untouched.
    const int volume = speaker->volume_.load(std::memory_order_relaxed);
    if (volume < 100)
        for (int i = 0; i < length / 2; ++i) samples[i] = static_cast<int16_t>(samples[i] * volume / 100);
}
