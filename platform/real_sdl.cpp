// The real side of the platform: the window, sound, keyboard and mouse
// through SDL2, and the emulated clock kept with real time.
//
// The game runs busy loops that make one platform call per pass, and each
// call moves the emulated clock on by one step.  sync() lets the emulated
// clock run a few milliseconds ahead of real time and then sleeps until real
// time has caught up, so a busy loop runs in short bursts between sleeps and
// costs little processor time; the rules for running ahead, falling behind
// and ending waits are in sdl_pacing.h (they keep every tone its emulated
// length whatever the host's load).  On the busy path the host's events are
// looked for at most once a millisecond, and pumped only when there are any.
// Frames are presented by the machine only when the picture changed, without
// vsync, so that presenting never holds up the game's own timing.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/paths.h"
#include "platform/png_write.h"
#include "platform/screenshot.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_clock.h"
#include "platform/sdl_keys.h"
#include "platform/sdl_pacing.h"
#include "platform/sdl_screen.h"
#include "platform/sdl_shell.h"
#include "platform/settings.h"

namespace machine {
namespace {

constexpr uint64_t kLookNs = NS_PER_MS;       // busy path: host events looked at this often at most
constexpr uint64_t kPumpNs = 50 * NS_PER_MS;  // ... and pumped at least this often
constexpr int kWaitSliceMs = 250;             // blocking wait: the longest sleep between looks at events

// Set by SIGUSR1 (when a snapshot file was given): the next poll writes the
// picture shown to that file.  The handler only sets the flag.
volatile sig_atomic_t g_snapshot_requested = 0;
void on_snapshot_signal(int) { g_snapshot_requested = 1; }

class RealBackend final : public Backend {
public:
    RealBackend(std::unique_ptr<SdlScreen> screen, const PlatformOptions& options)
        : screen_(std::move(screen)), shown_rgb_(SCREEN_BYTES * 3), text_rgb_(TEXT_PAGE_WIDTH * TEXT_PAGE_HEIGHT * 3) {
        snapshot_path_ = options.snapshot_path;
        if (!snapshot_path_.empty() && snapshot_path_[0] != '/' && !options.start_dir.empty())
            snapshot_path_ = options.start_dir + "/" + snapshot_path_;
        if (!snapshot_path_.empty()) {
            struct sigaction action {};
            action.sa_handler = on_snapshot_signal;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESTART;
            sigaction(SIGUSR1, &action, &old_usr1_);
        }
        origin_ns_ = sdl_clock::monotonic_ns();  // the emulated clock reads 0 from here
        speaker_ = std::make_unique<SdlSpeaker>(origin_ns_);
        mute_ = options.mute;
        volume_ = std::clamp(options.volume, 0, 100);
        screenshot_dir_ = screenshot_dir(FilePlaces{options.game_dir, options.user_dir, options.config_dir});
        sound_changed();
    }

    ~RealBackend() override {
        if (!snapshot_path_.empty()) sigaction(SIGUSR1, &old_usr1_, nullptr);
        speaker_.reset();
        screen_.reset();
        SDL_Quit();
    }

    uint64_t next_input_ns() override { return NEVER; }
    bool shows_frames() const override { return true; }

    void poll_input(uint64_t) override {
        if (g_snapshot_requested) {
            g_snapshot_requested = 0;
            write_snapshot();
        }
        if (last_real_ns_ - last_look_ns_ < kLookNs) return;
        look();
        if (close_requested_) i_exit(0);
    }

    uint64_t sync(uint64_t now) override {
        const sdl_pacing::Step step = sdl_pacing::step(now, read_clock(), sounding_);
        if (step.sleep_until != 0) {
            speaker_->maybe_rest(last_real_ns_);
            sdl_clock::sleep_until_ns(origin_ns_ + step.sleep_until);
            last_real_ns_ = step.sleep_until;
        }
        return step.now;
    }

    uint64_t wait(uint64_t now, uint64_t until) override {
        for (;;) {
            const uint64_t real = read_clock();
            const bool input = look();
            if (close_requested_) i_exit(0);
            const uint64_t end = sdl_pacing::wait_end_real(until, sounding_);
            if (real >= end) return until;
            if (input) return sdl_pacing::wait_result(now, until, real);
            const uint64_t left = end - real;
            speaker_->maybe_rest(real);
            if (left >= 2 * NS_PER_MS) {
                // Sleeps until the display has news or the slice is over.
                screen_->wait_for_display(static_cast<int>(std::min<uint64_t>(left / NS_PER_MS - 1, kWaitSliceMs)));
            } else {
                sdl_clock::sleep_until_ns(origin_ns_ + end);
            }
        }
    }

