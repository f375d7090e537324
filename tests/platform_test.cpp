// The emulated machine on the virtual clock: ticks, retrace, keyboard,
// mouse driver, palette conversion, files and scripts.
#include <gtest/gtest.h>
#include <fcntl.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <ctime>
#include <iterator>
#include <vector>

#include "display/assets.h"
#include "platform/headless.h"
#include "platform/host_files.h"
#include "platform/keymap.h"
#include "platform/machine.h"
#include "platform/script.h"
#include "test_support.h"

namespace {

using test_support::GameDir;
using test_support::run_until_exit;
using test_support::start_headless;

// Counts the calls of the installed tick routine, so the test can compare them with the machine's
// own tick count.
int g_calls = 0;
void count_tick() { ++g_calls; }

TEST(Clock, TicksKeepThePcTimerRateWithoutDrift) {
    GameDir dir;
    // The quit comes at 7 200 000 ms, two hours in, so the run stays alive through the hour of
    // delays below.
    start_headless(dir, "7200000 quit\n");  // a headless run ends after its last event
    g_calls = 0;
    i_set_tick_vector(count_tick);
    i_delay_ms(1000);
    // After one second, 18.2065 ticks have come due, of which 18 whole ones have passed.
    EXPECT_EQ(i_tick_count(), 18u);  // 18.2065 a second
    i_delay_ms(3599 * 1000);
    // One hour: 3600 * 1193182 / 65536 = 65543.4 ticks.
    EXPECT_EQ(i_tick_count(), 65543u);
    // The routine runs once per tick, with none lost or doubled over the hour.
    EXPECT_EQ(g_calls, 65543);
    i_shutdown();
}

// A picture changed at the start is shown at the first frame.
TEST(Clock, TheFirstFrameComesAtTheFirstRetrace) {
    GameDir dir;
    // The options are built by hand because frames are only presented in a headless run when
    // headless_shows_frames is set.
    PlatformOptions options;
    options.headless = true;
    options.game_dir = dir.str();
    options.start_dir = dir.str();
    options.headless_shows_frames = true;
    std::string error;
    int code = 0;
    ASSERT_TRUE(i_init(options, error, code)) << error;
    std::vector<uint64_t> presents;
    machine::set_present_observer([&presents] { presents.push_back(i_now_ns()); });
    i_set_video_mode(VIDEO_MODE_GRAPHICS);
    // Changing one byte of video memory gives the display something new to present.
    i_video_ram[0] = 1;
    i_delay_ms(50);
    ASSERT_FALSE(presents.empty());
    // The present falls inside the frame that begins at retrace 1, so it is not put off to a later
    // frame.
    EXPECT_GE(presents[0], machine::retrace_start_ns(1));
    EXPECT_LT(presents[0], machine::retrace_start_ns(2));
    i_shutdown();
}

TEST(Clock, BusyLoopsRunAtAFixedPassRate) {
    GameDir dir;
    start_headless(dir);
    int16_t x, y;
    uint16_t buttons;
    uint64_t start = i_now_ns();
    // Each mouse read is one service and so one step: 18 000 steps should add up to one second,
    // within a millisecond.
    for (int i = 0; i < 18000; ++i) i_mouse_read(x, y, buttons);
    EXPECT_NEAR(static_cast<double>(i_now_ns() - start), 1e9, 1e6);  // 18 000 passes a second
    i_shutdown();
}

TEST(Clock, RetraceWaitsStartPassesOneFrameApart) {
    GameDir dir;
    start_headless(dir);
    i_delay_ms(3);
    std::vector<uint64_t> starts;
    for (int i = 0; i < 4; ++i) {
        // Waiting for retrace, then for its end, then for retrace again lands each pass at the
        // very start of a retrace rather than in the middle of one.
        i_wait_retrace(true);
        i_wait_retrace(false);
        EXPECT_FALSE(i_in_retrace());
        i_wait_retrace(true);
        EXPECT_TRUE(i_in_retrace());
        starts.push_back(i_now_ns());
    }
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_NEAR(static_cast<double>(starts[i] - starts[i - 1]), 1e9 / 70.086, 2e3);
    i_shutdown();
}

// A picture drawn just before a blocking wait (a move's cells, then the wait
// of its sound) is shown at the next retrace, not when the wait wakes for
// its next tick or its end; a wait with nothing new to show wakes for no
// frame at all.
TEST(Clock, WaitsWakeForTheNextFrameOfAChangedPicture) {
    GameDir dir;
    PlatformOptions options;
    options.headless = true;
    options.game_dir = dir.str();
    options.start_dir = dir.str();
    options.headless_shows_frames = true;
    std::string error;
    int code = 0;
    ASSERT_TRUE(i_init(options, error, code)) << error;
    std::vector<uint64_t> presents;
    machine::set_present_observer([&presents] { presents.push_back(i_now_ns()); });
    i_set_video_mode(VIDEO_MODE_GRAPHICS);
    // Three kinds of blocking wait. Each must show a changed picture at the next retrace and show
    // nothing more while the picture stays the same.
    const struct {
        const char* what;
        void (*wait)();
    } waits[] = {
        {"a 100 ms delay", [] { i_delay_ms(100); }},
        {"a key read", [] { i_key_read(); }},
        {"passes of a busy loop that change nothing", [] {
             // Each pass is bracketed by i_pass_begin and i_pass_end(true), and only peeks at the
             // keyboard, so it draws nothing new.
             for (int i = 0; i < 20; ++i) {
                 i_pass_begin();
                 i_key_peek();
                 i_pass_end(true);
             }
         }},
    };
    for (const auto& wait : waits) {
        SCOPED_TRACE(wait.what);
        i_delay_ms(40);  // whatever was drawn before is shown by now
        presents.clear();
        // A tick falls 55 ms apart: start just after one, so that the next
        // retrace comes well before the next tick.
        const uint64_t tick = machine::tick_time_ns(i_tick_count() + 1);
        while (i_now_ns() < tick) i_key_peek();
        // Bumping one byte marks the picture as changed just after a tick.
        i_video_ram[1000] = static_cast<uint8_t>(i_video_ram[1000] + 1);
        const uint64_t drawn = i_now_ns();
        // A key read would wait for ever without a key, so enter (0x1C0D) is scheduled 50 ms after
        // the drawing, in the millisecond units that headless_at takes.
        if (std::string(wait.what) == "a key read") headless_at(drawn / 1'000'000 + 50, [] { machine::push_key_word(0x1C0D); });
        wait.wait();
        ASSERT_FALSE(presents.empty());
        // The retrace that follows the frame holding the drawing time is the frame the change must
        // be shown at.
        const uint64_t next_retrace = machine::retrace_start_ns(machine::frame_index_at(drawn) + 1);
        EXPECT_GE(presents[0], next_retrace);
        // The present may come up to two steps after that retrace begins, which leaves room for
        // the service call during which the wait wakes.
        EXPECT_LT(presents[0], next_retrace + 2 * machine::STEP_NS);
        EXPECT_EQ(presents.size(), 1u) << "frames shown with nothing new";
    }
    i_shutdown();
}

TEST(Keyboard, BufferPeekFlushAndExtendedKeys) {
    GameDir dir;
    start_headless(dir);
    EXPECT_EQ(i_key_peek(), 0);
    // Twenty words are pushed, but the buffer holds only fifteen, so the last five and the escape
    // after them are dropped.
    for (int i = 0; i < 20; ++i) machine::push_key_word(keymap::char_word('a'));
    machine::push_key_word(keymap::ESCAPE);  // the buffer is full: lost
    int count = 0;
    while (i_key_peek() != 0) {
        EXPECT_EQ(i_key_peek(), keymap::char_word('a'));  // peek leaves it there
        EXPECT_EQ(i_key_read(), 'a');
        ++count;
    }
    EXPECT_EQ(count, 15);

    // F1's word has no ASCII byte. A read therefore gives 0 first, and the next read gives its
    // scan code, 0x3B = 59.
    machine::push_key_word(keymap::function_key_word(1));
    EXPECT_EQ(i_key_read(), 0);
    EXPECT_EQ(i_key_peek(), 0);   // its scan code waits for the console read alone
    EXPECT_EQ(i_key_read(), 59);
    machine::push_key_word(keymap::SPACE);
    machine::push_key_word(keymap::ENTER);
    // Flushing empties the buffer, so both the space and the enter are gone.
    i_key_flush();
    EXPECT_EQ(i_key_peek(), 0);
    i_shutdown();
}

// A tick routine that takes every key, as the game's does.
void steal_keys() {
    // Called on every tick, this routine empties the whole buffer whenever a key is waiting.
    if (i_key_peek() != 0) i_key_flush();
}

TEST(Keyboard, WaitingReadGetsItsKeyBeforeTheTickRoutine) {
    GameDir dir;
    // Keys arrive exactly on tick times and between them.
    std::string script;
    // Key times are the tick times cut down to whole milliseconds. Some of them land on a tick and
    // some just before one.
    for (int k = 1; k <= 40; ++k) script += std::to_string(machine::tick_time_ns(static_cast<uint64_t>(k)) / 1000000) + " key space\n";
    start_headless(dir, script + "5000 quit\n");
    i_set_tick_vector(steal_keys);
    int got = 0;
    // run_until_exit runs the body until the scripted quit ends the game and returns its exit
    // code. The endless loop is left only that way.
    int code = run_until_exit([&] {
        for (;;) {
            EXPECT_EQ(i_key_read(), ' ');
            ++got;
        }
    });
    EXPECT_EQ(code, 0);
    // All forty keys reach the waiting read. None of them is taken first by the flushing tick
    // routine.
    EXPECT_EQ(got, 40);
}

TEST(Keyboard, TypematicRepeatWhileHeld) {
    GameDir dir;
    start_headless(dir, "100 down right\n1100 up right\n2000 quit\n");
    std::vector<uint64_t> times;
    run_until_exit([&] {
        for (;;) {
            // A 0 read is the prefix of an extended key. The read after it must be the right
            // arrow's scan code, 0x4D = 77.
            if (i_key_read() == 0) {
                EXPECT_EQ(i_key_read(), 77);
                times.push_back(i_now_ns() / 1000000);
            }
        }
    });
    // Pressed at 100, first repeat at 600, then every 33 ms until 1100.
    ASSERT_EQ(times.size(), 1u + 16u);
    EXPECT_EQ(times[0], 100u);
    EXPECT_EQ(times[1], 600u);
    // Repeats fall at 600, 633, and so on up to 600 + 15 * 33 = 1095. The next one, at 1128, comes
    // after the release at 1100.
    EXPECT_EQ(times[16], 600u + 15 * 33);
}

struct KeyNameCase {
    const char* name;
    uint16_t word;
};

// Each word holds the scan code in its high byte and the ASCII code in its low byte. For example,
// "a" is 0x1E61, and "alt+d" has 0 as its low byte. Names with no word (f13, ctrl+1, a lone shift)
// give 0.
TEST(Keyboard, ScriptKeyNamesGiveUsBiosWords) {
    const KeyNameCase cases[] = {
        {"escape", 0x011B}, {"enter", 0x1C0D}, {"backspace", 0x0E08}, {"space", 0x3920},
        {"tab", 0x0F09},    {"a", 0x1E61},     {"A", 0x1E41},         {"7", 0x0837},
        {"?", 0x353F},      {"#", 0x0423},     {"ctrl+a", 0x1E01},    {"alt+d", 0x2000},
        {"f1", 0x3B00},     {"f10", 0x4400},   {"f12", 0x8600},       {"up", 0x4800},
        {"left", 0x4B00},   {"right", 0x4D00}, {"down", 0x5000},      {"ctrl+f5", 0x6200},
        {"f13", 0},         {"ctrl+1", 0},     {"shift", 0},
    };
    for (const KeyNameCase& c : cases) EXPECT_EQ(keymap::word_for_name(c.name), c.word) << c.name;
}

TEST(Mouse, DriverClampsToRangesAndWarps) {
    GameDir dir;
    // The mouse moves to (300, 150) at 10 ms and the left button goes down at 20 ms. The delay
    // below lets both happen.
    start_headless(dir, "10 mouse 300 150\n20 press left\n");
    i_mouse_set_x_range(16, 126);
    i_mouse_set_y_range(16, 174);
    i_delay_ms(30);
    int16_t x, y;
    uint16_t buttons;
    i_mouse_read(x, y, buttons);
    // x is clamped to the top of the range 16..126. y = 150 already lies inside 16..174.
    EXPECT_EQ(x, 126);
    EXPECT_EQ(y, 150);
    // Bit 0 of the buttons is the left button.
    EXPECT_EQ(buttons, 1);
    // A warp outside the ranges is clamped as well: (127, 5) becomes (126, 16).
    i_mouse_set_position(127, 5);
    i_mouse_read(x, y, buttons);
    EXPECT_EQ(x, 126);
    EXPECT_EQ(y, 16);
    i_mouse_set_x_range(103, 212);  // a wider range keeps the position until the mouse moves
    i_mouse_read(x, y, buttons);
    EXPECT_EQ(x, 126);
    i_shutdown();
}

TEST(Video, DacValuesBecomeEightBit) {
    EXPECT_EQ(machine::dac_to_8bit(0), 0);
    EXPECT_EQ(machine::dac_to_8bit(63), 255);
    // The six-bit DAC values map onto eight bits with 0 going to 0 and 63 to 255. In between, 32
    // gives 130 and 1 gives 4.
    EXPECT_EQ(machine::dac_to_8bit(32), 130);
    EXPECT_EQ(machine::dac_to_8bit(1), 4);
}

TEST(Video, PictureAsShown) {
    GameDir dir;
    start_headless(dir);
    i_set_video_mode(VIDEO_MODE_GRAPHICS);
    // Colour 0 is black and colour 1 is (63, 32, 1) in six-bit DAC values.
    uint8_t dac[6] = {0, 0, 0, 63, 32, 1};
    i_set_dac(0, 2, dac);
    i_video_ram[5] = 1;
    std::vector<uint8_t> rgb(SCREEN_BYTES * 3);
    machine::render_rgb(rgb.data());
    // Pixel 5 starts at byte 5 * 3 = 15 of the RGB picture. These are the eight-bit forms of
    // colour 1.
    EXPECT_EQ(rgb[15], 255);
    EXPECT_EQ(rgb[16], 130);
    EXPECT_EQ(rgb[17], 4);
    i_set_screen_enabled(false);  // off: black, memory untouched
    machine::render_rgb(rgb.data());
    EXPECT_EQ(rgb[15], 0);
    EXPECT_EQ(i_video_ram[5], 1);
    i_set_screen_enabled(true);
    i_set_video_mode(VIDEO_MODE_GRAPHICS);  // the mode set clears memory
    EXPECT_EQ(i_video_ram[5], 0);

    // In text mode the picture is the 640 x 400 text page, every other pixel
    // of every other row.
    i_set_video_mode(VIDEO_MODE_TEXT);
    // Twenty-five lines fill the whole text screen, so there are lit pixels all over the page.
    for (int line = 0; line < 25; ++line) i_console_write("Type EXIT to return... 0123456789 abcdefghijklmnopqrstuvwxyz\r\n");
    std::vector<uint8_t> page(machine::TEXT_PAGE_WIDTH * machine::TEXT_PAGE_HEIGHT * 3);
    machine::render_text_page(page.data());
    std::fill(rgb.begin(), rgb.end(), uint8_t{0xAB});  // every pixel must be written
    machine::render_rgb(rgb.data());
    int lit = 0;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            const uint8_t* shown = &rgb[3 * (y * SCREEN_WIDTH + x)];
            // Shown pixel (x, y) is page pixel (2x, 2y). That halves the 640 x 400 page onto the
            // 320 x 200 picture.
            const uint8_t* on_page = &page[3 * (2 * y * machine::TEXT_PAGE_WIDTH + 2 * x)];
            ASSERT_EQ(std::memcmp(shown, on_page, 3), 0) << x << ", " << y;
            lit += shown[0] != 0;
        }
    EXPECT_GT(lit, 1000);  // the text is there to compare
    i_shutdown();
}

