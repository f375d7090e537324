// The title screen's typewriter and password entry, the level passwords and
// their notice, the high-score table and the finale's key rule.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <vector>

#include "display/assets.h"
#include "display/vga.h"
#include "game/game_state.h"
#include "platform/platform.h"
#include "platform/headless.h"
#include "puzzle/passwords.h"
#include "screens/finale.h"
#include "screens/high_scores.h"
#include "screens/title.h"
#include "test_support.h"

namespace {

class Screens : public ::testing::Test {
protected:
    void start(const std::string& script) {
        test_support::start_headless(dir_, script + "600000 quit\n");
        // A title font whose every pixel tells its glyph and row.
        for (int g = 0; g < 37; ++g)
            for (int r = 0; r < 8; ++r) std::memset(TitleFont + 296 * r + 8 * g, 1 + (g * 8 + r) % 250, 8);
        for (int g = 0; g < 37; ++g)
            for (int r = 0; r < 7; ++r) std::memset(HighScoreFont + 296 * r + 8 * g, 1 + g, 8);
        for (int g = 0; g < 27; ++g)
            for (int r = 0; r < 7; ++r) std::memset(PasswordFont + 216 * r + 8 * g, 1 + g, 8);
    }
    void TearDown() override { i_shutdown(); }
    // Whether the 8-wide glyph `glyph` shows at (x, y) with `rows` rows.
    static bool title_glyph_at(int glyph, int x, int y, int rows) {
        for (int r = 0; r < rows; ++r)
            if (std::memcmp(VideoMemory + 320 * (y + r) + x, TitleFont + 296 * r + 8 * glyph, 8) != 0) return false;
        return true;
    }
    test_support::GameDir dir_;
};

TEST_F(Screens, TypewriterDrawsGlyphsAndScrollsAtEachLineEnd) {
    start("");
    clear_text_window();
    EXPECT_EQ(type_text("ab 7#c9"), 0);
    // The first line moved up ten rows; the second is on the typing line.
    EXPECT_TRUE(title_glyph_at(0, 80, 181, 8));   // a
    EXPECT_TRUE(title_glyph_at(1, 88, 181, 8));   // b
    EXPECT_TRUE(title_glyph_at(36, 96, 181, 8));  // blank
    EXPECT_TRUE(title_glyph_at(33, 104, 181, 8)); // 7
    EXPECT_TRUE(title_glyph_at(2, 80, 191, 8));   // c
    EXPECT_TRUE(title_glyph_at(35, 88, 191, 8));  // 9
    // The scroll repeated the last glyph row below the moved line.
    EXPECT_EQ(VideoMemory[320 * 189 + 80], TitleFont[296 * 7 + 0]);
}

TEST_F(Screens, TitleKeysChooseOnlyWithFunctionKeys) {
    start("10 key ;\n20 key <\n30 key =\n40 key x\n50 key f3\n");
    game.play_mode = 9;
    clear_text_window();
    EXPECT_EQ(type_text(CREDITS_TEXT), 61);
    EXPECT_EQ(game.play_mode, SHOW_HIGH_SCORES);
    i_shutdown();
    start("10 key escape\n");
    EXPECT_EQ(type_text(CREDITS_TEXT), 27);
    EXPECT_EQ(game.play_mode, 0);  // left as it was
}

TEST_F(Screens, PasswordEntryRules) {
    struct Case {
        const char* keys;  // script key names, one a line
        const char* typed;
    };
    const Case cases[] = {
        {"enter", ""},
        {"a b c backspace enter", "ab"},
        {"backspace backspace x enter", "x"},
        {"A 1 ! escape f1 q enter", "aq"},  // a capital counts as a small letter
        {"a b c d e f g h i j k l m n o enter", "abcdefghijklm"},
        {"a b c d e f g h i j k l m n backspace z enter", "abcdefghijklz"},
        {"s space enter", "s "},
    };
    for (const Case& c : cases) {
        std::string script;
        int t = 10;
        std::istringstream keys(c.keys);
        for (std::string key; keys >> key; t += 10) script += std::to_string(t) + " key " + key + "\n";
        start(script);
        std::strcpy(typed_password, "longerbefore");  // an earlier entry
        read_password();
        EXPECT_STREQ(typed_password, c.typed) << c.keys;
        // The echo: each character at x 112 + 8n, seven rows.
        for (size_t i = 0; i < std::strlen(c.typed); ++i) {
            int glyph = c.typed[i] == ' ' ? 36 : c.typed[i] - 'a';
            EXPECT_TRUE(title_glyph_at(glyph, 112 + 8 * static_cast<int>(i), 120, 7)) << c.keys << " at " << i;
        }
        // The prompt, seven rows of its glyphs.
        EXPECT_TRUE(title_glyph_at('e' - 'a', 88, 100, 7));
        EXPECT_TRUE(title_glyph_at('d' - 'a', 88 + 8 * 18, 100, 7));
        i_shutdown();
    }
}

TEST_F(Screens, PasswordLookup) {
    start("");
    for (int k = 0; k < PASSWORD_COUNT; ++k) {
        std::strcpy(typed_password, PasswordTable[k]);
        game.level_index = 0;
        look_up_password();
        EXPECT_EQ(game.level_index, 5 * (k + 1));
        EXPECT_EQ(game.password_start, 1);
    }
    std::string trailing = std::string(PasswordTable[0]) + " ";
    std::string upper = PasswordTable[0];
    upper[0] = static_cast<char>(upper[0] - 32);
    for (const std::string& wrong : {std::string(), trailing, upper}) {
        std::strcpy(typed_password, wrong.c_str());
        game.level_index = 0;
        look_up_password();
        EXPECT_EQ(game.level_index, 0);
        EXPECT_EQ(game.password_start, 0);
    }
}

TEST_F(Screens, PasswordTableWords) {
    const size_t lengths[PASSWORD_COUNT] = {4, 7, 6, 12, 9, 7, 9, 10, 5, 10, 7, 12, 5, 9, 6, 11, 11, 5, 12};
    for (int k = 0; k < PASSWORD_COUNT; ++k) {
        EXPECT_EQ(std::strlen(PasswordTable[k]), lengths[k]) << k;
        for (const char* p = PasswordTable[k]; *p; ++p) EXPECT_TRUE(*p >= 'a' && *p <= 'z');
        for (int j = 0; j < k; ++j) EXPECT_STRNE(PasswordTable[k], PasswordTable[j]);
    }
}

TEST_F(Screens, NoticeShowsTheWordCentredAndPutsTheScreenBack) {
    start("100 key z\n200 key f1\n");
    for (int i = 0; i < SCREEN_BYTES; ++i) VideoMemory[i] = static_cast<uint8_t>(200 + i % 50);
    std::vector<uint8_t> before(VideoMemory, VideoMemory + SCREEN_BYTES);
    std::vector<uint8_t> during;
    std::memset(PasswordPanelImage, 0, sizeof PasswordPanelImage);
    headless_at(50, [&] { during.assign(VideoMemory, VideoMemory + SCREEN_BYTES); });

    game.level_index = 5;  // a 4-letter word at x 144..175
    show_password_notice();
    ASSERT_EQ(during.size(), static_cast<size_t>(SCREEN_BYTES));
    const char* word = PasswordTable[0];
    for (int i = 0; i < 4; ++i) EXPECT_EQ(during[320 * 100 + 144 + 8 * i], 1 + (word[i] - 'a')) << i;
    EXPECT_EQ(during[320 * 100 + 143], before[320 * 100 + 143]);
    EXPECT_EQ(during[320 * 100 + 176], before[320 * 100 + 176]);
    EXPECT_EQ(std::vector<uint8_t>(VideoMemory, VideoMemory + SCREEN_BYTES), before);

    // A 12-letter word spans x 112..207; an extended key's scan code stays.
    headless_at(150, [&] { during.assign(VideoMemory, VideoMemory + SCREEN_BYTES); });
    game.level_index = 20;
    show_password_notice();
    EXPECT_EQ(during[320 * 106 + 112], 1 + (PasswordTable[3][0] - 'a'));
    EXPECT_EQ(during[320 * 106 + 207], 1 + (PasswordTable[3][11] - 'a'));
    EXPECT_EQ(i_key_peek(), 0);    // not a key for the tick routine

    // No notice between, and none at the password's own first level: neither
    // waits for a key (the scan code stays where it is).
    game.level_index = 7;
    show_password_notice();
    game.level_index = 10;
    game.password_start = 1;
    show_password_notice();
    EXPECT_EQ(game.password_start, 0);
    EXPECT_EQ(i_key_peek(), 0);
    EXPECT_EQ(i_key_read(), 59);  // still there for the next console read
    EXPECT_EQ(std::vector<uint8_t>(VideoMemory, VideoMemory + SCREEN_BYTES), before);
}

std::vector<uint8_t> table_file(const std::vector<std::pair<const char*, int32_t>>& entries) {
    std::vector<uint8_t> file(225, 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        std::memcpy(file.data() + 25 * i, entries[i].first, std::strlen(entries[i].first));
        auto score = static_cast<uint32_t>(entries[i].second);
        for (int b = 0; b < 4; ++b) file[25 * i + 21 + static_cast<size_t>(b)] = static_cast<uint8_t>(score >> (8 * b));
    }
    return file;
}

TEST_F(Screens, NewEntryPushesTheLowerPlacesDown) {
    std::vector<std::pair<const char*, int32_t>> nine;
    const char* names[9] = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    for (int i = 0; i < 9; ++i) nine.push_back({names[i], 900 - 100 * i});
    struct Case {
        int32_t score;
        int place;  // -1: no entry
    };
    for (Case c : {Case{550, 4}, Case{500, 5}, Case{100, -1}, Case{901, 0}, Case{101, 8}}) {
        dir_.write("data/high.lst", table_file(nine));
        start("10 key z\n20 key 9\n30 key enter\n40 key space\n");
        game.score = c.score;
        run_high_score_screen();
        std::vector<uint8_t> want = table_file(nine);
        if (c.place >= 0) {
            // From the place down every entry moved one lower; the ninth is gone.
            std::vector<uint8_t> entry = table_file({{"z9                  ", c.score}});
            std::copy(want.begin() + 25 * c.place, want.begin() + 200, want.begin() + 25 * (c.place + 1));
            std::copy(entry.begin(), entry.begin() + 25, want.begin() + 25 * c.place);
        }
        EXPECT_EQ(dir_.read("data/high.lst"), want) << c.score;
        i_shutdown();
    }
}

TEST_F(Screens, PlacesAreRankedByTheScoresAsDrawn) {
    // An edited file with scores below 0: they show as 0000, and a game of 0
    // (F3 from the title) must not take their place.  One far past four
    // digits (stored little-endian in four bytes) stays on top.
    std::vector<uint8_t> file = table_file({{"huge", 1 << 30}, {"top", 50}, {"minus", -7}, {"", -1}});
    struct Case {
        int32_t score;
        bool writes;
    };
    for (Case c : {Case{0, false}, Case{1, true}}) {
        dir_.write("data/high.lst", file);
        start("10 key a\n20 key enter\n30 key space\n");
        game.score = c.score;
        run_high_score_screen();
        EXPECT_EQ(dir_.read("data/high.lst") != file, c.writes) << c.score;
        EXPECT_EQ(entry_score(HighScoreTable[0]), 1 << 30) << c.score;
        i_shutdown();
    }
}

TEST_F(Screens, AnEmptyTableFileIsAnEmptyTable) {
    dir_.write("data/high.lst", {});
    start("10 key a\n20 key enter\n30 key space\n");
    game.score = 10;
    run_high_score_screen();
    std::vector<uint8_t> saved = dir_.read("data/high.lst");
    ASSERT_EQ(saved.size(), 225u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(saved.data()), 1), "a");
    i_shutdown();
}

