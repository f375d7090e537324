// The screen transitions, pixel for pixel, and the asset loader.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "display/assets.h"
#include "display/vga.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "puzzle/board.h"
#include "test_support.h"

namespace {

using test_support::GameDir;

// Values run from 1 to 250 and are never 0, so any pixel a transition clears stands out; for
// example (0, 0) gives 1 and (1, 0) gives 8.
uint8_t pattern(int x, int y) { return static_cast<uint8_t>(1 + (x * 7 + y * 13) % 250); }

// Fills every pixel row by row; the tests below rely on it overwriting the whole screen.
void fill_pattern() {
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) VideoMemory[SCREEN_WIDTH * y + x] = pattern(x, y);
}

TEST(Transitions, BlindsFadeClearsOneRowOfEachBandPerFrame) {
    GameDir dir;
    test_support::start_headless(dir);
    set_graphics_mode();
    fill_pattern();
    i_delay_ms(5);  // clear of the first retrace
    // The first pass runs at the start of the second retrace from here, the
    // next ones a frame apart: look just after the first pass.
    uint64_t n = machine::frame_index_at(i_now_ns());
    // Half a retrace after the first pass's retrace begins, the first pass is done and the next
    // one is still a frame away.
    uint64_t after_first = machine::retrace_start_ns(n + 2) + machine::RETRACE_NS / 2;
    std::vector<uint8_t> snapshot;
    // headless_at takes whole milliseconds, so dividing and adding one schedules the snapshot at
    // the first millisecond after that moment.
    headless_at(after_first / 1000000 + 1, [&] { snapshot.assign(VideoMemory, VideoMemory + SCREEN_BYTES); });
    uint64_t start = i_now_ns();
    blinds_fade();
    // One frame is 1e9 / 70.086 ns, about 14.27 ms; the count is printed only, and the exact check
    // is on the next line.
    double frames = static_cast<double>(i_now_ns() - start) / (1e9 / 70.086);
    std::printf("blinds fade: %.2f frames from the call to its last pass\n", frames);
    // Ten passes: the last at the start of the eleventh retrace from here.
    EXPECT_EQ(i_now_ns(), machine::retrace_start_ns(n + 11)) << frames << " frames";
    for (int i = 0; i < SCREEN_BYTES; ++i) ASSERT_EQ(VideoMemory[i], 0) << i;
    ASSERT_EQ(snapshot.size(), static_cast<size_t>(SCREEN_BYTES));
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            ASSERT_EQ(snapshot[SCREEN_WIDTH * y + x], y % 10 == 0 ? 0 : pattern(x, y)) << x << "," << y;
    i_shutdown();
}

TEST(Transitions, TextScrollMovesOnlyTheWindow) {
    GameDir dir;
    test_support::start_headless(dir);
    for (bool blank_bottom : {false, true}) {
        fill_pattern();
        // Zeros the window's bottom row, x 80 to 287 (208 bytes), at y 198.
        if (blank_bottom) std::memset(VideoMemory + SCREEN_WIDTH * 198 + 80, 0, 208);
        std::vector<uint8_t> before(VideoMemory, VideoMemory + SCREEN_BYTES);
        scroll_text_window();
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x) {
                // The text window is x 80..287, y 87..198. Each row inside takes the row ten below
                // it. Rows 189..198 have no source row and repeat row 198; for example y = 190
                // gives min(200, 198) = 198.
                bool inside = x >= 80 && x <= 287 && y >= 87 && y <= 198;
                uint8_t want = inside ? before[SCREEN_WIDTH * std::min(y + 10, 198) + x]
                                      : before[SCREEN_WIDTH * y + x];
                ASSERT_EQ(VideoMemory[SCREEN_WIDTH * y + x], want) << x << "," << y;
            }
        if (blank_bottom) {
            // With the bottom row blank, the last ten window rows all come out blank.
            for (int y = 189; y <= 198; ++y) EXPECT_EQ(VideoMemory[SCREEN_WIDTH * y + 100], 0);
        }
    }
    i_shutdown();
}

TEST(Transitions, PaletteLoadSendsAllEntries) {
    GameDir dir;
    test_support::start_headless(dir);
    set_graphics_mode();
    // Taking i % 64 keeps every entry within the 0..63 range of a 6-bit DAC value.
    for (int i = 0; i < PALETTE_BYTES; ++i) CurrentPalette[i] = static_cast<uint8_t>(i % 64);
    // From outside a retrace, the load waits for the next one.
    i_wait_retrace(false);
    ASSERT_FALSE(i_in_retrace());
    load_palette();
    EXPECT_TRUE(i_in_retrace());
    std::vector<uint8_t> rgb(SCREEN_BYTES * 3);
    // Pixel value 255 is drawn with palette entry 255, whose bytes are 765..767. Those bytes hold
    // 61, 62 and 63, checked here as red and blue.
    VideoMemory[0] = 255;
    machine::render_rgb(rgb.data());
    EXPECT_EQ(rgb[0], machine::dac_to_8bit(765 % 64));
    EXPECT_EQ(rgb[2], machine::dac_to_8bit(767 % 64));
    i_shutdown();
}