TEST(Files, NamesStayInsideTheGameDirectory) {
    // Game names use backslashes, and host_path turns them into paths under this root.
    set_file_root("/games/p");
    EXPECT_EQ(host_path("data\\screen.raw"), "/games/p/data/screen.raw");
    EXPECT_EQ(host_path("pelorix.cfg"), "/games/p/pelorix.cfg");
    // Any name that climbs out of the root, starts at the root, names a drive or is empty gives an
    // empty path.
    EXPECT_EQ(host_path("..\\etc\\passwd"), "");
    EXPECT_EQ(host_path("data\\..\\..\\x"), "");
    EXPECT_EQ(host_path("\\etc\\passwd"), "");
    EXPECT_EQ(host_path("c:\\command.com"), "");
    EXPECT_EQ(host_path(""), "");
    // "..x" is an ordinary file name, not a step up a level, so it is kept.
    EXPECT_EQ(host_path("data\\..x"), "/games/p/data/..x");
}

TEST(Files, ReplaceKeepsTheOldFileWhenItCannotWrite) {
    GameDir dir;
    start_headless(dir);
    const char first[] = "first";
    ASSERT_TRUE(i_file_replace("data\\table.lst", first, 5));
    EXPECT_EQ(dir.read("data/table.lst").size(), 5u);
    // Counts the entries in data/, so that a temporary file left after the failed replace would
    // show as one entry more.
    auto count_files = [](const GameDir& d) {
        return std::distance(std::filesystem::directory_iterator(d.file("data")), std::filesystem::directory_iterator());
    };
    auto files_before = count_files(dir);
    std::vector<char> big(1000, 'x');
    bool wrote = false;
    {
        test_support::FileSizeLimit limit(100);  // the new contents cannot be written
        wrote = i_file_replace("data\\table.lst", big.data(), big.size());
    }
    EXPECT_FALSE(wrote);
    // The old five bytes must still be there after the refused write.
    EXPECT_EQ(dir.read("data/table.lst"), std::vector<uint8_t>(first, first + 5));
    EXPECT_EQ(count_files(dir), files_before);  // no temporary file left behind
    i_shutdown();
}