    void present() override {
        render_rgb(shown_rgb_.data());
        if (in_text_mode()) {
            render_text_page(text_rgb_.data());
            screen_->show_text(text_rgb_.data());
        } else {
            screen_->show_picture(shown_rgb_.data());
        }
        pump_soon_ = true;
    }

    void speaker(uint64_t now, unsigned hz) override {
        sounding_ = hz != 0;
        speaker_->change(now, hz);
    }

    void warp_pointer(int x, int y) override {
        // Only while the pointer is over the window: a warp must never pull
        // the pointer away from another program.
        if (SDL_GetMouseFocus() != screen_->window()) return;
        screen_->warp_to(x, y);
        pump_soon_ = true;
        pointer_x_ = x;
        pointer_y_ = y;
    }

    void port_state(PlatformOptions& options) override {
        screen_->state(options);
        options.mute = mute_;
        options.volume = volume_;
    }

    bool run_shell() override {
        present();  // the text page as the game left it
        keys_to_game_ = false;
        ShellEnd end = run_player_shell([this] {
            pump();
            return !close_requested_;
        });
        keys_to_game_ = true;
        if (end == ShellEnd::WINDOW_CLOSED) i_exit(0);
        return end == ShellEnd::ENDED;
    }

private:
    uint64_t read_clock() {
        uint64_t now = sdl_clock::monotonic_ns();
        last_real_ns_ = now > origin_ns_ ? now - origin_ns_ : 0;
        return last_real_ns_;
    }

    // Pumping costs SDL several system calls; a look at the display
    // connection costs one.  So host events are pumped when the connection
    // has data, after our own drawing (which may have made the display
    // library read events early), and regularly for SDL's own events.  True
    // when input reached the machine.
    bool look() {
        last_look_ns_ = last_real_ns_;
        if (!pump_soon_ && last_real_ns_ - last_pump_ns_ < kPumpNs && !screen_->display_has_data()) return false;
        return pump();
    }

    // Handles every waiting host event.  True when input reached the machine.
    bool pump() {
        last_pump_ns_ = last_real_ns_;
        pump_soon_ = false;
        bool input = false;
        SDL_PumpEvents();
        SDL_Event event;
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(event, input);
        if (redraw_) {
            redraw_ = false;
            screen_->redraw();
            pump_soon_ = true;
        }
        return input;
    }

    void handle(const SDL_Event& event, bool& input) {
        switch (event.type) {
            case SDL_QUIT: close_requested_ = true; break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_CLOSE: close_requested_ = true; break;
                    case SDL_WINDOWEVENT_RESIZED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_MOVED:
                        screen_->window_changed();
                        redraw_ = true;
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED: redraw_ = true; break;
                    case SDL_WINDOWEVENT_MINIMIZED: host_focus_lost(); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        host_focus_lost();
                        // Buttons let go of elsewhere never come back up here.
                        if (buttons_ != 0) {
                            buttons_ = 0;
                            host_buttons(0);
                            input = true;
                        }
                        break;
                    default: break;
                }
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET: redraw_ = true; break;
            case SDL_KEYDOWN:
            case SDL_TEXTINPUT: {
                sdl_keys::KeyOutput out = translator_.feed(event);
                if (out.toggle_fullscreen) {
                    screen_->toggle_fullscreen();
                    pump_soon_ = true;
                }
                if (out.port != sdl_keys::PortKey::NONE) port_key(out.port);
                if (!keys_to_game_) break;
                for (int i = 0; i < out.count; ++i) push_key_word(out.words[i], out.repeat);
                input = input || out.count > 0;
                break;
            }
            case SDL_MOUSEMOTION: pointer_at(event.motion.x, event.motion.y, input); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                uint16_t bit = event.button.button == SDL_BUTTON_LEFT ? 1 : event.button.button == SDL_BUTTON_RIGHT ? 2 : 0;
                if (bit == 0) break;
                pointer_at(event.button.x, event.button.y, input);
                // The driver reports a press and release within one look as
                // a press at the next read.
                if (event.type == SDL_MOUSEBUTTONDOWN)
                    buttons_ = static_cast<uint16_t>(buttons_ | bit);
                else
                    buttons_ = static_cast<uint16_t>(buttons_ & ~bit);
                host_buttons(buttons_);
                input = true;
                break;
            }
            default: break;
        }
    }