TEST_F(Screens, ATableThatCannotBeReadIsNeverWrittenOver) {
    // Not a regular file, or (for a user without permission, tried by the
    // executable's test) unreadable: the game plays on, says so once, and
    // the new score is shown but not saved.
    // A link to a file whose reading fails (the first page of the process's
    // own memory is never mapped: EIO) stands for a disk's read error.
    struct Case {
        const char* what;
        std::function<void(const test_support::GameDir&)> plant;
        std::filesystem::file_type stays;
    };
    const Case cases[] = {
        {"directory", [](const test_support::GameDir& d) { std::filesystem::create_directory(d.file("data/high.lst")); },
         std::filesystem::file_type::directory},
        {"fifo", [](const test_support::GameDir& d) { mkfifo(d.file("data/high.lst").c_str(), 0644); },
         std::filesystem::file_type::fifo},
        {"read error",
         [](const test_support::GameDir& d) { std::filesystem::create_symlink("/proc/self/mem", d.file("data/high.lst")); },
         std::filesystem::file_type::symlink},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir_.file("data/high.lst"));
        c.plant(dir_);
        start("10 key a\n20 key enter\n30 key space\n100 key b\n110 key enter\n120 key space\n");
        testing::internal::CaptureStderr();
        game.score = 800;
        run_high_score_screen();
        EXPECT_EQ(entry_score(HighScoreTable[0]), 800) << c.what;  // shown
        run_high_score_screen();
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("cannot read the high-score table"), std::string::npos) << said;
        EXPECT_EQ(std::filesystem::symlink_status(dir_.file("data/high.lst")).type(), c.stays) << c.what;
        i_shutdown();
    }
}