// Each file service says how it went: a success clears the last failure's
// words (a write leaves them as they are), a failure names the file and
// why, and each takes one step of the clock.
TEST(Files, ServicesSayHowTheyWent) {
    GameDir dir;
    start_headless(dir);
    // Leaves a failure message in place, so that a success after it can be seen to clear it. An
    // ASSERT inside the lambda leaves only the lambda, not the test.
    const auto fail_first = [] {
        EXPECT_LT(i_file_open_read("data\\none.bob"), 0);
        ASSERT_NE(i_file_error(), "");
    };
    fail_first();
    const uint64_t before = i_now_ns();
    int out = i_file_create_private("pelorix.tmp");
    // A create costs exactly one step of emulated time, like every other service.
    EXPECT_EQ(i_now_ns() - before, machine::STEP_NS);
    ASSERT_GE(out, 0);
    EXPECT_EQ(i_file_error(), "");
    EXPECT_EQ(i_file_write(out, "abc", 3), 3);
    EXPECT_EQ(i_file_error(), "");
    i_file_close(out);
    // The failure is set again so that the replace below is seen to clear it in its own right.
    fail_first();
    EXPECT_TRUE(i_file_replace("data\\table.lst", "abc", 3));
    EXPECT_EQ(i_file_error(), "");

    EXPECT_LT(i_file_create_private("..\\outside.tmp"), 0);
    EXPECT_NE(i_file_error().find("not a name inside the game directory"), std::string::npos) << i_file_error();
    EXPECT_TRUE(i_file_replace("data\\table.lst", "abc", 3));
    // A directory standing under the name makes the create fail, and the message must name the
    // file.
    std::filesystem::create_directory(dir.file("taken.tmp"));
    EXPECT_LT(i_file_create_private("taken.tmp"), 0);
    EXPECT_NE(i_file_error().find("taken.tmp"), std::string::npos) << i_file_error();
    i_shutdown();
}

