// Every level's clock as set-up leaves it: its own time limit in seconds
// times 18 ticks, one bar row every ticks / 78 ticks, nothing erased yet.
#include <gtest/gtest.h>

#include "game/game_state.h"
#include "puzzle/board.h"
#include "puzzle/level_setup.h"
#include "test_support.h"

namespace {

// The levels' time limits in seconds, by level index.
constexpr int kSeconds[100] = {
    30,  30,  30,  36,  30,  30,  40,  40,  60,  80,   //
    20,  20,  20,  20,  20,  20,  40,  40,  40,  36,   //
    46,  24,  40,  30,  80,  50,  60,  40,  60,  60,   //
    60,  60,  40,  34,  44,  42,  32,  52,  38,  38,   //
    40,  140, 56,  140, 110, 50,  40,  80,  74,  90,   //
    80,  76,  80,  86,  90,  80,  120, 100, 120, 160,  //
    180, 150, 160, 200, 140, 160, 170, 140, 140, 146,  //
    160, 300, 160, 130, 120, 110, 200, 220, 200, 180,  //
    360, 440, 300, 400, 400, 400, 260, 260, 400, 660,  //
    640, 420, 380, 410, 600, 640, 380, 600, 400, 200,  //
};

TEST(LevelClock, EveryLevelGetsItsOwnTime) {
    test_support::GameDir dir;
    test_support::start_headless(dir, "1000 quit\n");
    for (int16_t level = 0; level < LEVEL_COUNT; ++level) {
        game.level_index = level;
        game.bar_rows_gone = 5;
        set_up_level();
        EXPECT_EQ(game.ticks_left, 18 * kSeconds[level]) << "level " << level;
        EXPECT_EQ(game.ticks_per_bar_row, 18 * kSeconds[level] / 78) << "level " << level;
        EXPECT_EQ(game.bar_rows_gone, 0) << "level " << level;
    }
    i_shutdown();
}

}  // namespace