    void pointer_at(int window_x, int window_y, bool& input) {
        int x = 0, y = 0;
        bool inside = false;
        screen_->to_picture(window_x, window_y, x, y, inside);
        screen_->set_cursor_over_picture(inside);
        if (x == pointer_x_ && y == pointer_y_) return;
        pointer_x_ = x;
        pointer_y_ = y;
        host_pointer_moved(x, y);
        input = true;
    }

    // The port's own keys: screenshot, sound, scaling.
    void port_key(sdl_keys::PortKey key) {
        switch (key) {
            case sdl_keys::PortKey::SCREENSHOT: {
                std::string error;
                std::string path = save_screenshot(shown_rgb_.data(), screenshot_dir_, error);
                i_warn(path.empty() ? ("cannot save the screenshot: " + error).c_str()
                                    : ("screenshot saved to " + path).c_str());
                break;
            }
            default: {
                ScaleMode scale = screen_->scale();
                apply_port_key(key, mute_, volume_, scale);
                if (scale != screen_->scale()) {
                    screen_->set_scale(scale);
                    pump_soon_ = true;
                }
                break;
            }
        }
        sound_changed();
    }

    // The speaker's loudness and the window title, which tells the sound's
    // state when it is not full.
    void sound_changed() {
        speaker_->set_volume(mute_ ? 0 : volume_);
        std::string title = "Pelorix";
        if (mute_ || volume_ == 0)
            title += " (muted)";
        else if (volume_ < 100)
            title += " (volume " + std::to_string(volume_) + "%)";
        SDL_SetWindowTitle(screen_->window(), title.c_str());
    }

    // Written under another name and renamed, so a reader never sees half a
    // file.  The temporary is made afresh (a link planted under its name is
    // removed, not followed), and the rename replaces a link at the final
    // name rather than writing through it.
    void write_snapshot() {
        const std::string temporary = snapshot_path_ + ".part";
        unlink(temporary.c_str());
        if (write_png_rgb(temporary, SCREEN_WIDTH, SCREEN_HEIGHT, shown_rgb_.data(), PngCreate::NEW_ONLY))
            std::rename(temporary.c_str(), snapshot_path_.c_str());
        else
            unlink(temporary.c_str());
    }

    std::unique_ptr<SdlScreen> screen_;
    std::unique_ptr<SdlSpeaker> speaker_;
    sdl_keys::KeyTranslator translator_;
    std::vector<uint8_t> shown_rgb_;  // the picture last presented, 320 x 200 RGB
    std::vector<uint8_t> text_rgb_;   // the text page last presented, 640 x 400 RGB
    std::string snapshot_path_;
    std::string screenshot_dir_;      // the screenshot key's folder
    bool mute_ = false;
    int volume_ = 100;                // 0..100
    struct sigaction old_usr1_ {};
    uint64_t origin_ns_ = 0;          // monotonic time of emulated time 0
    uint64_t last_real_ns_ = 0;       // real time (emulated scale) when the clock was last read
    uint64_t last_look_ns_ = 0;
    uint64_t last_pump_ns_ = 0;
    bool pump_soon_ = true;           // our own drawing talked to the display: pump at the next look
    bool close_requested_ = false;
    bool redraw_ = false;
    bool keys_to_game_ = true;        // false while the shell has the keyboard
    bool sounding_ = false;           // the speaker is on: the clock never jumps (sdl_pacing.h)
    uint16_t buttons_ = 0;
    int pointer_x_ = -1, pointer_y_ = -1;  // last picture pixel given to the driver
};

bool set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

}  // namespace

std::unique_ptr<Backend> make_real_backend(const PlatformOptions& options, std::string& error, int& error_code) {
    const char* kAdvice = "; run with --headless to play without a window";
    error_code = 1;
    const bool driver_asked = set("SDL_VIDEODRIVER");
    if (!driver_asked && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
        error = std::string("no display found: neither DISPLAY nor WAYLAND_DISPLAY is set") + kAdvice;
        return nullptr;
    }
    // The click that brings the window to the front counts as a click too.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display found: ") + SDL_GetError() + kAdvice;
        return nullptr;
    }
    // SDL falls back to drivers that show nothing; only take them when asked.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver_asked && driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        error = std::string("no display found: SDL could only open its \"") + driver + "\" video driver" + kAdvice;
        SDL_Quit();
        return nullptr;
    }
    std::unique_ptr<SdlScreen> screen =
        SdlScreen::open(options, error);
    if (!screen) {
        SDL_Quit();
        return nullptr;
    }
    error_code = 0;
    return std::make_unique<RealBackend>(std::move(screen), options);
}

}  // namespace machine