TEST_F(Screens, NameEntryRulesAndOddStoredEntries) {
    // An edited file: a name without glyphs and no zero byte, a huge score.
    std::vector<uint8_t> file = table_file({{"", 5000000}, {"", -3}});
    std::memset(file.data(), '~', 21);
    dir_.write("data/high.lst", file);
    std::string script;
    int t = 10;
    for (const char* key : {"A", "!", "1", "space", "b"}) script += std::to_string(t += 10) + " key " + key + "\n";
    for (int i = 0; i < 20; ++i) script += std::to_string(t += 10) + " key x\n";
    script += std::to_string(t += 10) + " key enter\n";
    script += std::to_string(t += 10) + " key space\n";
    start(script);
    game.score = 40;
    run_high_score_screen();
    std::vector<uint8_t> saved = dir_.read("data/high.lst");
    ASSERT_EQ(saved.size(), 225u);
    // Place 1 (score -3, drawn as 0) took it, the -3 moving down: "a1 b"
    // (the capital taken as a small letter) and then x up to 20 characters.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(saved.data()) + 25, 20), "a1 bxxxxxxxxxxxxxxxx");
    EXPECT_EQ(saved[25 + 20], 0);
    // The odd entry drew blanks for its characters and 9999 for its score
    // (the screen loaded the real font).
    auto glyph_at = [](int glyph, int x, int y) {
        for (int r = 0; r < 7; ++r)
            if (std::memcmp(VideoMemory + 320 * (y + r) + x, HighScoreFont + 296 * r + 8 * glyph, 8) != 0) return false;
        return true;
    };
    EXPECT_TRUE(glyph_at(36, 67, 94));
    EXPECT_TRUE(glyph_at(36, 67 + 8 * 20, 94));
    EXPECT_TRUE(glyph_at(35, 242, 94));
    EXPECT_TRUE(glyph_at(35, 266, 94));
    EXPECT_TRUE(glyph_at(0, 67, 106));    // the new name: "a1 b..."
    EXPECT_TRUE(glyph_at(27, 75, 106));
    EXPECT_TRUE(glyph_at(36, 83, 106));
    EXPECT_TRUE(glyph_at(1, 91, 106));
}

