// Preloaded into the game by bench/click_latency.sh (LD_PRELOAD): stands
// between SDL and the game's audio callback and writes, to the file named by
// PELORIX_SOUND_SPY_FILE, one line per sound that starts after silence: the
// monotonic time in nanoseconds at which its first sample was handed to the
// audio device (the callback's time plus the sample's place in the buffer).
// A benchmark tool only: nothing of the game's own code knows of it.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

SDL_AudioCallback g_callback = nullptr;
void* g_userdata = nullptr;
int g_rate = 48'000;
int g_file = -1;
bool g_silent = true;  // the last buffer was silence

uint64_t monotonic_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(ts.tv_nsec);
}

void SDLCALL spy(void* userdata, Uint8* bytes, int length) {
    (void)userdata;
    const uint64_t asked = monotonic_ns();
    g_callback(g_userdata, bytes, length);
    const auto* samples = reinterpret_cast<const int16_t*>(bytes);
    int first = -1;
    for (int i = 0; i < length / 2; ++i)
        if (samples[i] != 0) {
            first = i;
            break;
        }
    if (first >= 0 && g_silent && g_file >= 0) {
        char line[32];
        const int n = std::snprintf(line, sizeof line, "%llu\n",
                                    static_cast<unsigned long long>(asked + static_cast<uint64_t>(first) * 1'000'000'000u / g_rate));
        if (write(g_file, line, static_cast<size_t>(n)) != n) {}
    }
    g_silent = first < 0;
}

}  // namespace

extern "C" SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int iscapture, const SDL_AudioSpec* desired,
                                                 SDL_AudioSpec* obtained, int allowed_changes) {
    using Open = SDL_AudioDeviceID (*)(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int);
    auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "SDL_OpenAudioDevice"));
    if (real == nullptr) return 0;
    SDL_AudioSpec spec = *desired;
    if (spec.callback != nullptr && spec.format == AUDIO_S16SYS && spec.channels == 1) {
        g_callback = spec.callback;
        g_userdata = spec.userdata;
        g_rate = spec.freq;
        spec.callback = spy;
        const char* path = std::getenv("PELORIX_SOUND_SPY_FILE");
        if (path != nullptr) g_file = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    }
    return real(device, iscapture, &spec, obtained, allowed_changes);
}
