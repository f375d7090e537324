// The emulated machine's mouse driver and keyboard as the game relies on
// them: a new range takes the position in at once; a key read waits for its
// key and hands out an extended key as 0 and then its scan code; every service costs one step of emulated time.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/machine.h"
#include "platform/platform.h"
#include "test_support.h"

namespace {

TEST(MachineChecks, ANewRangeTakesThePositionInAtOnce) {
    struct Case {
        int16_t low, high;
        int16_t x, y;  // read after both ranges are set
    };
    // The mouse stands at (300, 150); each range is read at once.
    for (Case c : {Case{16, 126, 126, 126}, Case{200, 310, 300, 200}, Case{0, 319, 300, 150}}) {
        test_support::GameDir dir;
        test_support::start_headless(dir, "10 mouse 300 150\n1000 quit\n");
        i_delay_ms(30);
        int16_t x = 0, y = 0;
        uint16_t buttons = 0;
        i_mouse_set_x_range(c.low, c.high);
        i_mouse_read(x, y, buttons);
        EXPECT_EQ(x, c.x) << c.low << ".." << c.high;
        EXPECT_EQ(y, 150) << c.low << ".." << c.high;
        i_mouse_set_y_range(c.low, c.high);
        i_mouse_read(x, y, buttons);
        EXPECT_EQ(x, c.x) << c.low << ".." << c.high;
        EXPECT_EQ(y, c.y) << c.low << ".." << c.high;
        i_shutdown();
    }
}

TEST(MachineChecks, KeyReadsWaitAndSplitExtendedKeys) {
    test_support::GameDir dir;
    test_support::start_headless(dir, "100 key a\n200 key f3\n300 key alt+d\n400 key b\n5000 quit\n");
    EXPECT_EQ(i_key_read(), 'a');
    EXPECT_GE(i_now_ns(), 100'000'000u);  // it waited for the key
    EXPECT_EQ(i_key_read(), 0);
    EXPECT_EQ(i_key_peek(), 0);           // the scan code waits for the next read alone
    EXPECT_EQ(i_key_read(), 61);
    EXPECT_EQ(i_key_read(), 0);
    EXPECT_EQ(i_key_read(), 32);
    EXPECT_EQ(i_key_read(), 'b');
    EXPECT_LT(i_now_ns(), 500'000'000u);
    i_shutdown();
}

// Every service of the machine costs one step of emulated time (18 000 calls
// a second): the game's busy loops and its steering speed are counted in them.
TEST(MachineChecks, EveryServiceCallTakesOneStep) {
    struct Case {
        const char* name;
        std::function<void()> call;
    };
    static const uint8_t black[3] = {};
    int16_t x = 0, y = 0;
    uint16_t buttons = 0;
    const std::vector<Case> cases = {
        {"key peek", [] { i_key_peek(); }},
        {"key read of a waiting key", [] { i_key_read(); }},
        {"key flush", [] { i_key_flush(); }},
        {"key discard", [] { i_key_discard(); }},
        {"mouse reset", [] { i_mouse_reset(); }},
        {"mouse read", [&] { i_mouse_read(x, y, buttons); }},
        {"mouse position", [] { i_mouse_set_position(100, 100); }},
        {"mouse x range", [] { i_mouse_set_x_range(0, 319); }},
        {"mouse y range", [] { i_mouse_set_y_range(0, 199); }},
        {"mouse ratio", [] { i_mouse_set_ratio(8, 8); }},
        {"video mode", [] { i_set_video_mode(0x13); }},
        {"DAC", [] { i_set_dac(0, 1, black); }},
        {"screen on", [] { i_set_screen_enabled(true); }},
        {"retrace status", [] { i_in_retrace(); }},
        {"speaker tone", [] { i_speaker_tone(440); }},
        {"speaker off", [] { i_speaker_off(); }},
    };
    test_support::GameDir dir;
    test_support::start_headless(dir, "10 key a\n60000 quit\n");
    i_delay_ms(20);
    for (const Case& c : cases) {
        const uint64_t before = i_now_ns();
        c.call();
        EXPECT_EQ(i_now_ns() - before, machine::STEP_NS) << c.name;
    }
    i_shutdown();
}

// A mode set clears the picture to colour 0 of the BIOS's colours, which is
// black: what shows before the game has loaded a palette of its own.
TEST(MachineChecks, TheGraphicsModeStartsBlack) {
    test_support::GameDir dir;
    test_support::start_headless(dir, "60000 quit\n");
    i_set_video_mode(0x13);
    i_set_screen_enabled(true);
    std::vector<uint8_t> rgb(320 * 200 * 3, 0xFF);
    machine::render_rgb(rgb.data());
    EXPECT_EQ(rgb, std::vector<uint8_t>(rgb.size(), 0));
    i_shutdown();
}

}  // namespace
