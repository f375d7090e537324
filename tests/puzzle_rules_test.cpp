// The board model, the level clock values, the level set-up and the move rule.
#include <gtest/gtest.h>

#include <cstring>

#include "display/assets.h"
#include "display/vga.h"
#include "game/game_state.h"
#include "platform/headless.h"
#include "puzzle/board.h"
#include "puzzle/level_setup.h"
#include "puzzle/move_rule.h"
#include "test_support.h"

namespace {

using Grid = const char*;  // 70 characters, row by row: '.' empty, 1..5

// Each test starts a headless game, fills the tile file with coded colours and sets up the level,
// so every cell starts at 0. The helpers read 70-character grids with index i as column i % 7 and
// row i / 7. For example, index 9 is cell (2, 1).
class PuzzleRules : public ::testing::Test {
protected:
    void SetUp() override {
        // In each tile set's rows of 96 bytes, tile n takes bytes 16 n to 16 n + 15. So set 1,
        // tile 3 is painted colour 23 in all 16 of its rows.
        test_support::start_headless(dir_);
        // Tile n of set k is filled with colour 10 * (k + 1) + n, so every
        // drawn cell tells which tile of which set it shows.
        for (int k = 0; k < 3; ++k)
            for (int r = 0; r < 16; ++r)
                for (int n = 0; n < 6; ++n)
                    std::memset(TileSetFile + TILE_SET_BYTES * k + 96 * r + 16 * n, 10 * (k + 1) + n, 16);
        // The tiles are filled before this call, so whatever it draws already carries the coded
        // colours.
        set_up_level();
    }
    // This pairs with start_headless in SetUp, so every test runs on a freshly started platform.
    void TearDown() override { i_shutdown(); }

    // This writes board state only and draws nothing. '.' stores 0 and a digit stores its value.
    static void load_board(Grid grid) {
        for (int i = 0; i < BOARD_CELLS; ++i)
            write_cell(static_cast<int16_t>(i % 7), static_cast<int16_t>(i / 7),
                       static_cast<uint8_t>(grid[i] == '.' ? 0 : grid[i] - '0'));
    }
    // This also requires each reserved byte to stay 0, so a move that writes outside the value
    // byte fails here.
    static void expect_board(Grid grid) {
        for (int i = 0; i < BOARD_CELLS; ++i) {
            int want = grid[i] == '.' ? 0 : grid[i] - '0';
            int16_t c = static_cast<int16_t>(i % 7), r = static_cast<int16_t>(i / 7);
            EXPECT_EQ(read_cell(c, r), want) << "cell " << c << "," << r;
            EXPECT_EQ(BoardState[i].reserved, 0);
        }
    }
    // The play-board cell shows tile `value` of the active set (set 0 here).
    static uint8_t shown(int column, int row) {
        // This samples the pixel at (7, 7) inside the cell, with cells 16 pixels square starting
        // at (16, 16). Cell (1, 2) reads x 39, y 55.
        return VideoMemory[SCREEN_WIDTH * (16 + 16 * row + 7) + 16 + 16 * column + 7];
    }