TEST_F(Screens, FailedWriteKeepsTheOldTableAndSaysSoOnce) {
    std::vector<uint8_t> old = table_file({{"keeper", 700}});
    dir_.write("data/high.lst", old);
    start("10 key a\n20 key enter\n30 key space\n100 key b\n110 key enter\n120 key space\n");
    testing::internal::CaptureStderr();
    {
        test_support::FileSizeLimit limit(100);  // the new table cannot be written
        game.score = 800;
        run_high_score_screen();
        EXPECT_EQ(entry_score(HighScoreTable[0]), 800);  // the table on screen has it
        game.score = 900;
        run_high_score_screen();
    }
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(dir_.read("data/high.lst"), old);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("cannot save the high-score table: "), std::string::npos) << said;
    EXPECT_NE(said.find("File too large"), std::string::npos) << said;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.file("data")))
        EXPECT_EQ(entry.path().filename().string().find(".new"), std::string::npos) << entry.path();
}

TEST_F(Screens, FinaleEndsOnAnyKeyButNotOnEarlierOnes) {
    start("0 key a\n1000 key f1\n3000 key escape\n");
    run_finale_screen();
    EXPECT_GE(i_now_ns(), 1'000'000'000u);  // the early "a" was thrown away
    EXPECT_LT(i_now_ns(), 1'300'000'000u);
    EXPECT_EQ(i_key_peek(), 0);  // F1's scan code waits for a console read
    // The title empties the keyboard, that byte included: F1 chooses nothing there.
    EXPECT_EQ(run_title_screen(), 27);
}

}  // namespace
