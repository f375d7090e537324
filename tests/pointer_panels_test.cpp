// The software pointer and the panels: what they draw, and that they put the
// screen back exactly as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "display/assets.h"
#include "display/vga.h"
#include "game/game_state.h"
#include "platform/platform.h"
#include "pointer/pointer.h"
#include "puzzle/panels.h"
#include "test_support.h"

namespace {

// Every value lies in 100..196, so no screen byte is ever 0 and a pointer or panel pixel that was
// wrongly skipped or wrongly drawn shows up; the period of 97 also makes neighbouring rows differ,
// e.g. index 0 gives 100 and index 320 gives 126.
uint8_t background(int i) { return static_cast<uint8_t>(100 + i % 97); }

class PointerPanels : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen and pointer image are filled only after the headless start, and the script's
        // quit lies far beyond any event these tests wait for.
        test_support::start_headless(dir_, "600000 quit\n");
        for (int i = 0; i < SCREEN_BYTES; ++i) VideoMemory[i] = background(i);
        // A pointer with a transparent pixel in every row.
        for (int i = 0; i < POINTER_WIDTH * POINTER_HEIGHT; ++i)
            PointerImage[i] = static_cast<uint8_t>(i % POINTER_WIDTH == 5 ? 0 : 1 + i % 7);
    }
    // Tests that need their own script call i_shutdown before starting again, so each start is
    // matched by exactly one shutdown.
    void TearDown() override { i_shutdown(); }
    static std::vector<uint8_t> screen() { return {VideoMemory, VideoMemory + SCREEN_BYTES}; }
    static void point_at(int x, int y) {
        game.pointer_x = static_cast<int16_t>(x);
        game.pointer_y = static_cast<int16_t>(y);
    }
    test_support::GameDir dir_;
};

// Drawn size is the full 12 by 11 clipped at the limits: at x 126 with right limit 128 the width
// is 128 - 126 = 2, at y 174 with bottom limit 176 the height is 2.
TEST_F(PointerPanels, PointerIsClippedAtTheLimitsAndRestoredExactly) {
    struct Case {
        int x, y;
        uint16_t right, bottom;
        int width, height;
    };
    const Case cases[] = {
        {64, 87, 128, 176, 12, 11},  {126, 100, 128, 176, 2, 11}, {40, 174, 128, 176, 12, 2},
        {212, 90, 214, 116, 2, 11},  {150, 114, 214, 116, 12, 2},
    };
    for (const Case& c : cases) {
        // Each case takes its before picture after the previous case hid its pointer, so a restore
        // that was off by one pixel fails in the next case too.
        std::vector<uint8_t> before = screen();
        soft_pointer.right_limit = c.right;
        soft_pointer.bottom_limit = c.bottom;
        point_at(c.x, c.y);
        draw_pointer();
        EXPECT_EQ(soft_pointer.drawn_width, c.width);
        EXPECT_EQ(soft_pointer.drawn_height, c.height);
        std::vector<uint8_t> drawn = screen();
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x) {
                int i = SCREEN_WIDTH * y + x;
                bool covered = x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height;
                uint8_t image = covered ? PointerImage[(y - c.y) * POINTER_WIDTH + (x - c.x)] : 0;
                // A covered pixel shows the image byte unless that byte is 0, which is transparent
                // and leaves the background.
                ASSERT_EQ(drawn[i], image != 0 ? image : before[i]) << x << "," << y;
            }
        hide_pointer();
        ASSERT_EQ(screen(), before);
    }
}

TEST_F(PointerPanels, FollowRedrawsOnlyOnMovement) {
    point_at(64, 87);
    draw_pointer();
    // Column 69 is pointer column 5, the transparent one; a hide-and-redraw would put back the
    // saved background there, so the 7 surviving proves nothing was redrawn.
    VideoMemory[SCREEN_WIDTH * 87 + 69] = 7;  // under the transparent column
    follow_pointer();                          // same place: nothing happens
    EXPECT_EQ(VideoMemory[SCREEN_WIDTH * 87 + 69], 7);
    point_at(80, 90);
    follow_pointer();
    // The old corner (64, 87) lies outside the pointer drawn at (80, 90), so it must hold the
    // restored background.
    EXPECT_EQ(VideoMemory[SCREEN_WIDTH * 87 + 64], background(SCREEN_WIDTH * 87 + 64));
    EXPECT_EQ(soft_pointer.drawn_x, 80);
}

// With halving, 126 becomes 63; position 0 is first raised to the range minimum 16, then halved to
// 8.
TEST_F(PointerPanels, HalvedXOnTheBoard) {
    game.halve_mouse_x = 1;
    i_mouse_set_x_range(16, 126);
    i_mouse_set_position(126, 50);
    read_mouse();
    EXPECT_EQ(game.pointer_x, 63);
    i_mouse_set_position(0, 50);
    read_mouse();
    EXPECT_EQ(game.pointer_x, 8);
}