TEST(Files, PrivateCreateRefusesALink) {
    GameDir dir;
    start_headless(dir);
    dir.write("target", {1, 2, 3});
    // The name to be created is already a link to another file.
    std::filesystem::create_symlink(dir.file("target"), dir.file("pelorix.tmp"));
    EXPECT_LT(i_file_create_private("pelorix.tmp"), 0);
    // The target keeps its three bytes: the create was refused rather than followed through the
    // link.
    EXPECT_EQ(dir.read("target").size(), 3u);  // not truncated through the link
    i_shutdown();
}

// A FIFO with no writer would hang a blocking open or read for ever: a test
// that meets one on the old path is ended by the alarm instead of by ctest's
// time-out ten minutes later.
struct HangGuard {
    // If the test still runs after 20 seconds, SIGALRM's default action ends the process. The
    // destructor cancels the alarm when the test finishes in time.
    HangGuard() { alarm(20); }
    ~HangGuard() { alarm(0); }
};

TEST(Files, OnlyRegularFilesAreOpened) {
    HangGuard guard;
    GameDir dir;
    start_headless(dir);
    ASSERT_EQ(mkfifo(dir.file("data/fifo.bob").c_str(), 0644), 0);
    std::filesystem::create_directory(dir.file("data/dir.bob"));
    // A link to a device counts as not regular, just as the FIFO and the directory do.
    std::filesystem::create_symlink("/dev/zero", dir.file("data/zero.bob"));
    for (const char* name : {"data\\fifo.bob", "data\\dir.bob", "data\\zero.bob"}) {
        EXPECT_LT(i_file_open_read(name), 0) << name;
        EXPECT_NE(i_file_error().find("not a regular file"), std::string::npos) << i_file_error();
        // These files exist, so the failure must not be reported as a missing file.
        EXPECT_FALSE(i_file_was_missing()) << name;
    }
    EXPECT_LT(i_file_open_read("data\\none.bob"), 0);
    EXPECT_TRUE(i_file_was_missing());
    // A real data file of the game directory opens, and the open clears the error message.
    int handle = i_file_open_read("data\\maus.bob");
    EXPECT_GE(handle, 0);
    EXPECT_EQ(i_file_error(), "");
    i_file_close(handle);
    i_shutdown();
}

