// The emulated machine: clock, timer ticks, display frames, video, keyboard
// and mouse driver.  Every service of platform.h that the game calls in a
// loop goes through service_step(), which moves the clock on by one step and
// then delivers, in time order, whatever fell due: scripted input, display
// frames and timer ticks.
#include "platform/machine.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/host_files.h"
#include "platform/text_page.h"

uint8_t i_video_ram[SCREEN_BYTES];

namespace machine {
namespace {

// Exact clock arithmetic needs more than 64 bits in the middle.
__extension__ typedef unsigned __int128 Wide;

std::unique_ptr<Backend> g_backend;

// Clock.  g_next_tick and g_next_frame index the next tick and retrace due;
// their times are cached because the busy loops ask for them constantly.
uint64_t g_now = 0;
uint64_t g_next_tick = 1, g_next_tick_ns = 0;
uint64_t g_next_frame = 1, g_next_frame_ns = 0;
uint64_t g_ticks = 0;
uint64_t g_deliveries = 0;    // ticks delivered and input taken in, counted
uint64_t g_pass_start_ns = 0, g_pass_start_deliveries = 0;  // at i_pass_begin
bool g_skip_idle_passes = true;
uint64_t g_passes_skipped = 0;
bool g_in_tick = false;       // the tick routine is running: its calls cost nothing
bool g_key_wait = false;      // a blocking key read is waiting: keys are its own
TickVector g_tick_vector = i_default_tick;

// Video.
int g_mode = VIDEO_MODE_TEXT;
bool g_screen_enabled = true;
uint8_t g_dac[768];
// What was last shown, to present only on change.
uint8_t g_shown_vram[SCREEN_BYTES];
uint8_t g_shown_dac[768];
int g_shown_mode = -1;
bool g_shown_enabled = false;
uint64_t g_shown_text_version = 0;

// Keyboard: the BIOS type-ahead buffer and the second byte of an extended
// key that the console read has not handed out yet.  That byte belongs to
// the console read alone, as DOS keeps it: the BIOS peek of the tick routine
// never sees it and the tick routine's flush leaves it.
constexpr int kKeyBufferWords = 15;
uint16_t g_keys[kKeyBufferWords];
int g_key_head = 0, g_key_count = 0;
int g_pending_scan = -1;
bool g_ignore_repeats = false;  // auto-repeats are dropped until a fresh press

// The window lost its focus since the game last asked (when it wants to know).
bool g_focus_lost = false;
bool g_report_focus_loss = true;

// Mouse driver, in picture pixels.
struct MouseDriver {
    int16_t x = 160, y = 100;
    int16_t x_low = 0, x_high = SCREEN_WIDTH - 1, y_low = 0, y_high = SCREEN_HEIGHT - 1;
    uint16_t buttons = 0;
    uint16_t pressed = 0;  // buttons that went down since the last read
} g_mouse;

void default_dac(uint8_t* dac);

struct TickGuard {
    TickGuard() { g_in_tick = true; }
    ~TickGuard() { g_in_tick = false; }
};

std::function<void()> g_tick_observer;  // tests: told of every tick, before the routine
std::function<void()> g_present_observer;  // tests: told of every present

void deliver_tick() {
    ++g_ticks;
    ++g_deliveries;
    if (g_tick_observer) g_tick_observer();
    TickGuard guard;
    g_tick_vector();
}

bool screen_changed() {
    if (g_mode != g_shown_mode || g_screen_enabled != g_shown_enabled) return true;
    if (g_mode == VIDEO_MODE_TEXT) return text_page_version() != g_shown_text_version;
    if (!g_screen_enabled) return false;
    return std::memcmp(g_dac, g_shown_dac, sizeof g_dac) != 0 ||
           std::memcmp(i_video_ram, g_shown_vram, sizeof g_shown_vram) != 0;
}

void frame() {
    if (!g_backend->shows_frames() || !screen_changed()) return;
    g_shown_mode = g_mode;
    g_shown_enabled = g_screen_enabled;
    g_shown_text_version = text_page_version();
    std::memcpy(g_shown_dac, g_dac, sizeof g_dac);
    std::memcpy(g_shown_vram, i_video_ram, sizeof g_shown_vram);
    if (g_present_observer) g_present_observer();
    g_backend->present();
}

bool key_waiting() { return g_key_count > 0 || g_pending_scan >= 0; }

// Delivers everything due up to g_now, in time order.
void catch_up() {
    for (;;) {
        uint64_t input = g_backend->next_input_ns();
        uint64_t t = std::min({g_next_tick_ns, g_next_frame_ns, input});
        if (t > g_now) break;
        if (input <= t) g_backend->poll_input(t);
        // A waiting console read takes a key before the tick routine can see it.
        if (g_key_wait && key_waiting()) return;
        if (g_next_frame_ns <= t) {
            // Of frames that passed together only the last is shown.
            g_next_frame = frame_index_at(t) + 1;
            g_next_frame_ns = retrace_start_ns(g_next_frame);
            frame();
        }
        if (g_next_tick_ns <= t) {
            ++g_next_tick;
            g_next_tick_ns = tick_time_ns(g_next_tick);
            deliver_tick();
        }
    }
    g_backend->poll_input(g_now);
}


// One step of a blocking wait: time passes toward `until`, but no further
// than the next tick or scripted input, or, when the picture differs from
// the one shown, the next frame (a move's cells drawn just before the wait
// of its sound are shown at the next retrace, not at the wait's end), and
// what fell due is delivered.  Otherwise nothing but the tick routine draws
// while the game waits, so a wait wakes for nothing else.  (A retrace wait's
// target is itself a frame time.)
void wait_step(uint64_t until) {
    uint64_t hop = std::min({until, g_next_tick_ns, g_backend->next_input_ns()});
    if (g_backend->shows_frames() && g_next_frame_ns < hop && screen_changed()) hop = g_next_frame_ns;
    if (hop <= g_now) hop = g_now + 1;
    g_now = std::max(g_now, g_backend->wait(g_now, hop));
    catch_up();
}

// Lets time pass until `target`.
void wait_until(uint64_t target) {
    if (g_in_tick) return;
    while (g_now < target) wait_step(target);
}

bool in_retrace_at(uint64_t t) { return t - retrace_start_ns(frame_index_at(t)) < RETRACE_NS; }

// Puts the driver's position at (x, y), kept within its ranges.
void place_mouse(int x, int y) {
    g_mouse.x = static_cast<int16_t>(std::clamp<int>(x, g_mouse.x_low, g_mouse.x_high));
    g_mouse.y = static_cast<int16_t>(std::clamp<int>(y, g_mouse.y_low, g_mouse.y_high));
}

// The BIOS's default 256 colours: the 16 text colours, a grey ramp, then a
// wheel of 24 hues at three saturations and three intensities.
void default_dac(uint8_t* dac) {
    static const uint8_t kText[16][3] = {
        {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
        {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    static const uint8_t kGrey[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    std::memset(dac, 0, 768);
    for (int i = 0; i < 16; ++i) std::memcpy(dac + 3 * i, kText[i], 3);
    for (int i = 0; i < 16; ++i) dac[48 + 3 * i] = dac[49 + 3 * i] = dac[50 + 3 * i] = kGrey[i];
    const int highs[3] = {63, 28, 16};
    for (int group = 0; group < 9; ++group) {
        int high = highs[group / 3];
        int low = group % 3 == 0 ? 0 : (group % 3 == 1 ? high / 2 : high * 3 / 4);
        for (int hue = 0; hue < 24; ++hue) {
            // Walk the six edges of the colour cube, four steps each.
            int edge = hue / 4, step = hue % 4;
            int rise = low + (high - low) * step / 4, fall = high - (high - low) * step / 4;
            int r = 0, g = 0, b = 0;
            switch (edge) {
                case 0: r = rise; g = low; b = high; break;                    // blue -> magenta
                case 1: r = high; g = low; b = fall; break;                    // magenta -> red
                case 2: r = high; g = rise; b = low; break;                    // red -> yellow
                case 3: r = fall; g = high; b = low; break;                    // yellow -> green
                case 4: r = low; g = high; b = rise; break;                    // green -> cyan
                default: r = low; g = fall; b = high; break;                   // cyan -> blue
            }
            uint8_t* entry = dac + 3 * (32 + group * 24 + hue);
            entry[0] = static_cast<uint8_t>(r);
            entry[1] = static_cast<uint8_t>(g);
            entry[2] = static_cast<uint8_t>(b);
        }
    }
}

}  // namespace

// ---- Clock arithmetic ---------------------------------------------------------

// The busy loops ask for these constantly: 64-bit arithmetic while the
// products fit (the first 200 days), 128-bit after.
uint64_t tick_time_ns(uint64_t k) {
    // k * 65536 * 10^9 / 1193182, split so that nothing overflows: with
    // k * 65536 = q * 1193182 + r it is q * 10^9 + r * 10^9 / 1193182.
    if (k >= (uint64_t{1} << 47)) return static_cast<uint64_t>(static_cast<Wide>(k) * 65536u * 1'000'000'000u / 1'193'182u);
    const uint64_t a = k * 65536u;
    return a / 1'193'182u * 1'000'000'000u + a % 1'193'182u * 1'000'000'000u / 1'193'182u;
}

uint64_t retrace_start_ns(uint64_t n) {
    // 800 * 449 pixel clocks of 1 / 25 175 000 s: 14 368 000 000 / 1007 ns.
    if (n < 1'000'000'000u) return n * 14'368'000'000u / 1007u;
    return static_cast<uint64_t>(static_cast<Wide>(n) * 14'368'000'000u / 1007u);
}

uint64_t frame_index_at(uint64_t t) {
    uint64_t n = t < 10'000'000'000'000'000u ? t * 1007u / 14'368'000'000u
                                              : static_cast<uint64_t>(static_cast<Wide>(t) * 1007u / 14'368'000'000u);
    while (retrace_start_ns(n + 1) <= t) ++n;
    while (n > 0 && retrace_start_ns(n) > t) --n;
    return n;
}

uint64_t passes_skipped() { return g_passes_skipped; }

void set_tick_observer(std::function<void()> observer) { g_tick_observer = std::move(observer); }

void set_present_observer(std::function<void()> observer) { g_present_observer = std::move(observer); }

void service_step() {
    if (g_in_tick) return;
    g_now = g_backend->sync(g_now + STEP_NS);
    catch_up();
}

// ---- Input fed by the backends ----------------------------------------------------

void push_key_word(uint16_t word, bool repeat) {
    ++g_deliveries;
    if (repeat && g_ignore_repeats) return;  // a key held since a screen emptied the keyboard
    if (!repeat) g_ignore_repeats = false;
    if (g_key_count == kKeyBufferWords) return;  // full: the BIOS drops the key
    g_keys[(g_key_head + g_key_count) % kKeyBufferWords] = word;
    ++g_key_count;
}

void host_pointer_moved(int x, int y) {
    ++g_deliveries;
    place_mouse(x, y);
}

void host_buttons(uint16_t buttons) {
    ++g_deliveries;
    g_mouse.pressed = static_cast<uint16_t>(g_mouse.pressed | (buttons & ~g_mouse.buttons));
    g_mouse.buttons = buttons;
}

void host_focus_lost() {
    ++g_deliveries;
    g_focus_lost = g_report_focus_loss;
}

// ---- Output read by the backends ---------------------------------------------------

bool in_text_mode() { return g_mode == VIDEO_MODE_TEXT; }

void render_rgb(uint8_t* out) {
    if (!g_screen_enabled) {
        std::memset(out, 0, SCREEN_BYTES * 3);
        return;
    }
    if (g_mode == VIDEO_MODE_TEXT) {
        static uint8_t page[TEXT_PAGE_WIDTH * TEXT_PAGE_HEIGHT * 3];
        render_text_page(page);
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x)
                std::memcpy(out + 3 * (y * SCREEN_WIDTH + x),
                            page + 3 * (2 * y * TEXT_PAGE_WIDTH + 2 * x), 3);
        return;
    }
    uint8_t rgb[256][3];
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) rgb[i][c] = dac_to_8bit(g_dac[3 * i + c]);
    for (int i = 0; i < SCREEN_BYTES; ++i) std::memcpy(out + 3 * i, rgb[i_video_ram[i]], 3);
}

void render_text_page(uint8_t* out) { draw_text_page(out, TEXT_PAGE_WIDTH); }

}  // namespace machine

using namespace machine;

// ---- Start and stop ---------------------------------------------------------------

bool i_init(const PlatformOptions& options, std::string& error, int& error_code) {
    g_backend = options.headless ? make_headless_backend(options, error, error_code)
                                 : make_real_backend(options, error, error_code);
    if (!g_backend) return false;
    g_now = 0;
    g_next_tick = 1;
    g_next_tick_ns = tick_time_ns(1);
    g_next_frame = 1;
    g_next_frame_ns = retrace_start_ns(1);
    g_ticks = 0;
    g_deliveries = g_pass_start_ns = g_pass_start_deliveries = g_passes_skipped = 0;
    g_skip_idle_passes = options.skip_idle_passes;
    g_tick_observer = nullptr;
    g_present_observer = nullptr;
    g_in_tick = g_key_wait = false;
    g_tick_vector = i_default_tick;
    g_mode = VIDEO_MODE_TEXT;
    g_screen_enabled = true;
    std::memset(i_video_ram, 0, sizeof i_video_ram);
    default_dac(g_dac);
    g_shown_mode = -1;
    g_key_head = g_key_count = 0;
    g_pending_scan = -1;
    g_ignore_repeats = false;
    g_focus_lost = false;
    g_report_focus_loss = options.pause_on_focus_loss;
    g_mouse = MouseDriver{};
    reset_text_page();
    set_file_places(FilePlaces{options.game_dir, options.user_dir, options.config_dir});
    ignore_file_size_signal();
    return true;
}

void i_shutdown() { g_backend.reset(); }

void i_port_state(PlatformOptions& options) {
    if (g_backend) g_backend->port_state(options);
}

void i_exit(int code) { throw PlatformExit{code}; }

uint64_t i_now_ns() { return g_now; }

uint64_t i_tick_count() { return g_ticks; }

// ---- Video -------------------------------------------------------------------------

void i_set_video_mode(int mode) {
    service_step();
    g_mode = mode;
    if (mode == VIDEO_MODE_GRAPHICS) {
        std::memset(i_video_ram, 0, sizeof i_video_ram);
        default_dac(g_dac);
    } else {
        reset_text_page();
    }
    g_screen_enabled = true;
}

void i_set_dac(int first, int count, const uint8_t* rgb) {
    service_step();
    first = std::clamp(first, 0, 256);
    count = std::clamp(count, 0, 256 - first);
    std::memcpy(g_dac + 3 * first, rgb, static_cast<size_t>(3 * count));
}

void i_set_screen_enabled(bool enabled) {
    service_step();
    g_screen_enabled = enabled;
}

bool i_in_retrace() {
    service_step();
    return in_retrace_at(g_now);
}

void i_wait_retrace(bool state) {
    service_step();
    if (in_retrace_at(g_now) == state) return;
    uint64_t n = frame_index_at(g_now);
    // Out of the retrace: the next one starts with frame n + 1.  In it: it
    // ends RETRACE_NS after its start.
    uint64_t target = state ? retrace_start_ns(n + 1) : retrace_start_ns(n) + RETRACE_NS;
    wait_until(target);
}

// ---- Mouse driver -----------------------------------------------------------------------

void i_mouse_reset() {
    service_step();
    g_mouse.x_low = 0;
    g_mouse.x_high = SCREEN_WIDTH - 1;
    g_mouse.y_low = 0;
    g_mouse.y_high = SCREEN_HEIGHT - 1;
    place_mouse(g_mouse.x, g_mouse.y);
}

void i_mouse_read(int16_t& x, int16_t& y, uint16_t& buttons) {
    service_step();
    x = g_mouse.x;
    y = g_mouse.y;
    // A click quicker than the game's reads is still seen: a button that went
    // down since the last read reads as down once, even if it is up again.
    buttons = static_cast<uint16_t>(g_mouse.buttons | g_mouse.pressed);
    g_mouse.pressed = 0;
}

void i_mouse_set_position(int16_t x, int16_t y) {
    service_step();
    place_mouse(x, y);
    g_backend->warp_pointer(g_mouse.x, g_mouse.y);
}

void i_mouse_set_x_range(int16_t low, int16_t high) {
    service_step();
    g_mouse.x_low = std::min(low, high);
    g_mouse.x_high = std::max(low, high);
    place_mouse(g_mouse.x, g_mouse.y);
}

void i_mouse_set_y_range(int16_t low, int16_t high) {
    service_step();
    g_mouse.y_low = std::min(low, high);
    g_mouse.y_high = std::max(low, high);
    place_mouse(g_mouse.x, g_mouse.y);
}

void i_mouse_set_ratio(int16_t, int16_t) { service_step(); }

// ---- Keyboard ------------------------------------------------------------------------------

uint16_t i_key_peek() {
    service_step();
    return g_key_count > 0 ? g_keys[g_key_head] : 0;
}

void i_key_flush() {
    service_step();
    g_key_head = g_key_count = 0;
}

void i_key_discard() {
    service_step();
    g_key_head = g_key_count = 0;
    g_pending_scan = -1;
}

void i_key_ignore_held() { g_ignore_repeats = true; }

uint8_t i_key_read() {
    struct WaitFlag {
        WaitFlag() { g_key_wait = true; }
        ~WaitFlag() { g_key_wait = false; }
    } flag;
    service_step();
    while (!key_waiting()) wait_step(NEVER);
    if (g_pending_scan >= 0) {
        auto scan = static_cast<uint8_t>(g_pending_scan);
        g_pending_scan = -1;
        return scan;
    }
    uint16_t word = g_keys[g_key_head];
    g_key_head = (g_key_head + 1) % kKeyBufferWords;
    --g_key_count;
    auto character = static_cast<uint8_t>(word & 0xFF);
    if (character == 0) g_pending_scan = word >> 8;
    return character;
}

// ---- Busy loops ---------------------------------------------------------------------------

void i_pass_begin() {
    g_pass_start_ns = g_now;
    g_pass_start_deliveries = g_deliveries;
}

void i_pass_end(bool unchanged) {
    const uint64_t length = g_now - g_pass_start_ns;
    if (!g_skip_idle_passes || g_in_tick || !unchanged || length == 0 || g_deliveries != g_pass_start_deliveries)
        return;
    // The next thing that can make a pass differ: a tick, input, or (where
    // frames are shown) the frame that would show a changed picture.  A pass
    // that starts at `now` makes its calls at now + STEP .. now + length, and
    // the first call at or after an event's time delivers it: skip the passes
    // that end before it.
    uint64_t next = std::min(g_next_tick_ns, g_backend->next_input_ns());
    if (g_backend->shows_frames() && screen_changed()) next = std::min(next, g_next_frame_ns);
    if (next <= g_now + length) return;
    const uint64_t target = g_now + (next - g_now - 1) / length * length;
    // The real side sleeps toward it, waking for input.
    const uint64_t reached = g_backend->wait(g_now, target);
    if (reached <= g_now) return;
    g_passes_skipped += (reached - g_now) / length;
    g_now += (reached - g_now) / length * length;
}

// ---- The window's focus -------------------------------------------------------------------

bool i_take_focus_lost() {
    bool lost = g_focus_lost;
    g_focus_lost = false;
    return lost;
}

// ---- Timer tick -----------------------------------------------------------------------------

TickVector i_get_tick_vector() { return g_tick_vector; }

void i_set_tick_vector(TickVector vector) { g_tick_vector = vector ? vector : i_default_tick; }

void i_default_tick() {}

// ---- Speaker ----------------------------------------------------------------------------------

void i_speaker_tone(unsigned hz) {
    service_step();
    g_backend->speaker(g_now, hz);
}

void i_speaker_off() {
    service_step();
    g_backend->speaker(g_now, 0);
}

void i_delay_ms(unsigned ms) {
    service_step();
    wait_until(g_now + ms * NS_PER_MS);
}

// ---- Shell ---------------------------------------------------------------------------------------

bool i_run_shell() {
    service_step();
    return g_backend->run_shell();
}
