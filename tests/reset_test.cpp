// The one reset call of the tests: after a whole game has run, every global
// record is back to its start-up state.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "display/assets.h"
#include "display/vga.h"
#include "game/game_state.h"
#include "game/tick_handler.h"
#include "pointer/pointer.h"
#include "puzzle/board.h"
#include "puzzle/level_setup.h"
#include "puzzle/panels.h"
#include "screens/high_scores.h"
#include "screens/title.h"
#include "test_support.h"

namespace {

// This returns true for a size of 0, because the loop never runs.
bool all_zero(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != 0) return false;
    return true;
}

// A scripted whole game runs first, and every listed record must be non-zero before
// reset_all_globals. Each record must then be all zero after it, and the tick and pointer fields
// must hold their start-up values.
TEST(Reset, AfterAWholeGameEveryGlobalIsAsAtStartUp) {
    test_support::GameDir dir;
    // The table holds 225 bytes, as nine entries of 25. Each entry has its name from byte 0 and
    // its score from byte 21.
    std::vector<uint8_t> table(225, 0);
    table[0] = 'z';  // one entry: "z" with 1 point
    table[21] = 1;
    dir.write("data/high.lst", table);
    // The title, a password game with a move and a pause, the table: every
    // record and asset buffer gets written.
    test_support::run_game_headless(dir, "500 key f2\n700 key x\n800 key enter\n2500 click 72 88\n3500 key space\n"
                                         "4000 key space\n5000 key escape\n6000 key f3\n7000 key space\n8000 quit\n");
    const struct {
        const char* name;
        const void* data;
        size_t size;
    } zeroed[] = {
        {"PointerImage", PointerImage, sizeof PointerImage},
        {"TileSetFile", TileSetFile, sizeof TileSetFile},
        {"LevelDigitFont", LevelDigitFont, sizeof LevelDigitFont},
        {"ScoreDigitFont", ScoreDigitFont, sizeof ScoreDigitFont},
        {"RetryPanelImage", RetryPanelImage, sizeof RetryPanelImage},
        {"PausePanelImage", PausePanelImage, sizeof PausePanelImage},
        {"TimeBarImage", TimeBarImage, sizeof TimeBarImage},
        {"PasswordFont", PasswordFont, sizeof PasswordFont},
        {"PasswordPanelImage", PasswordPanelImage, sizeof PasswordPanelImage},
        {"TitleFont", TitleFont, sizeof TitleFont},
        {"HighScoreFont", HighScoreFont, sizeof HighScoreFont},
        {"HighScoreWindowImage", HighScoreWindowImage, sizeof HighScoreWindowImage},
        {"CurrentPalette", CurrentPalette, sizeof CurrentPalette},
        {"LevelFileHeader", LevelFileHeader, sizeof LevelFileHeader},
        {"LevelTable", LevelTable, sizeof LevelTable},
        {"BoardState", BoardState, sizeof BoardState},
        {"active_tile_set", active_tile_set, sizeof active_tile_set},
        {"PanelSaveArea", PanelSaveArea, sizeof PanelSaveArea},
        {"HighScoreTable", HighScoreTable, sizeof HighScoreTable},
        {"typed_password", typed_password, sizeof typed_password},
        {"game", &game, sizeof game},
    };
    // This is an ASSERT, so a record the game left at zero stops the test. Without it, such a
    // record would pass the zero check below without showing anything about the reset.
    for (const auto& z : zeroed) ASSERT_FALSE(all_zero(z.data, z.size)) << z.name << " was not written by the game";
    // These fields are moved away from their start-up values, so the checks below show that the
    // reset wrote them back. Their start-up values are not zero: the saved tick vector is
    // i_default_tick and the pointer limits are the board limits.
    tick_state.sub_tick_counter = 3;
    soft_pointer.right_limit = 0;
    reset_all_globals();
    for (const auto& z : zeroed) EXPECT_TRUE(all_zero(z.data, z.size)) << z.name;
    EXPECT_EQ(tick_state.saved_tick_vector, i_default_tick);
    EXPECT_EQ(tick_state.sub_tick_counter, 0);
    EXPECT_EQ(soft_pointer.right_limit, BOARD_RIGHT_LIMIT);
    EXPECT_EQ(soft_pointer.bottom_limit, BOARD_BOTTOM_LIMIT);
}

}  // namespace