TEST(Files, StartCheckNamesWhatIsWrongWithADataFile) {
    HangGuard guard;
    struct Case {
        const char* what;
        std::function<void(const GameDir&)> plant;
        const char* message;
    };
    const Case cases[] = {
        {"fifo", [](const GameDir& d) { mkfifo(d.file("data/pause.bob").c_str(), 0644); }, "is not a regular file"},
        {"directory", [](const GameDir& d) { std::filesystem::create_directory(d.file("data/pause.bob")); },
         "is not a regular file"},
        {"device", [](const GameDir& d) { std::filesystem::create_symlink("/dev/zero", d.file("data/pause.bob")); },
         "is not a regular file"},
        {"missing", [](const GameDir&) {}, "missing data file"},
    };
    for (const Case& c : cases) {
        GameDir dir;
        // The regular data file is removed first, so each case plants its own kind of entry, or
        // none at all for the missing case.
        std::filesystem::remove(dir.file("data/pause.bob"));
        c.plant(dir);
        // check_data_files returns a message naming the file and what is wrong with it. Both must
        // appear in it.
        std::string problem = check_data_files(dir.str());
        EXPECT_NE(problem.find(c.message), std::string::npos) << c.what << ": " << problem;
        EXPECT_NE(problem.find("pause.bob"), std::string::npos) << problem;
    }
}