class Loader : public ::testing::Test {
protected:
    void SetUp() override { test_support::start_headless(dir_); }
    void TearDown() override { i_shutdown(); }
    bool buffer_equals_file(const void* buffer, size_t bytes, const std::string& name) {
        std::vector<uint8_t> file = dir_.read("data/" + name);
        // Only the first bytes of the file are compared, so a file longer than the buffer still
        // matches.
        return file.size() >= bytes && std::memcmp(buffer, file.data(), bytes) == 0;
    }
    static bool all_zero(const uint8_t* buffer, size_t bytes) {
        for (size_t i = 0; i < bytes; ++i)
            if (buffer[i] != 0) return false;
        return true;
    }
    GameDir dir_;
};

TEST_F(Loader, ReadsEveryFileWhole) {
    EXPECT_EQ(load_game_assets(), 0);
    EXPECT_TRUE(buffer_equals_file(PointerImage, sizeof PointerImage, "maus.bob"));
    EXPECT_TRUE(buffer_equals_file(TileSetFile, sizeof TileSetFile, "pattern.bob"));
    EXPECT_TRUE(buffer_equals_file(CurrentPalette, sizeof CurrentPalette, "palette.col"));
    EXPECT_TRUE(buffer_equals_file(PasswordPanelImage, sizeof PasswordPanelImage, "password.bob"));
    std::vector<uint8_t> level = dir_.read("data/level.lst");
    ASSERT_EQ(level.size(), static_cast<size_t>(LEVEL_FILE_BYTES));
    // The level table starts 24 bytes into level.lst.
    EXPECT_EQ(std::memcmp(LevelTable, level.data() + 24, LEVEL_TABLE_BYTES), 0);
    // Each level takes 140 bytes, two per cell, with the value in the second byte. So level 99,
    // cell 69 is at 24 + 140·99 + 2·69 + 1 = 14023, the last byte the table covers.
    EXPECT_EQ(LevelTable[99].cells[69].value, level[14023]);
}

TEST_F(Loader, MissingFileStopsAndLeavesLaterBuffersAlone) {
    // maus.bob and level.lst are loaded before pattern.bob, so they are filled; the buffers that
    // come after it stay zero.
    std::filesystem::remove(dir_.file("data/pattern.bob"));
    EXPECT_EQ(load_game_assets(), 1);
    EXPECT_TRUE(buffer_equals_file(PointerImage, sizeof PointerImage, "maus.bob"));
    EXPECT_EQ(std::memcmp(LevelTable, dir_.read("data/level.lst").data() + 24, LEVEL_TABLE_BYTES), 0);
    EXPECT_TRUE(all_zero(TileSetFile, sizeof TileSetFile));
    EXPECT_TRUE(all_zero(CurrentPalette, sizeof CurrentPalette));
    EXPECT_TRUE(all_zero(TimeBarImage, sizeof TimeBarImage));
    EXPECT_TRUE(all_zero(PasswordPanelImage, sizeof PasswordPanelImage));
}

TEST_F(Loader, ShortFileFillsWhatItHasAndStops) {
    std::vector<uint8_t> over = dir_.read("data/over.bob");
    // Dropping one byte leaves over.bob one byte short of its buffer.
    over.pop_back();
    dir_.write("data/over.bob", over);
    EXPECT_EQ(load_game_assets(), 1);
    EXPECT_EQ(std::memcmp(RetryPanelImage, over.data(), over.size()), 0);
    EXPECT_TRUE(all_zero(PausePanelImage, sizeof PausePanelImage));
    EXPECT_TRUE(all_zero(TimeBarImage, sizeof TimeBarImage));
    EXPECT_TRUE(all_zero(PasswordFont, sizeof PasswordFont));
}

TEST_F(Loader, LongLevelFileFillsOnlyTheTable) {
    std::vector<uint8_t> level = dir_.read("data/level.lst");
    // Appends 500 bytes of value 5 past the table's end.
    level.resize(level.size() + 500, 5);
    dir_.write("data/level.lst", level);
    // Only the table's 14 000 bytes are read (the sanitizers catch any more).
    EXPECT_EQ(load_game_assets(), 0);
    EXPECT_EQ(std::memcmp(LevelTable, level.data() + 24, LEVEL_TABLE_BYTES), 0);
}

TEST(StartupCheck, NamesTheFileAndTheSizeItNeeds) {
    GameDir dir;
    // An empty message means every data file is present with a usable size.
    EXPECT_EQ(check_data_files(dir.str()), "");

    std::filesystem::remove(dir.file("data/time.bob"));
    std::string message = check_data_files(dir.str());
    EXPECT_NE(message.find("time.bob"), std::string::npos);
    // The message gives the size the missing file needs, 1248 bytes for time.bob.
    EXPECT_NE(message.find("1248"), std::string::npos);

    GameDir short_dir;
    std::vector<uint8_t> raw = short_dir.read("data/high.raw");
    raw.resize(1000);
    short_dir.write("data/high.raw", raw);
    message = check_data_files(short_dir.str());
    EXPECT_NE(message.find("high.raw"), std::string::npos);
    EXPECT_NE(message.find("64768"), std::string::npos);

    GameDir bad_level;
    std::vector<uint8_t> level = bad_level.read("data/level.lst");
    // The offset 24 + 140·7 + 11 is the value byte of cell 5 in level 7.
    level[24 + 140 * 7 + 11] = 6;
    bad_level.write("data/level.lst", level);
    message = check_data_files(bad_level.str());
    EXPECT_NE(message.find("level 7"), std::string::npos);
}

}  // namespace
