// The browser side of the platform: the picture in a canvas, the keyboard
// and mouse from the page's events, the speaker through Web Audio, the
// clock kept with the page's real time (performance.now()).
//
// The game keeps its own busy loops.  A browser page must never block, so
// every place where the SDL side would sleep yields to the browser instead
// (emscripten_sleep, through Asyncify, which unwinds the game's stack and
// rewinds it when the timer fires).  The pacing rules are the SDL side's
// (sdl_pacing.h): run a few milliseconds ahead of real time, then yield
// until real time has caught up.  A game that is behind yields anyway at
// least every kBreatheNs, so that the page can draw and take events.
//
// Events arrive only while the game yields.  The html5.h callbacks turn
// them into the machine's terms at once (key words, picture pixels) and
// queue them; the machine takes them at its next service step, as the SDL
// side hands over its pumped events.  What must happen inside the player's
// gesture (fullscreen, starting the sound) happens in the callback itself,
// and nothing else: the game is asleep in the middle of its stack there, and
// a callback must not sleep in turn (a file's fsync does, to store it), so
// even the port's keys, which save the settings, wait for the game.
//
// The speaker is the SDL side's ToneStream, made ahead whenever the game
// yields and played by the page's audio worklet (web_sound_feed.h).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/paths.h"
#include "platform/picture_scaler.h"
#include "platform/sdl_layout.h"
#include "platform/sdl_pacing.h"
#include "platform/settings.h"
#include "platform/web_keys.h"
#include "platform/web_sound_feed.h"

// The page's side (web/library_pelorix.js).
extern "C" {
void web_page_start(void);
int web_canvas_fit(int* width, int* height);
void web_canvas_rect(double* rect);
void web_canvas_blit(const uint32_t* rgba, int width, int height, int x, int y, int w, int h);
void web_toggle_fullscreen(void);
void web_audio_start(void);
double web_audio_queued_ms(void);
void web_audio_push(const float* samples, int count);
void web_show_sound(int mute, int volume, int scale);
}

namespace machine {
namespace {

constexpr uint64_t kBreatheNs = 20 * NS_PER_MS;   // the longest run without yielding to the page
constexpr uint64_t kWaitSliceNs = 50 * NS_PER_MS;  // blocking wait: the longest yield between looks
constexpr uint64_t kShellNoticeMs = 900;           // each shell message stays this long
constexpr sdl_layout::Size kPicture{SCREEN_WIDTH, SCREEN_HEIGHT};
constexpr sdl_layout::Size kTextPage{TEXT_PAGE_WIDTH, TEXT_PAGE_HEIGHT};

// What the page's events leave for the machine.
struct Event {
    enum Kind { KEY, POINTER, BUTTONS, FOCUS_LOST, PORT_KEY } kind;
    uint16_t word = 0;  // KEY: the key word; PORT_KEY: the bios_keys::PortKey
    bool repeat = false;
    int x = 0, y = 0;
    uint16_t buttons = 0;
};

class WebBackend final : public Backend {
public:
    explicit WebBackend(const PlatformOptions& options)
        : options_(options), picture_rgb_(SCREEN_BYTES * 3), text_rgb_(TEXT_PAGE_WIDTH * TEXT_PAGE_HEIGHT * 3) {
        origin_ms_ = emscripten_get_now();
        options_.volume = std::clamp(options_.volume, 0, 100);
        web_page_start();
        listen(this);
        show_sound();
        fit_canvas();
    }

    ~WebBackend() override { listen(nullptr); }

    uint64_t next_input_ns() override { return NEVER; }
    bool shows_frames() const override { return true; }

    void poll_input(uint64_t) override {
        if (!events_.empty()) deliver();
    }

    uint64_t sync(uint64_t now) override {
        const uint64_t real = read_clock();
        const sdl_pacing::Step step = sdl_pacing::step(now, real, sounding_);
        if (step.sleep_until != 0)
            yield_until(step.sleep_until);
        else if (real - last_yield_ns_ >= kBreatheNs)
            yield_until(real);
        return step.now;
    }

    uint64_t wait(uint64_t now, uint64_t until) override {
        for (;;) {
            const uint64_t real = read_clock();
            const bool input = !events_.empty();
            if (input) deliver();
            const uint64_t end = sdl_pacing::wait_end_real(until, sounding_);
            if (real >= end) return until;
            if (input) return sdl_pacing::wait_result(now, until, real);
            yield_until(std::min(end, real + kWaitSliceNs));
        }
    }

    void present() override {
        if (shell_notice_ && !in_text_mode()) {
            // The shell's second message, on the text page the game just
            // left, stays for a moment as the first did.
            shell_notice_ = false;
            show_text_page();
            yield_until(read_clock() + kShellNoticeMs * NS_PER_MS);
        }
        if (in_text_mode()) {
            show_text_page();
        } else {
            render_rgb(picture_rgb_.data());
            showing_text_ = false;
            draw(false);
        }
    }

    void speaker(uint64_t now, unsigned hz) override {
        sounding_ = hz != 0;
        feed_.change(now, hz);
    }