// What stands under the save file's name, before the game writes it or
// while the shell runs, and what the game's two calls must then do.
TEST(Files, PrivateFileIsWrittenAndReadOnlyAsTheVeryFileMade) {
    HangGuard guard;
    enum When { BEFORE, MEANWHILE };
    struct Case {
        const char* what;
        When when;
        std::function<void(const GameDir&)> plant;
        bool created;  // the create succeeds
    };
    // Each planter puts something other than our own fresh regular file under the save name. The
    // victim is what a write through a link would damage.
    auto symlink = [](const GameDir& d) { std::filesystem::create_symlink(d.file("victim"), d.file("pelorix.tmp")); };
    auto hard_link = [](const GameDir& d) { std::filesystem::create_hard_link(d.file("victim"), d.file("pelorix.tmp")); };
    auto fifo = [](const GameDir& d) { mkfifo(d.file("pelorix.tmp").c_str(), 0600); };
    auto stale = [](const GameDir& d) { d.write("pelorix.tmp", {9, 9}); };
    const Case cases[] = {
        {"symlink before", BEFORE, symlink, false},
        {"hard link before", BEFORE, hard_link, false},
        {"fifo before", BEFORE, fifo, false},
        {"stale file of ours", BEFORE, stale, true},
        {"symlink meanwhile", MEANWHILE, symlink, true},
        {"hard link meanwhile", MEANWHILE, hard_link, true},
        {"fifo meanwhile", MEANWHILE, fifo, true},
    };
    const std::vector<uint8_t> victim(64768, 7);
    for (const Case& c : cases) {
        GameDir dir;
        start_headless(dir);
        dir.write("victim", victim);
        // BEFORE cases plant before the create. Of these, only a plain stale regular file may be
        // replaced and still lead to a successful create.
        if (c.when == BEFORE) c.plant(dir);
        int out = i_file_create_private("pelorix.tmp");
        EXPECT_EQ(out >= 0, c.created) << c.what;
        const uint8_t mine[3] = {1, 2, 3};
        i_file_write(out, mine, 3);
        i_file_close(out);
        if (c.when == MEANWHILE) {
            // MEANWHILE cases swap the file the game made for the planted entry between the write
            // and the read.
            std::filesystem::remove(dir.file("pelorix.tmp"));
            c.plant(dir);
        }
        int in = i_file_open_private("pelorix.tmp");
        const bool own = c.created && c.when == BEFORE;  // only an untouched own file reads back
        EXPECT_EQ(in >= 0, own) << c.what;
        uint8_t back[3] = {};
        if (in >= 0) {
            EXPECT_EQ(i_file_read(in, back, 3), 3);
            EXPECT_EQ(back[2], 3);
        }
        i_file_close(in);
        EXPECT_EQ(dir.read("victim"), victim) << c.what;  // never written through a link
        i_shutdown();
    }
}

