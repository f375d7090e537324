// The platform layer: every service the game takes from the machine.
//
// The game was written against a PC with a VGA card, a mouse driver, the BIOS
// keyboard and timer, the PC speaker and a DOS file system.  This header is
// the one narrow door to all of them.  Two implementations sit behind it:
//   - the real one (SDL2): a window, sound, keyboard and mouse;
//   - the headless one: a virtual clock, input from a script, screenshots.
//
// Everything runs on the game's one thread.  Each call into the platform
// advances the emulated clock by a small fixed step and delivers every timer
// tick that has fallen due, so the tick routine runs "between two steps" of
// the game just as an interrupt would, without threads or locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// ---------------------------------------------------------------------------
// Start and stop
// ---------------------------------------------------------------------------

// How the picture fills the window: `sharp` enlarges by whole multiples and
// then smoothly the rest of the way to the largest 4:3 rectangle; `integer`
// shows only the whole-multiple size (320k x 240k), black around it;
// `smooth` scales smoothly in one step.
enum class ScaleMode { SHARP, INTEGER, SMOOTH };

struct PlatformOptions {
    bool headless = false;
    std::string script_path;     // headless: the input script file ("" = no events)
    std::string script_text;     // headless: the script itself (used when script_path is "")
    std::string game_dir;        // directory that holds "data" (and pelorix.cfg when config_dir has none)
    std::string user_dir;        // the player's files: high.lst, pelorix.tmp, screenshots ("" = game_dir)
    std::string config_dir;      // pelorix.cfg looked for here first ("" = only game_dir)
    std::string start_dir;       // directory the program was started from (script shots, snapshots)
    // The port's settings (remembered in settings.ini between runs).
    int window_width = 960;      // real: client size
    int window_height = 720;
    bool window_placed = false;  // real: window_x, window_y hold a position (else centred)
    int window_x = 0;
    int window_y = 0;
    bool fullscreen = false;
    ScaleMode scale = ScaleMode::SHARP;
    bool mute = false;
    int volume = 100;            // 0..100
    bool pause_on_focus_loss = true;  // a level pauses when the window loses focus (i_take_focus_lost)
    std::string snapshot_path;   // real: SIGUSR1 writes the picture shown to this PNG
    bool skip_idle_passes = true;  // let idle busy-loop passes go by at once (see i_pass_end)
    bool headless_shows_frames = false;  // tests: the headless side presents changed frames as the window does
};

// Opens the machine.  Returns false with a message in `error` when it cannot
// (no display, a malformed script).  `error_code` is the exit code to use.
bool i_init(const PlatformOptions& options, std::string& error, int& error_code);
void i_shutdown();
// The port's settings as the player has left them (window size and place,
// fullscreen, scaling, mute, volume): `options` as given to i_init, with
// what changed since.  Call before i_shutdown.
void i_port_state(PlatformOptions& options);

// Ends the program with an exit code.  Never returns: it throws
// PlatformExit, which the entry point catches after the stack has unwound.
struct PlatformExit {
    int code;
};
[[noreturn]] void i_exit(int code);

// ---------------------------------------------------------------------------
// Video: the 320 x 200 x 256 frame buffer, the DAC and the CRT controller
// ---------------------------------------------------------------------------

constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 200;
constexpr int SCREEN_BYTES = SCREEN_WIDTH * SCREEN_HEIGHT;

constexpr int VIDEO_MODE_TEXT = 0x03;      // 80 x 25 colour text
constexpr int VIDEO_MODE_GRAPHICS = 0x13;  // 320 x 200, 256 colours

// The frame buffer, drawn into directly by the game (pixel (x, y) at
// 320 * y + x).  Owned by the platform: it is the card's memory.
extern uint8_t i_video_ram[SCREEN_BYTES];

// Mode set.  Graphics: clears the frame buffer and loads the default 256
// colours into the DAC.  Text: shows the console text page.
void i_set_video_mode(int mode);
// Loads `count` DAC entries from `rgb` (3 bytes each, 6-bit values 0..63).
void i_set_dac(int first, int count, const uint8_t* rgb);
// Screen refresh on or off.  Off shows black; memory and DAC stay writable.
void i_set_screen_enabled(bool enabled);
// The vertical retrace status bit: true during the retrace part of a frame of
// the emulated 70.086 Hz display.
bool i_in_retrace();
// Waits until the retrace bit reads `state` (a poll loop on the status port,
// without burning the processor).
void i_wait_retrace(bool state);

// ---------------------------------------------------------------------------
// Mouse driver
// ---------------------------------------------------------------------------

void i_mouse_reset();
// Position (clamped to the ranges) and button bits (1 left, 2 right).
void i_mouse_read(int16_t& x, int16_t& y, uint16_t& buttons);
// Moves the driver's position (clamped) and the host pointer with it.
void i_mouse_set_position(int16_t x, int16_t y);
void i_mouse_set_x_range(int16_t low, int16_t high);
void i_mouse_set_y_range(int16_t low, int16_t high);
// Mickeys per 8 pixels; kept for completeness, the host pointer is absolute.
void i_mouse_set_ratio(int16_t horizontal, int16_t vertical);