    // This is the game directory that start_headless runs in.
    test_support::GameDir dir_;
};

// One row of the move table: the board before, the clicked cell and the board expected after.
struct MoveCase {
    const char* name;
    Grid before;
    int column, row;
    Grid after;
};

// clang-format off
const MoveCase kMoves[] = {
    {"fill corner of empty board", "......." "......." "......." "......." "......." "......." "......." "......." "......." ".......",
     0, 0, "1......" "......." "......." "......." "......." "......." "......." "......." "......." "......."},
    {"fill raises 1..4, not 0 or 5", "......." ".5....." "4.2...." ".3....." "......." "......." "......." "......." "......." ".......",
     1, 2, "......." ".5....." "513...." ".4....." "......." "......." "......." "......." "......." "......."},
    {"right edge does not wrap", "......2" "2......" "......." "......." "......." "......." "......." "......." "......." ".......",
     6, 1, "......3" "2.....1" "......." "......." "......." "......." "......." "......." "......." "......."},
    {"bottom edge stays on board", "......." "......." "......." "......." "......." "......." "......." "......." "......3" "......2",
     6, 9, "......." "......." "......." "......." "......." "......." "......." "......." "......2" "......."},
    {"empty lowers, 1 becomes 0", "......." ".2....." "13....." ".5....." "......." "......." "......." "......." "......." ".......",
     1, 2, "......." ".1....." "......." ".4....." "......." "......." "......." "......." "......." "......."},
};
// clang-format on

TEST_F(PuzzleRules, MoveRuleTable) {
    for (const MoveCase& m : kMoves) {
        SCOPED_TRACE(m.name);
        load_board(m.before);
        // The board was loaded without drawing, so every cell is drawn first. The screen check
        // below then holds for unchanged cells as well as for the ones the move redraws.
        for (int i = 0; i < BOARD_CELLS; ++i) draw_cell(static_cast<int16_t>(i % 7), static_cast<int16_t>(i / 7), read_cell(static_cast<int16_t>(i % 7), static_cast<int16_t>(i / 7)));
        apply_move(static_cast<int16_t>(m.column), static_cast<int16_t>(m.row));
        expect_board(m.after);
        // Every cell shows its new value.
        for (int i = 0; i < BOARD_CELLS; ++i)
            EXPECT_EQ(shown(i % 7, i / 7), 10 + read_cell(static_cast<int16_t>(i % 7), static_cast<int16_t>(i / 7)));
    }
}

// The fill raises (1, 1) from 3 to 4, (0, 2) from 2 to 3 and (1, 3) from 1 to 2, and leaves the 5
// at (2, 2) as it is. The empty then lowers all four, so the first three return to their old
// values and the 5 ends as 4.
TEST_F(PuzzleRules, FillThenEmptyRestoresNeighboursExceptFive) {
    load_board("......." ".3....." "2.5...." ".1....." "......." "......." "......." "......." "......." ".......");
    apply_move(1, 2);
    apply_move(1, 2);
    expect_board("......." ".3....." "2.4...." ".1....." "......." "......." "......." "......." "......." ".......");
}

// Level 0's target is 0 everywhere except 1 at (6, 9). apply_move returns the solved check, which
// stays 0 while (0, 0) is filled and emptied again. It becomes LEVEL_SOLVED once (6, 9) is filled
// with 1.
TEST_F(PuzzleRules, SolvedExactlyWhenEveryValueMatches) {
    LevelTable[0].cells[69].value = 1;  // target: only cell (6, 9)
    EXPECT_EQ(check_solved(), 0);
    EXPECT_EQ(apply_move(0, 0), 0);
    EXPECT_EQ(apply_move(0, 0), 0);      // back to empty
    EXPECT_EQ(apply_move(6, 9), LEVEL_SOLVED);
    LevelTable[0].cells[69].reserved = 7;  // reserved bytes are not compared
    EXPECT_EQ(check_solved(), LEVEL_SOLVED);
}

// A column below 0 or above 6, or a row above 9, returns 0 and leaves every cell at 0.
TEST_F(PuzzleRules, OffBoardClickChangesNothing) {
    EXPECT_EQ(apply_move(-1, 3), 0);
    EXPECT_EQ(apply_move(7, 0), 0);
    EXPECT_EQ(apply_move(0, 10), 0);
    for (int i = 0; i < BOARD_CELLS; ++i) EXPECT_EQ(BoardState[i].value, 0);
}

// A fill logs 1000 tones, rising from 1000 Hz to 1499 over the first 500 steps and falling from
// 1500 to 1001 over the next 500, then one 0 Hz entry for silence.
TEST_F(PuzzleRules, MoveSounds) {
    const auto& log = headless_speaker_log();
    size_t start = log.size();
    apply_move(3, 3);  // fill: the 1000-step sweep, then off
    ASSERT_EQ(log.size() - start, 1001u);
    EXPECT_EQ(log[start].hz, 1000u);
    EXPECT_EQ(log[start + 499].hz, 1499u);
    EXPECT_EQ(log[start + 500].hz, 1500u);
    EXPECT_EQ(log[start + 999].hz, 1001u);
    EXPECT_EQ(log[start + 1000].hz, 0u);
    // The sweep is timed from its first tone to the silence entry.
    double sweep_ms = static_cast<double>(log[start + 1000].time_ns - log[start].time_ns) / 1e6;
    EXPECT_GT(sweep_ms, 30.0);
    EXPECT_LT(sweep_ms, 120.0);

    start = log.size();
    // An empty logs only a 60 Hz tone and the silence 100 ms later.
    apply_move(3, 3);  // empty: 60 Hz for 100 ms
    ASSERT_EQ(log.size() - start, 2u);
    EXPECT_EQ(log[start].hz, 60u);
    EXPECT_EQ(log[start + 1].hz, 0u);
    EXPECT_NEAR(static_cast<double>(log[start + 1].time_ns - log[start].time_ns) / 1e6, 100.0, 0.2);
}

// Each case gives a level with its expected starting ticks and ticks per bar row. Level 0 gives
// 540 and 6, level 10 gives 360 and 4, and level 89 gives 11880 and 152.
TEST_F(PuzzleRules, SetUpClearsBoardAndSetsClock) {
    struct ClockCase {
        int16_t level;
        int16_t ticks, step;
    };
    for (ClockCase c : {ClockCase{0, 540, 6}, ClockCase{10, 360, 4}, ClockCase{89, 11880, 152}}) {
        load_board("5555555" "5555555" "5555555" "5555555" "5555555" "5555555" "5555555" "5555555" "5555555" "5555555");
        // A planted reserved byte shows that set-up clears the reserved bytes as well as the
        // values.
        BoardState[3].reserved = 9;
        game.level_index = c.level;
        set_up_level();
        for (int i = 0; i < BOARD_CELLS; ++i) {
            EXPECT_EQ(BoardState[i].value, 0);
            EXPECT_EQ(BoardState[i].reserved, 0);
        }
        EXPECT_EQ(game.ticks_left, c.ticks);
        EXPECT_EQ(game.ticks_per_bar_row, c.step);
        EXPECT_EQ(game.bar_rows_gone, 0);
    }
}

// The target's cells are drawn from x 192, and each 16 x 16 cell is checked at both its corners.
// The stored value 9 shows as tile 5.
TEST_F(PuzzleRules, TileSetTargetAndLegendPlacement) {
    std::memset(VideoMemory, 200, SCREEN_BYTES);
    for (int i = 0; i < BOARD_CELLS; ++i) LevelTable[4].cells[i].value = static_cast<uint8_t>(i % 6);
    LevelTable[4].cells[69].value = 9;  // an edited file: draws as the fullest tile
    game.level_index = 4;                // 4 mod 3: tile set 1
    set_up_level();
    for (int i = 0; i < BOARD_CELLS; ++i) {
        int x = 192 + 16 * (i % 7), y = 16 + 16 * (i / 7);
        int want = 20 + (i == 69 ? 5 : i % 6);
        EXPECT_EQ(VideoMemory[SCREEN_WIDTH * y + x], want);
        EXPECT_EQ(VideoMemory[SCREEN_WIDTH * (y + 15) + x + 15], want);
    }
    // The legend row, y 180 to 195, holds 16-pixel slots from x 16. Even slots show tiles 1 to 5,
    // odd slots keep the background. For example, x 50 is in slot 2, so it shows tile 2, colour
    // 22.
    for (int x = 16; x < 160; ++x) {
        int slot = (x - 16) / 16;
        int want = slot % 2 == 0 ? 20 + slot / 2 + 1 : 200;  // tiles 1..5 with gaps
        EXPECT_EQ(VideoMemory[SCREEN_WIDTH * 180 + x], want) << x;
        EXPECT_EQ(VideoMemory[SCREEN_WIDTH * 195 + x], want) << x;
    }
    // The rows just above and below the legend, and a point inside the play board, still hold the
    // background colour 200.
    EXPECT_EQ(VideoMemory[SCREEN_WIDTH * 179 + 16], 200);
    EXPECT_EQ(VideoMemory[SCREEN_WIDTH * 196 + 16], 200);
    EXPECT_EQ(VideoMemory[SCREEN_WIDTH * 100 + 60], 200);  // the play board is not drawn

    // 99 mod 3 is 0, so set 0 is chosen, whose first pixel is colour 10.
    game.level_index = 99;
    set_up_level();
    EXPECT_EQ(active_tile_set[0], 10);
}

}  // namespace
