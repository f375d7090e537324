// The emulated PC shared by both sides of the platform: the clock with its
// timer ticks and display frames, the frame buffer and DAC, the keyboard
// buffer, the mouse driver, the console text page.  The real (SDL) and the
// headless sides are Backends: they feed input in, show pictures, play the
// speaker and let time pass.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace machine {

// ---- Clock -----------------------------------------------------------------

// Every service call costs this much emulated time: 18 000 calls a second,
// so a game loop that makes one call per pass runs 18 000 passes a second on
// any machine (and a 1000-step speaker sweep lasts 55.6 ms).
constexpr uint64_t STEP_NS = 55'556;
constexpr uint64_t NS_PER_MS = 1'000'000;
constexpr uint64_t NEVER = UINT64_MAX;

// Tick k falls at k * 65536 / 1193182 s (the PC timer's rate), exactly.
uint64_t tick_time_ns(uint64_t k);
// The vertical retrace of frame n starts at n * 800 * 449 / 25 175 000 s (the
// VGA's 70.086 Hz) and lasts RETRACE_NS.
uint64_t retrace_start_ns(uint64_t n);
uint64_t frame_index_at(uint64_t t_ns);  // the last n with retrace_start_ns(n) <= t
constexpr uint64_t RETRACE_NS = 1'428'000;  // 45 of the 449 lines

// ---- Backend -----------------------------------------------------------------

class Backend {
public:
    virtual ~Backend() = default;
    // Brings host or scripted input into the machine up to emulated time `now`.
    virtual void poll_input(uint64_t now) = 0;
    // Time of the next scripted input (headless), NEVER when input is not timed.
    virtual uint64_t next_input_ns() = 0;
    // After each service call: the real side keeps the emulated clock with
    // real time, sleeping when it runs ahead.  Returns the clock to use.
    virtual uint64_t sync(uint64_t now) = 0;
    // A blocking wait lets time pass toward `until` (> now): the headless side
    // jumps there, the real side sleeps (waking early for input).  Returns the
    // new time, never past `until` on the headless side.
    virtual uint64_t wait(uint64_t now, uint64_t until) = 0;
    // True when the backend shows frames (the machine then tracks changes).
    virtual bool shows_frames() const = 0;
    // The picture, palette or screen state changed: show it.
    virtual void present() = 0;
    virtual void speaker(uint64_t now, unsigned hz) = 0;
    // set_mouse_position moved the driver: move the host pointer there too.
    virtual void warp_pointer(int x, int y) = 0;
    virtual bool run_shell() = 0;
    // The port's settings as the player left them (the window's size and
    // place, scaling, sound); a backend without them leaves `options` as is.
    virtual void port_state(PlatformOptions& options) { (void)options; }
};

std::unique_ptr<Backend> make_headless_backend(const PlatformOptions& options, std::string& error,
                                               int& error_code);
std::unique_ptr<Backend> make_real_backend(const PlatformOptions& options, std::string& error,
                                           int& error_code);

// ---- What backends feed in -----------------------------------------------------

// A key press, or with `repeat` an auto-repeat of a key held down: a BIOS key
// word into the 15-word buffer.
void push_key_word(uint16_t word, bool repeat = false);
// The host pointer moved to picture pixel (x, y) (may lie outside 0..319/0..199).
void host_pointer_moved(int x, int y);
// Button bits: 1 left, 2 right.
void host_buttons(uint16_t buttons);
// The game's window lost the focus or was minimised.
void host_focus_lost();

// ---- What backends read out -------------------------------------------------------

// The picture as the monitor shows it, 320 x 200 RGB (black while the screen
// is off; in text mode the text page, sampled down).
void render_rgb(uint8_t* out);
// The text page as 640 x 400 RGB (80 x 25 characters of 8 x 16).
constexpr int TEXT_PAGE_WIDTH = 640, TEXT_PAGE_HEIGHT = 400;
void render_text_page(uint8_t* out);
bool in_text_mode();
// 6-bit DAC value to 8 bits.
constexpr uint8_t dac_to_8bit(uint8_t v) { return static_cast<uint8_t>(((v & 63) * 255 + 31) / 63); }

// One service call: the clock moves on a step and whatever fell due is
// delivered (input, frames, ticks).  Calls made by the tick routine are free.
void service_step();

// Busy-loop passes let go by at once since i_init (i_pass_end).
uint64_t passes_skipped();

// Tests: `observer` is called at every timer tick, before the tick routine.
void set_tick_observer(std::function<void()> observer);
// Tests: `observer` is called at every frame that shows a changed picture,
// before the backend presents it (where the backend shows frames).
void set_present_observer(std::function<void()> observer);

}  // namespace machine