// ---------------------------------------------------------------------------
// Keyboard: a BIOS type-ahead buffer of 15 key words (scan code << 8 | char)
// ---------------------------------------------------------------------------

// The first waiting key word, left in the buffer; 0 when none is waiting.
// The second byte of an extended key that the console read has begun is not
// in the buffer any more: the peek does not see it.
uint16_t i_key_peek();
// Empties the type-ahead buffer.  The second byte of an extended key that
// the console read has begun stays for the next console read.
void i_key_flush();
// Console input without echo: waits for a key and takes one byte of it.  An
// extended key (character 0) gives 0, and its scan code at the next call.
uint8_t i_key_read();
// Empties the whole keyboard for a fresh start: the type-ahead buffer and the
// second byte of an extended key that the console read has begun.
void i_key_discard();
// From now on, auto-repeats of a key held down are dropped before they reach
// the buffer, until a key is pressed afresh: a key already held when a
// screen emptied the keyboard must not act on that screen.  Every side tells
// a repeat from a press (the window's key events, the script's typematic).
// Costs no time.
void i_key_ignore_held();

// ---------------------------------------------------------------------------
// The window's focus
// ---------------------------------------------------------------------------

// True once for each time since the last call that the game's window lost
// the focus or was minimised (a scripted "blur" on the headless side); always
// false when the options turned pause_on_focus_loss off.  Costs no time.
bool i_take_focus_lost();

// ---------------------------------------------------------------------------
// Timer tick: the user routine called 1193182 / 65536 times a second
// ---------------------------------------------------------------------------

using TickVector = void (*)();
TickVector i_get_tick_vector();
void i_set_tick_vector(TickVector vector);
// The routine installed at start-up: does nothing.  A hooked routine chains
// to whatever vector it found.
void i_default_tick();

// ---------------------------------------------------------------------------
// PC speaker and busy waits
// ---------------------------------------------------------------------------

void i_speaker_tone(unsigned hz);
void i_speaker_off();
// A busy wait of `ms` milliseconds (ticks keep coming).
void i_delay_ms(unsigned ms);

// ---------------------------------------------------------------------------
// Files.  Names are the game's own ("data\screen.raw"), relative to the game
// directory; a name that climbs out of it ("..", an absolute path) is refused.
// Only regular files are opened: a FIFO, device or directory under a game
// file's name fails at once, as a file that cannot be read.
// ---------------------------------------------------------------------------

int i_file_open_read(const char* name);     // handle, or -1
// The game's private file (the screen save of the shell escape): created
// only if nothing but a stale file of this user's is under the name, never
// through a link; -1 on failure.
int i_file_create_private(const char* name);
// Opens for reading the very file that i_file_create_private made under this
// name, or -1 (it is gone, or something else now stands in its place).
int i_file_open_private(const char* name);
long i_file_read(int handle, void* buffer, size_t count);   // bytes read, -1 on error
long i_file_write(int handle, const void* buffer, size_t count);
void i_file_close(int handle);
bool i_file_delete(const char* name);
// Removes the file that i_file_create_private made under this name, without
// taking a step of the clock: safe while the program is ending (a window
// closed in the middle of something).
void i_file_discard(const char* name);
// Writes a whole file so that either the old or the new contents survive any
// failure: a temporary file in the same directory, flushed, renamed over it.
// The new file keeps the old one's permission bits.
bool i_file_replace(const char* name, const void* data, size_t count);
// After a file call that failed: why, in words, with the host's name of the
// file ("/home/a/high.lst: Permission denied"); "" after one that succeeded.
std::string i_file_error();
// After a failed open: true when the file simply does not exist.
bool i_file_was_missing();

// ---------------------------------------------------------------------------
// Console and processes
// ---------------------------------------------------------------------------

// Writes text to the console (the text page in text mode, and the terminal).
void i_console_write(const char* text);
// Runs the player's command shell interactively and waits for it to end.
// Returns false at once when no shell can run (no terminal).
bool i_run_shell();
// A message for the player outside the game's picture: one line on standard
// error (a browser: its console).  "pelorix: " goes in front.
void i_warn(const char* text);

// ---------------------------------------------------------------------------
// Busy loops that wait for something to happen
// ---------------------------------------------------------------------------

// A busy loop brackets each pass with these.  `unchanged` says the pass left
// every piece of the game's state as it found it.  When it did, and no tick
// or input arrived during it, the next pass would do exactly the same, and so
// would every one after it until a tick, input, or a frame showing a changed
// picture: the platform then lets the time of those passes go by at once (or
// sleeps through it), in whole passes, so that everything that follows
// happens at the same emulated moment, in the same call, as without it.
void i_pass_begin();
void i_pass_end(bool unchanged);

// ---------------------------------------------------------------------------
// Clock, for the port's own use and for tests
// ---------------------------------------------------------------------------

// Emulated time since i_init, in nanoseconds.
uint64_t i_now_ns();
// Ticks delivered since i_init (whether a routine was hooked or not).
uint64_t i_tick_count();