// Checks that a replace keeps the old file's mode and removes only those leftovers whose names
// match exactly and that are old enough.
TEST(Files, ReplaceKeepsThePermissionBitsAndClearsOldLeftovers) {
    GameDir dir;
    start_headless(dir);
    dir.write("data/table.lst", {1});
    std::filesystem::permissions(dir.file("data/table.lst"), std::filesystem::perms(0640));
    // Two leftovers of runs killed while saving: an old one and one that a
    // second copy of the game may be writing right now.
    dir.write("data/table.lst.new-a1b2c3", {2});
    dir.write("data/table.lst.new-d4e5f6", {3});
    dir.write("data/table.lst.new-g7h8i9", {4});
    // Old files whose names only look alike are someone else's.
    dir.write("data/table.lsx.new-a1b2c3", {5});
    dir.write("data/table.lst.new-a1b2c3d", {6});
    for (const char* old : {"data/table.lst.new-a1b2c3", "data/table.lsx.new-a1b2c3", "data/table.lst.new-a1b2c3d"})
        std::filesystem::last_write_time(dir.file(old),
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    // A minute old, to the second: old enough.
    struct timespec times[2] = {{std::time(nullptr) - 60, 0}, {std::time(nullptr) - 60, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir.file("data/table.lst.new-g7h8i9").c_str(), times, 0), 0);
    ASSERT_TRUE(i_file_replace("data\\table.lst", "new", 3));
    // The replacement keeps 0640 from the file it replaced.
    EXPECT_EQ(static_cast<int>(std::filesystem::status(dir.file("data/table.lst")).permissions()), 0640);
    EXPECT_FALSE(std::filesystem::exists(dir.file("data/table.lst.new-a1b2c3")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("data/table.lst.new-g7h8i9")));
    // The fresh leftover is kept, because another copy of the game may still be writing it.
    EXPECT_TRUE(std::filesystem::exists(dir.file("data/table.lst.new-d4e5f6")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("data/table.lsx.new-a1b2c3")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("data/table.lst.new-a1b2c3d")));
    // A first file: the usual bits of a new file, and the umask left as found.
    mode_t mask = umask(027);
    EXPECT_TRUE(i_file_replace("data\\first.lst", "x", 1));
    // umask returns the mask that was in force. Getting 027 back shows the replace restored the
    // mask it found.
    EXPECT_EQ(umask(mask), 027u);
    EXPECT_EQ(static_cast<int>(std::filesystem::status(dir.file("data/first.lst")).permissions()), 0640);
    i_shutdown();
}

TEST(Files, AFileSizeLimitFailsTheWriteNotTheGame) {
    GameDir dir;
    // With the default action, SIGXFSZ would end the process. The write has to fail without that
    // signal ending the game.
    std::signal(SIGXFSZ, SIG_DFL);  // as a shell starts the game
    start_headless(dir);
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit limit = saved;
    // Only the soft limit drops, to 100 bytes, so the 1000-byte contents cannot be written.
    limit.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::vector<char> big(1000, 'x');
    bool wrote = i_file_replace("data\\table.lst", big.data(), big.size());
    std::string error = i_file_error();
    // The limit is put back before any EXPECT, so a failure here does not leave later tests
    // limited.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(wrote);
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    i_shutdown();
}

TEST(Script, MalformedLinesAreNamed) {
    // The errors are: time going back, an unknown key, a mouse x out of range, an unknown button,
    // a time that is not a number, an unknown action and a shot with no file. Comment lines and
    // blank lines still count toward line numbers.
    const std::pair<const char*, const char*> cases[] = {
        {"10 key space\n5 key a\n", "line 2"},
        {"10 key nosuchkey\n", "line 1"},
        {"# comment\n\n10 mouse 320 10\n", "line 3"},
        {"10 press middle\n", "line 1"},
        {"x key a\n", "line 1"},
        {"10 jump\n", "line 1"},
        {"10 shot\n", "line 1"},
    };
    for (const auto& [text, where] : cases) {
        std::vector<ScriptEvent> events;
        std::string error;
        EXPECT_FALSE(parse_script(text, events, error)) << text;
        EXPECT_NE(error.find(where), std::string::npos) << error;
    }
    std::vector<ScriptEvent> events;
    std::string error;
    // After "key", the first # is the key's name. The # after it starts a comment.
    ASSERT_TRUE(parse_script("0 key #  # a hash key, then a comment\n5 click 3 4 # click\n9 quit\n", events, error)) << error;
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].key_word, keymap::char_word('#'));
    EXPECT_EQ(events[1].kind, ScriptEvent::CLICK);

    PlatformOptions options;
    options.headless = true;
    options.script_text = "1 bogus\n";
    int code = 0;
    // A bad script fails initialisation with exit code 2.
    EXPECT_FALSE(i_init(options, error, code));
    EXPECT_EQ(code, 2);
}