// The 134-wide panel starts at row 50, column 90; pixels are handled in pairs, skipped only when
// both are 0, so the last pair of row 81 lands at row 131, columns 222 and 223.
TEST_F(PointerPanels, PanelsDrawInTwoPixelUnitsAndRestore) {
    std::vector<uint8_t> image(134 * 82, 0);
    image[2] = 0;  // unit 1 of row 0: one pixel 0, one not: both drawn
    image[3] = 33;
    image[134 * 81 + 132] = 44;  // last unit of the last row
    std::vector<uint8_t> before = screen();
    draw_panel(image.data(), 82);
    EXPECT_EQ(VideoMemory[SCREEN_WIDTH * 50 + 90], before[SCREEN_WIDTH * 50 + 90]);  // unit of zeros
    EXPECT_EQ(VideoMemory[SCREEN_WIDTH * 50 + 92], 0);
    EXPECT_EQ(VideoMemory[SCREEN_WIDTH * 50 + 93], 33);
    EXPECT_EQ(VideoMemory[SCREEN_WIDTH * 131 + 222], 44);
    EXPECT_EQ(VideoMemory[SCREEN_WIDTH * 131 + 223], 0);
    restore_panel(82);
    EXPECT_EQ(screen(), before);

    // The pause panel: 68 rows, nothing below them touched.
    std::memset(PausePanelImage, 5, sizeof PausePanelImage);
    // The 68 rows run from row 50 to row 117, so row 118 keeps its background.
    draw_panel(PausePanelImage, 68);
    EXPECT_EQ(VideoMemory[SCREEN_WIDTH * 117 + 100], 5);
    EXPECT_EQ(VideoMemory[SCREEN_WIDTH * 118 + 100], before[SCREEN_WIDTH * 118 + 100]);
    restore_panel(68);
    EXPECT_EQ(screen(), before);
}

TEST_F(PointerPanels, PauseEndsOnSpaceOrAltDOnly) {
    test_support::GameDir dir;
    i_shutdown();
    // F1, x and ; come before Alt+D and must not end the pause; the space at 500 is never reached.
    test_support::start_headless(dir, "100 key f1\n200 key x\n300 key ;\n400 key alt+d\n500 key space\n900 quit\n");
    for (int i = 0; i < SCREEN_BYTES; ++i) VideoMemory[i] = background(i);
    std::vector<uint8_t> before = screen();
    soft_pointer.right_limit = 214;
    pause_game();
    EXPECT_GE(i_now_ns(), 400'000'000u);  // Alt+D (scan code 32) ended it
    EXPECT_LT(i_now_ns(), 500'000'000u);
    EXPECT_EQ(screen(), before);
    // The limits are 128 and 176 afterwards even though 214 was set before the pause.
    EXPECT_EQ(soft_pointer.right_limit, 128);
    EXPECT_EQ(soft_pointer.bottom_limit, 176);
}

TEST_F(PointerPanels, RetryPromptAnswersWhileTheButtonIsDownOverABox) {
    struct Case {
        const char* script;
        int16_t answer;
        uint64_t by_ms;
        uint8_t halve;
    };
    const Case cases[] = {
        // Held down from the start: nothing until the pointer reaches a box.
        {"0 press left\n500 mouse 130 100\n", 1, 500, 0},
        {"100 press right\n200 mouse 180 105\n250 release right\n300 click 160 105\n400 click 200 110\n", 0, 400, 0},
        {"100 press left\n150 press right\n200 mouse 180 105\n300 release right\n", 0, 300, 0},
        // The halving configuration keeps both boxes in reach.
        {"100 click 205 105\n", 0, 100, 1},
        {"100 click 112 99\n", 1, 100, 1},
    };
    for (const Case& c : cases) {
        test_support::GameDir dir;
        i_shutdown();
        // Each case restarts with its own script and a quit at 5000, so a prompt that never
        // answers still ends.
        test_support::start_headless(dir, std::string(c.script) + "5000 quit\n");
        game.halve_mouse_x = c.halve;
        for (int i = 0; i < SCREEN_BYTES; ++i) VideoMemory[i] = background(i);
        std::vector<uint8_t> before = screen();
        EXPECT_EQ(ask_retry(), c.answer) << c.script;
        // The answer must come within 20 ms of the event that gives it.
        EXPECT_LT(i_now_ns() / 1'000'000, c.by_ms + 20) << c.script;
        EXPECT_EQ(screen(), before) << c.script;
        EXPECT_EQ(soft_pointer.right_limit, 128);
        EXPECT_EQ(soft_pointer.bottom_limit, 176);
    }
}

}  // namespace
