// A small program on the real platform, for the real-window tests and for
// measuring: it draws a test picture with its own palette and runs a busy
// loop on the mouse driver, as a level does, reporting on standard output
// what the machine receives (key words, pointer, buttons).
//
//   platform_probe busy [--seconds N] [--animate] [--window WxH] [--fullscreen]
//                       [--snapshot-file F]
//       The busy loop.  Prints "key XXXX", "mouse X Y B" as they arrive; the
//       key 'w' moves the driver (and the host pointer) to (100, 50) and
//       prints "warped".  With --seconds it stops after N seconds and prints
//       the processor time used (percent of one core) and the timer ticks
//       counted against 1193182 / 65536 per second of real time.  --animate
//       changes a few pixels every fourth tick, as a level's time bar does.
//   platform_probe tones     Plays 440 Hz for 100 ms, 1000 Hz for 250 ms and
//                            a 1000-step sweep, with 200 ms of silence between.
//   platform_probe shell     Runs the shell and prints what i_run_shell said.
#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform.h"

namespace {

double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double real_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Colour bands, a one-pixel checkerboard and a frame on the outermost pixels,
// so that a screenshot shows whether every pixel landed where it belongs.
void draw_test_picture() {
    uint8_t dac[768];
    for (int i = 0; i < 256; ++i) {
        dac[3 * i] = static_cast<uint8_t>(i & 63);
        dac[3 * i + 1] = static_cast<uint8_t>((i * 5 / 4) & 63);
        dac[3 * i + 2] = static_cast<uint8_t>(63 - (i >> 2));
    }
    i_set_dac(0, 256, dac);
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            uint8_t c = 0;
            if (y < 100)
                c = static_cast<uint8_t>((x ^ y) & 0xFF);
            else if (x < 160)
                c = static_cast<uint8_t>((x + y) % 2 ? 15 : 200);
            else
                c = static_cast<uint8_t>(x * 256 / SCREEN_WIDTH);
            if (x == 0 || x == SCREEN_WIDTH - 1) c = 255;
            if (y == 0 || y == SCREEN_HEIGHT - 1) c = 254;
            i_video_ram[y * SCREEN_WIDTH + x] = c;
        }
}

unsigned g_animate_ticks = 0;
void animate_tick() {
    // Every fourth tick one more pixel of row 101 changes colour.
    if (++g_animate_ticks % 4 == 0) i_video_ram[101 * SCREEN_WIDTH + 170 + (g_animate_ticks / 4) % 140] ^= 0x55;
}

int busy(double seconds, bool animate) {
    i_set_video_mode(VIDEO_MODE_GRAPHICS);
    draw_test_picture();
    i_mouse_reset();
    if (animate) i_set_tick_vector(animate_tick);
    std::printf("ready\n");
    std::fflush(stdout);
    const double cpu0 = cpu_seconds(), real0 = real_seconds();
    const uint64_t ticks0 = i_tick_count();
    uint64_t passes = 0;
    int16_t last_x = -1, last_y = -1;
    uint16_t last_buttons = 0xFFFF;
    while (seconds <= 0 || real_seconds() - real0 < seconds) {
        ++passes;
        int16_t x = 0, y = 0;
        uint16_t buttons = 0;
        i_mouse_read(x, y, buttons);
        if (x != last_x || y != last_y || buttons != last_buttons) {
            last_x = x;
            last_y = y;
            last_buttons = buttons;
            if (seconds <= 0) std::printf("mouse %d %d %u\n", x, y, buttons);
        }
        if (uint16_t word = i_key_peek()) {
            if (i_key_read() == 0) i_key_read();
            std::printf("key %04X\n", word);
            if (word == 0x1177) {
                i_mouse_set_position(100, 50);
                std::printf("warped\n");
            }
        }
        std::fflush(stdout);
    }
    const double cpu = cpu_seconds() - cpu0, real = real_seconds() - real0;
    // One more service call brings the clock up to real time (the last pass
    // may have been held up by the host); the ticks delivered then belong to
    // a moment between the two readings of the real clock around it.
    int16_t x = 0, y = 0;
    uint16_t buttons = 0;
    i_mouse_read(x, y, buttons);
    const double real_after = real_seconds() - real0;
    const uint64_t ticks = i_tick_count() - ticks0;
    std::printf("seconds %.3f\npasses_per_second %.0f\ncpu_percent %.2f\n", real, static_cast<double>(passes) / real, 100.0 * cpu / real);
    std::printf("ticks %llu expected %.1f to %.1f\n", static_cast<unsigned long long>(ticks),
                real * 1193182.0 / 65536.0, real_after * 1193182.0 / 65536.0);
    return 0;
}

int tones() {
    i_set_video_mode(VIDEO_MODE_GRAPHICS);
    draw_test_picture();
    i_delay_ms(300);
    i_speaker_tone(440);
    i_delay_ms(100);
    i_speaker_off();
    i_delay_ms(200);
    i_speaker_tone(1000);
    i_delay_ms(250);
    i_speaker_off();
    i_delay_ms(200);
    for (unsigned hz = 1000; hz < 1500; ++hz) i_speaker_tone(hz);
    for (unsigned hz = 1500; hz > 1000; --hz) i_speaker_tone(hz);
    i_speaker_off();
    i_delay_ms(300);
    return 0;
}

int shell() {
    i_console_write("probe: shell\r\n");
    bool ran = i_run_shell();
    std::printf("shell %s\n", ran ? "ran" : "refused");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: platform_probe busy|tones|shell [options]\n");
        return 2;
    }
    const std::string mode = argv[1];
    PlatformOptions options;
    options.game_dir = ".";
    options.start_dir = ".";
    double seconds = 0;
    bool animate = false;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--seconds" && has_value) {
            seconds = std::atof(argv[++i]);
        } else if (arg == "--animate") {
            animate = true;
        } else if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--snapshot-file" && has_value) {
            options.snapshot_path = argv[++i];
        } else if (arg == "--window" && has_value) {
            if (std::sscanf(argv[++i], "%dx%d", &options.window_width, &options.window_height) != 2) return 2;
        } else {
            std::fprintf(stderr, "platform_probe: unknown argument %s\n", arg.c_str());
            return 2;
        }
    }
    std::string error;
    int error_code = 0;
    if (!i_init(options, error, error_code)) {
        std::fprintf(stderr, "platform_probe: %s\n", error.c_str());
        return error_code;
    }
    int code = 0;
    try {
        if (mode == "busy")
            code = busy(seconds, animate);
        else if (mode == "tones")
            code = tones();
        else if (mode == "shell")
            code = shell();
        else
            code = 2;
    } catch (const PlatformExit& exit) {
        code = exit.code;
    }
    i_shutdown();
    return code;
}