    // A page cannot move the player's pointer: the driver's position holds
    // until the pointer next moves.
    void warp_pointer(int, int) override {}

    // There is no shell in a browser: the game's two messages show, one
    // after the other, and the game comes straight back.
    bool run_shell() override {
        present();
        yield_until(read_clock() + kShellNoticeMs * NS_PER_MS);
        shell_notice_ = true;
        return false;
    }

    void port_state(PlatformOptions& options) override {
        options.mute = options_.mute;
        options.volume = options_.volume;
        options.scale = options_.scale;
    }

private:
    uint64_t read_clock() {
        const double ms = emscripten_get_now() - origin_ms_;
        return ms > 0 ? static_cast<uint64_t>(ms * 1e6) : 0;
    }

    // Lets the page run until real time `until` (at once when it is past):
    // the sound is topped up first, the canvas's size looked at after.
    void yield_until(uint64_t until) {
        feed_sound(read_clock());
        const uint64_t real = read_clock();
        const unsigned ms = until > real ? static_cast<unsigned>((until - real + NS_PER_MS - 1) / NS_PER_MS) : 0;
        emscripten_sleep(ms);
        last_yield_ns_ = read_clock();
        fit_canvas();
    }

    // ---- Input -------------------------------------------------------------------------------

    // The page's events to `self`, or to nobody (nullptr).
    static void listen(WebBackend* self) {
        const char* document = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;
        emscripten_set_keydown_callback(document, self, true, self ? on_key : nullptr);
        emscripten_set_mousemove_callback(document, self, true, self ? on_mouse : nullptr);
        emscripten_set_mousedown_callback(document, self, true, self ? on_mouse : nullptr);
        emscripten_set_mouseup_callback(document, self, true, self ? on_mouse : nullptr);
        emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, true, self ? on_blur : nullptr);
        emscripten_set_visibilitychange_callback(self, true, self ? on_visibility : nullptr);
    }

    // Hands the queued events to the machine.  Saving the settings may
    // yield, and events that come meanwhile wait for the next call.
    void deliver() {
        taking_.swap(events_);
        for (const Event& event : taking_) {
            switch (event.kind) {
                case Event::KEY: push_key_word(event.word, event.repeat); break;
                case Event::POINTER: host_pointer_moved(event.x, event.y); break;
                case Event::BUTTONS: host_buttons(event.buttons); break;
                case Event::FOCUS_LOST: host_focus_lost(); break;
                case Event::PORT_KEY: port_key(static_cast<bios_keys::PortKey>(event.word)); break;
            }
        }
        taking_.clear();
    }

    static EM_BOOL on_key(int, const EmscriptenKeyboardEvent* e, void* user) {
        auto* self = static_cast<WebBackend*>(user);
        web_audio_start();  // a key is a gesture: the browser lets sound start now
        web_keys::KeyEvent key;
        key.code = e->code;
        key.key = e->key;
        key.shift = e->shiftKey;
        key.ctrl = e->ctrlKey;
        key.alt = e->altKey;
        key.meta = e->metaKey;
        key.repeat = e->repeat;
        const web_keys::KeyOutput out = web_keys::translate(key);
        if (out.toggle_fullscreen) web_toggle_fullscreen();  // only allowed inside the key's own event
        if (out.port != bios_keys::PortKey::NONE)
            self->events_.push_back({Event::PORT_KEY, static_cast<uint16_t>(out.port)});
        if (out.word != 0) self->events_.push_back({Event::KEY, out.word, out.repeat});
        return out.taken;
    }

