// The tick handler on the virtual clock: the level clock, the time bar and
// the keyboard sampling.
#include <gtest/gtest.h>

#include <cstring>

#include "display/assets.h"
#include "display/vga.h"
#include "game/game_state.h"
#include "game/tick_handler.h"
#include "platform/keymap.h"
#include "platform/machine.h"
#include "test_support.h"

namespace {

class TickHandlerTest : public ::testing::Test {
protected:
    void SetUp() override { test_support::start_headless(dir_, "7200000 quit\n"); }
    void TearDown() override { i_shutdown(); }
    // Waits for the next tick.
    static void next_tick() {
        uint64_t ticks = i_tick_count();
        while (i_tick_count() == ticks) i_delay_ms(1);
    }
    test_support::GameDir dir_;
};

TEST_F(TickHandlerTest, LevelLastsSeventyEightBarStepsPlusOne) {
    struct Case {
        int16_t ticks, step;
        uint64_t lasts;
        int16_t nominal_left;
    };
    // 20 s: 360 ticks, 4 a row: over 313 ticks after the clock starts, with 47
    // nominal ticks unused.  An exact multiple of 78 ends with its last row.
    for (Case c : {Case{360, 4, 313, 47}, Case{390, 5, 390, 0}, Case{11880, 152, 78 * 152 + 1, 11880 - 78 * 152 - 1}}) {
        std::memset(VideoMemory, 9, SCREEN_BYTES);
        game.ticks_left = c.ticks;
        game.ticks_per_bar_row = c.step;
        game.bar_rows_gone = 0;
        game.clock_running = 1;
        install_tick_handler();
        uint64_t start = i_tick_count();
        int16_t left_before_end = 0;
        while (game.ticks_left != 0) {
            left_before_end = game.ticks_left;
            next_tick();
        }
        remove_tick_handler();
        EXPECT_EQ(i_tick_count() - start, c.lasts) << c.ticks;
        EXPECT_EQ(left_before_end - 1, c.nominal_left) << c.ticks;
        EXPECT_EQ(game.bar_rows_gone, 78);
        // The whole bar is blank, nothing around it.
        for (int y = 33; y <= 110; ++y)
            for (int x = 152; x <= 167; ++x) ASSERT_EQ(VideoMemory[320 * y + x], 0);
        EXPECT_EQ(VideoMemory[320 * 32 + 152], 9);
        EXPECT_EQ(VideoMemory[320 * 111 + 152], 9);
        EXPECT_EQ(VideoMemory[320 * 50 + 151], 9);
    }
}

TEST_F(TickHandlerTest, BarShrinksFromTheTopOneRowAStep) {
    std::memset(VideoMemory, 9, SCREEN_BYTES);
    game.ticks_left = 540;
    game.ticks_per_bar_row = 6;
    game.clock_running = 1;
    install_tick_handler();
    for (int i = 0; i < 6; ++i) next_tick();
    EXPECT_EQ(game.bar_rows_gone, 1);
    EXPECT_EQ(VideoMemory[320 * 33 + 160], 0);
    EXPECT_EQ(VideoMemory[320 * 34 + 160], 9);
    // Stopped clock: nothing moves, keys are still sampled.
    game.clock_running = 0;
    int16_t left = game.ticks_left;
    machine::push_key_word(keymap::char_word('q'));
    for (int i = 0; i < 20; ++i) next_tick();
    EXPECT_EQ(game.ticks_left, left);
    EXPECT_EQ(game.bar_rows_gone, 1);
    remove_tick_handler();
}

TEST_F(TickHandlerTest, OneKeyPerTickTheRestDiscarded) {
    install_tick_handler();
    machine::push_key_word(keymap::char_word('b'));
    machine::push_key_word(keymap::SPACE);  // same tick: lost
    next_tick();
    EXPECT_EQ(game.key_code, 'b');
    EXPECT_EQ(game.key_extended, 0);
    EXPECT_EQ(i_key_peek(), 0);
    next_tick();
    EXPECT_EQ(game.key_code, 0);
    EXPECT_EQ(game.key_extended, 0);  // a tick with no key leaves the flag as it was

    machine::push_key_word(keymap::RIGHT);
    next_tick();
    EXPECT_EQ(game.key_code, 77);
    EXPECT_EQ(game.key_extended, 1);
    next_tick();  // released: the code goes, the flag stays
    EXPECT_EQ(game.key_code, 0);
    EXPECT_EQ(game.key_extended, 1);
    remove_tick_handler();
    remove_tick_handler();  // a second removal changes nothing
    EXPECT_EQ(i_get_tick_vector(), i_default_tick);
}

}  // namespace
