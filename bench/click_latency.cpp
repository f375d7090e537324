// Usage: click_latency WINDOW_ID X Y W H SPY_FILE CLICKS GAP_MS
// Clicks the left button (XTest) over the game's window at the pointer's
// place, CLICKS times GAP_MS apart, and for each click measures, on the
// monotonic clock, from the moment the click is sent to the X server:
//   picture  the first change of the window's rectangle W x H at (X, Y) as
//            the X server holds it (polled with XGetImage every 0.1 ms);
//   sound    the start of the next sound that bench/sound_start_spy.cpp
//            wrote to SPY_FILE (the moment its first sample reached the
//            audio device).
// Prints one line per click, "click N picture_ms P sound_ms S" (S is "-"
// when no sound came within a second), then the medians and largest.
// bench/click_latency.sh runs the game and this tool under Xvfb.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

uint64_t now_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(ts.tv_nsec);
}

std::vector<char> grab(Display* display, Window window, int x, int y, int w, int h) {
    XImage* image = XGetImage(display, window, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    std::vector<char> bytes(image->data, image->data + static_cast<size_t>(image->bytes_per_line) * h);
    XDestroyImage(image);
    return bytes;
}

// Sound starts written so far.
std::vector<uint64_t> sound_starts(const std::string& path) {
    std::vector<uint64_t> starts;
    std::ifstream in(path);
    for (unsigned long long t = 0; in >> t;) starts.push_back(t);
    return starts;
}

void summary(const char* what, std::vector<double> values) {
    if (values.empty()) {
        std::printf("%s none\n", what);
        return;
    }
    std::sort(values.begin(), values.end());
    std::printf("%s median_ms %.2f largest_ms %.2f (of %zu)\n", what, values[values.size() / 2], values.back(),
                values.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 9) {
        std::fprintf(stderr, "usage: click_latency WINDOW_ID X Y W H SPY_FILE CLICKS GAP_MS\n");
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const int x = std::atoi(argv[2]), y = std::atoi(argv[3]), w = std::atoi(argv[4]), h = std::atoi(argv[5]);
    const std::string spy = argv[6];
    const int clicks = std::atoi(argv[7]), gap_ms = std::atoi(argv[8]);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "click_latency: no display\n");
        return 1;
    }
    std::vector<double> pictures, sounds;
    for (int n = 1; n <= clicks; ++n) {
        const std::vector<char> before = grab(display, window, x, y, w, h);
        const size_t sounds_before = sound_starts(spy).size();
        const uint64_t sent = now_ns();
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XFlush(display);
        uint64_t picture = 0, sound = 0, released = 0;
        while (now_ns() - sent < 1'000'000'000u && (picture == 0 || sound == 0)) {
            if (released == 0 && now_ns() - sent > 30'000'000u) {
                XTestFakeButtonEvent(display, 1, False, CurrentTime);
                XFlush(display);
                released = 1;
            }
            if (picture == 0 && grab(display, window, x, y, w, h) != before) picture = now_ns();
            if (sound == 0) {
                const std::vector<uint64_t> starts = sound_starts(spy);
                if (starts.size() > sounds_before) sound = starts[sounds_before];
            }
            usleep(100);
        }
        if (released == 0) {
            XTestFakeButtonEvent(display, 1, False, CurrentTime);
            XFlush(display);
        }
        char picture_text[32] = "-", sound_text[32] = "-";
        if (picture != 0) {
            pictures.push_back(static_cast<double>(picture - sent) / 1e6);
            std::snprintf(picture_text, sizeof picture_text, "%.2f", pictures.back());
        }
        if (sound != 0 && sound > sent) {
            sounds.push_back(static_cast<double>(sound - sent) / 1e6);
            std::snprintf(sound_text, sizeof sound_text, "%.2f", sounds.back());
        }
        std::printf("click %d picture_ms %s sound_ms %s\n", n, picture_text, sound_text);
        std::fflush(stdout);
        usleep(static_cast<useconds_t>(gap_ms) * 1000);
    }
    summary("click_to_picture", pictures);
    summary("click_to_sound", sounds);
    XCloseDisplay(display);
    return 0;
}