TEST(Script, ALongBadLineIsQuotedInPart) {
    std::vector<ScriptEvent> events;
    std::string error;
    // A 100 000-character key name ends in a carriage return and a control byte. The error quotes
    // only part of the line and leaves the control byte out.
    std::string line = "10 key " + std::string(100000, 'q') + "\r\x01";
    EXPECT_FALSE(parse_script(line, events, error));
    EXPECT_LT(error.size(), 300u);
    EXPECT_NE(error.find("line 1"), std::string::npos);
    EXPECT_EQ(error.find('\x01'), std::string::npos);
}

TEST(Script, OnlyARegularFileIsTakenAsAScript) {
    HangGuard guard;
    GameDir dir;
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0644), 0);
    // A directory, a device and a FIFO are each refused as the script, with exit code 2.
    for (std::string path : {dir.str(), std::string("/dev/zero"), dir.file("fifo").string()}) {
        PlatformOptions options;
        options.headless = true;
        options.script_path = path;
        options.game_dir = dir.str();
        std::string error;
        int code = 0;
        EXPECT_FALSE(i_init(options, error, code)) << path;
        EXPECT_EQ(code, 2) << path;
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    }
}

TEST(Script, AShotThatCannotBeWrittenFailsTheRun) {
    GameDir dir;
    start_headless(dir, "10 shot no-such-folder/x.png\n20 shot fine.png\n");
    testing::internal::CaptureStderr();
    // The first shot's folder does not exist. The run fails at that shot, so the shot at 20 ms is
    // never written.
    int code = run_until_exit([] { i_delay_ms(1000); });
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1);
    EXPECT_NE(said.find("cannot write the screenshot"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(dir.file("fine.png")));
}

// A scripted click holds the left button down for 100 ms.
TEST(Script, AClickHoldsTheButtonForATenthOfASecond) {
    GameDir dir;
    start_headless(dir, "100 click 50 50\n");
    uint64_t down = 0, up = 0;
    int16_t x, y;
    uint16_t buttons;
    // Polls the mouse until the button comes back up, or for at most one emulated second.
    while (up == 0 && i_now_ns() < 1000 * machine::NS_PER_MS) {
        i_mouse_read(x, y, buttons);
        if ((buttons & 1) != 0 && down == 0) down = i_now_ns();
        if ((buttons & 1) == 0 && down != 0) up = i_now_ns();
    }
    ASSERT_NE(up, 0u);
    // Polling notices each edge only at a step, so the measured hold may be off from 100 ms by up
    // to one step either way.
    EXPECT_LE(up - down, 100 * machine::NS_PER_MS + machine::STEP_NS);
    EXPECT_GE(up - down + machine::STEP_NS, 100 * machine::NS_PER_MS);
    i_shutdown();
}

// Without a quit the run ends 10 s after its last event; a click's last
// event is its release, 100 ms after the press.
TEST(Script, TheRunEndsTenSecondsAfterItsLastEvent) {
    const struct {
        const char* script;
        uint64_t end_ms;
    } cases[] = {
        {"500 key a\n", 10'500},
        {"500 click 10 10\n", 10'600},
        {"500 click 10 10\n550 key a\n", 10'600},
        {"500 click 10 10\n700 key a\n", 10'700},
        {"500 down a\n900 up a\n", 10'900},
    };
    for (const auto& c : cases) {
        GameDir dir;
        start_headless(dir, c.script);
        uint64_t ended = 0;
        int code = run_until_exit([&ended] {
            for (;;) {
                // Records the time before every flush, so when the run exits, ended holds the last
                // time the body saw.
                ended = i_now_ns();
                i_key_flush();
            }
        });
        EXPECT_EQ(code, 0) << c.script;
        // The end is reached within one step of the expected time and never after it.
        EXPECT_GE(ended + machine::STEP_NS, c.end_ms * machine::NS_PER_MS) << c.script;
        EXPECT_LE(ended, c.end_ms * machine::NS_PER_MS) << c.script;
    }
}

}  // namespace
