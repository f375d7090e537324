// The speaker's SDL audio device.
#include "platform/sdl_audio.h"

#include "platform/sdl_clock.h"

SdlSpeaker::SdlSpeaker(uint64_t origin_ns) : origin_ns_(origin_ns) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;  // no sound: play silently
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
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

SdlSpeaker::~SdlSpeaker() {
    if (device_ == 0) return;
    // The sound already made is played to its end first (an audio thread
    // that fell behind the clock may still have some to play), for at most
    // a second.
    for (int waited = 0; waited < 1000 && !stream_.played_out(); waited += 5) SDL_Delay(5);
    SDL_CloseAudioDevice(device_);  // joins the audio thread
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSpeaker::change(uint64_t t_ns, unsigned hz) {
    if (device_ != 0) stream_.change(t_ns, hz);
}

// Runs on SDL's audio thread.
void SDLCALL SdlSpeaker::fill(void* self, Uint8* bytes, int length) {
    auto* speaker = static_cast<SdlSpeaker*>(self);
    uint64_t now = sdl_clock::monotonic_ns();
    uint64_t real = now > speaker->origin_ns_ ? now - speaker->origin_ns_ : 0;
    speaker->stream_.render(reinterpret_cast<int16_t*>(bytes), length / 2, real);
}