    static EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void* user) {
        auto* self = static_cast<WebBackend*>(user);
        double rect[4];
        web_canvas_rect(rect);
        const double css_x = e->clientX - rect[0], css_y = e->clientY - rect[1];
        const bool on_canvas = css_x >= 0 && css_y >= 0 && css_x < rect[2] && css_y < rect[3];
        const uint16_t bit = e->button == 0 ? 1 : e->button == 2 ? 2 : 0;
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
            // Presses elsewhere on the page (the fullscreen button) are the page's.
            if (!on_canvas || bit == 0) return false;
            web_audio_start();
        }
        if (rect[2] > 0 && rect[3] > 0) {
            // The pointer stands on the centre of its canvas pixel.
            const sdl_layout::Rect to = self->dest();
            const int x = sdl_layout::to_source((css_x + 0.5) * self->canvas_.w / rect[2], to.x, to.w, kPicture.w);
            const int y = sdl_layout::to_source((css_y + 0.5) * self->canvas_.h / rect[3], to.y, to.h, kPicture.h);
            if (x != self->pointer_x_ || y != self->pointer_y_) {
                self->pointer_x_ = x;
                self->pointer_y_ = y;
                self->events_.push_back({Event::POINTER, 0, false, x, y});
            }
        }
        if (type == EMSCRIPTEN_EVENT_MOUSEMOVE || bit == 0) return false;
        const uint16_t before = self->buttons_;
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN)
            self->buttons_ = static_cast<uint16_t>(self->buttons_ | bit);
        else
            self->buttons_ = static_cast<uint16_t>(self->buttons_ & ~bit);
        if (self->buttons_ != before) self->events_.push_back({Event::BUTTONS, 0, false, 0, 0, self->buttons_});
        return type == EMSCRIPTEN_EVENT_MOUSEDOWN;  // no text selection, no drag
    }

    void focus_lost() {
        events_.push_back({Event::FOCUS_LOST});
        // Buttons let go of elsewhere never come back up here.
        if (buttons_ != 0) {
            buttons_ = 0;
            events_.push_back({Event::BUTTONS, 0, false, 0, 0, 0});
        }
    }

    static EM_BOOL on_blur(int, const EmscriptenFocusEvent*, void* user) {
        static_cast<WebBackend*>(user)->focus_lost();
        return false;
    }

    static EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
        if (e->hidden) static_cast<WebBackend*>(user)->focus_lost();
        return false;
    }

    // The port's own keys: sound and scaling, remembered in the settings.
    void port_key(bios_keys::PortKey key) {
        const ScaleMode scale = options_.scale;
        apply_port_key(key, options_.mute, options_.volume, options_.scale);
        if (options_.scale != scale) draw(true);
        show_sound();
        std::string error;
        const std::string path = settings_path(FilePlaces{options_.game_dir, options_.user_dir, options_.config_dir});
        if (!write_settings_file(path, options_, error)) i_warn(("cannot save the settings: " + error).c_str());
    }

    void show_sound() {
        web_show_sound(options_.mute ? 1 : 0, options_.volume, static_cast<int>(options_.scale));
    }

    // ---- Picture -------------------------------------------------------------------------------

    sdl_layout::Rect dest() const {
        return options_.scale == ScaleMode::INTEGER ? sdl_layout::integer_rect(canvas_) : sdl_layout::picture_rect(canvas_);
    }

    void fit_canvas() {
        int w = 0, h = 0;
        if (!web_canvas_fit(&w, &h) || w <= 0 || h <= 0) return;
        canvas_ = {w, h};
        pixels_.assign(static_cast<size_t>(w) * h, 0xFF000000u);  // opaque black
        draw(true);
    }

    void show_text_page() {
        render_text_page(text_rgb_.data());
        showing_text_ = true;
        draw(false);
    }

    // Draws the picture (or the text page) into the canvas: only what
    // changed, unless `full` or the layout changed.
    void draw(bool full) {
        if (canvas_.w <= 0) return;
        // Bytes R, G, B, A in memory: a little-endian word with red lowest.
        const PictureScaler::Format rgba{0, 8, 16, 0xFF000000u};
        if (scaler_.set_layout(showing_text_ ? kTextPage : kPicture, dest(), options_.scale != ScaleMode::SMOOTH, rgba)) {
            full = true;
            std::fill(pixels_.begin(), pixels_.end(), 0xFF000000u);
        }
        const sdl_layout::Rect drawn =
            scaler_.draw(showing_text_ ? text_rgb_.data() : picture_rgb_.data(), pixels_.data(), canvas_.w, full);
        if (full)
            web_canvas_blit(pixels_.data(), canvas_.w, canvas_.h, 0, 0, canvas_.w, canvas_.h);
        else if (drawn.w > 0)
            web_canvas_blit(pixels_.data(), canvas_.w, canvas_.h, drawn.x, drawn.y, drawn.w, drawn.h);
    }

    // ---- Sound ---------------------------------------------------------------------------------

    void feed_sound(uint64_t real) {
        feed_.feed(real, web_audio_queued_ms(), options_.mute ? 0 : options_.volume,
                   [](const float* samples, int count) { web_audio_push(samples, count); });
    }

    PlatformOptions options_;  // the settings as the player has left them (sound, scaling)
    std::vector<Event> events_;  // filled by the callbacks
    std::vector<Event> taking_;  // being handed to the machine (deliver)
    std::vector<uint8_t> picture_rgb_;  // the picture last presented, 320 x 200 RGB
    std::vector<uint8_t> text_rgb_;     // the text page last presented, 640 x 400 RGB
    std::vector<uint32_t> pixels_;      // the canvas's pixels
    sdl_layout::Size canvas_;
    PictureScaler scaler_;
    bool showing_text_ = false;
    bool shell_notice_ = false;      // the shell's messages are on the text page
    SoundFeed feed_;
    bool sounding_ = false;          // the speaker is on: the clock never jumps (sdl_pacing.h)
    double origin_ms_ = 0;           // performance.now() at emulated time 0
    uint64_t last_yield_ns_ = 0;
    uint16_t buttons_ = 0;
    int pointer_x_ = -1, pointer_y_ = -1;  // last picture pixel given to the driver
};

}  // namespace

std::unique_ptr<Backend> make_real_backend(const PlatformOptions& options, std::string& error, int& error_code) {
    (void)error;
    error_code = 0;
    return std::make_unique<WebBackend>(options);
}

// A page has no headless side: the browser is the real machine.
std::unique_ptr<Backend> make_headless_backend(const PlatformOptions&, std::string& error, int& error_code) {
    error = "the browser build has no headless side";
    error_code = 2;
    return nullptr;
}

}  // namespace machine
