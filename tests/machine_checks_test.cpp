// The emulated machine's mouse driver and keyboard as the game relies on
// them: a new range takes the position in at once; a key read waits for its
// key and hands out an extended key as 0 and then its scan code.
#include <gtest/gtest.h>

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

}  // namespace
