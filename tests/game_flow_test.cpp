// Whole-game runs on the headless platform, driven by input scripts: the
// title, playing and solving levels, the clock, time-outs and retries, the
// pause, passwords, the high-score table, the finale and the shell escape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "display/assets.h"
#include "display/vga.h"
#include "game/game_state.h"
#include "game/tick_handler.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "pointer/pointer.h"
#include "puzzle/board.h"
#include "puzzle/panels.h"
#include "puzzle/passwords.h"
#include "screens/high_scores.h"
#include "screen_reader.h"
#include "test_support.h"

namespace {

namespace sr = screen_reader;
using test_support::GameDir;
using test_support::run_game_headless;

// Centre of play-board cell (c, r) in script coordinates.
std::string cell_xy(int c, int r) { return std::to_string(24 + 16 * c) + " " + std::to_string(24 + 16 * r); }

// Replaces the targets of some levels in the scratch level file.
void set_targets(const GameDir& dir, const std::vector<std::pair<int, std::vector<std::pair<int, int>>>>& levels) {
    std::vector<uint8_t> file = dir.read("data/level.lst");
    for (const auto& [level, cells] : levels) {
        for (int i = 0; i < BOARD_CELLS; ++i) file[24 + 140 * level + 2 * i + 1] = 0;
        for (auto [cell, value] : cells) file[24 + 140 * level + 2 * cell + 1] = static_cast<uint8_t>(value);
    }
    dir.write("data/level.lst", file);
}

struct Probe {
    std::optional<GameState> state;
    std::vector<uint8_t> screen;
    std::vector<uint8_t> rgb;  // what the monitor showed
    uint8_t board[BOARD_CELLS] = {};
    uint64_t ticks = 0;
    TickVector tick_vector = nullptr;  // the routine the timer calls
    int cell(int c, int r) const { return board[c + 7 * r]; }
};

// Records the game record, the board and the screen at a moment of the run.
void probe_at(uint64_t ms, Probe& probe) {
    headless_at(ms, [&probe] {
        probe.state = game;
        probe.screen.assign(VideoMemory, VideoMemory + SCREEN_BYTES);
        probe.rgb = sr::monitor();
        for (int i = 0; i < BOARD_CELLS; ++i) probe.board[i] = BoardState[i].value;
        probe.ticks = i_tick_count();
        probe.tick_vector = i_get_tick_vector();
    });
}

TEST(GameFlow, EscapeOnTheTitleEndsTheProgram) {
    GameDir dir;
    bool text_mode = false;
    // The credits are typing when Escape comes; the exit leaves text mode on.
    int code = run_game_headless(dir, "300 key escape\n", [&] {
        headless_at(250, [&] { text_mode = machine::in_text_mode(); });
    });
    EXPECT_TRUE(test_support::quit_from_the_title(code));
    EXPECT_FALSE(text_mode);               // the title was on
    EXPECT_TRUE(machine::in_text_mode());  // and the program left in text mode
    EXPECT_FALSE(std::filesystem::exists(dir.file("data/high.lst")));
}

TEST(GameFlow, F1StartsTheFirstLevelAndEscapeGoesBackToTheTitle) {
    GameDir dir;
    Probe playing, title;
    int code = run_game_headless(dir, "500 key f1\n3000 key escape\n4000 key escape\n", [&] {
        probe_at(2000, playing);
        probe_at(3500, title);
    });
    EXPECT_TRUE(test_support::quit_from_the_title(code));
    ASSERT_TRUE(playing.state);
    EXPECT_EQ(playing.state->level_index, 0);
    EXPECT_EQ(playing.state->lives, 3);
    EXPECT_EQ(playing.state->score, 0);
    EXPECT_EQ(playing.state->clock_running, 1);
    EXPECT_LT(playing.state->ticks_left, 540);
    EXPECT_GT(playing.state->ticks_left, 500);
    EXPECT_EQ(playing.state->pointer_x, 64);  // the pointer starts on the board's middle
    EXPECT_EQ(playing.state->pointer_y, 87);
    ASSERT_TRUE(title.state);
    EXPECT_EQ(title.state->clock_running, 0);  // back on the title, no high-score screen
    EXPECT_FALSE(std::filesystem::exists(dir.file("data/high.lst")));
}

TEST(GameFlow, ASecondGameAfterEscapeStartsNormally) {
    GameDir dir;
    Probe second;
    int code = run_game_headless(dir, "500 key f1\n3000 key escape\n4000 key f1\n7000 key escape\n8000 key escape\n",
                                 [&] { probe_at(6000, second); });
    EXPECT_TRUE(test_support::quit_from_the_title(code));
    ASSERT_TRUE(second.state);
    EXPECT_EQ(second.state->clock_running, 1);  // playing, not thrown back by the old Escape
    EXPECT_EQ(second.state->lives, 3);
    EXPECT_EQ(second.state->score, 0);
}

// A held arrow moves the pointer one pixel every 200 passes: 90 pixels a
// second at the platform's 18 000 passes a second.
TEST(GameFlow, HeldArrowSteersAtASteadySpeed) {
    GameDir dir;
    Probe early, late;
    int code = run_game_headless(dir, "500 key f1\n2000 down down\n4000 up down\n5000 key escape\n6000 key escape\n",
                                 [&] {
                                     probe_at(2600, early);
                                     probe_at(3000, late);
                                 });
    EXPECT_TRUE(test_support::quit_from_the_title(code));
    ASSERT_TRUE(early.state && late.state);
    double speed = (late.state->pointer_y - early.state->pointer_y) / 0.4;
    std::printf("steering speed: %.1f pixels a second\n", speed);
    EXPECT_GE(speed, 60.0);
    EXPECT_LE(speed, 120.0);
    EXPECT_EQ(late.state->pointer_x, 64);
}

TEST(GameFlow, ClickingTheTargetSolvesTheLevel) {
    GameDir dir;
    // Level 0: cells (3, 4) and (4, 4) at 2 and 1: fill (3,4), then (4,4).
    set_targets(dir, {{0, {{3 + 7 * 4, 2}, {4 + 7 * 4, 1}}}});
    Probe next;
    std::string script = "500 key f1\n2000 click " + cell_xy(3, 4) + "\n2500 click " + cell_xy(4, 4) +
                         "\n6000 key escape\n7000 key escape\n";
    int code = run_game_headless(dir, script, [&] { probe_at(5000, next); });
    EXPECT_TRUE(test_support::quit_from_the_title(code));
    ASSERT_TRUE(next.state);
    EXPECT_EQ(next.state->level_index, 1);
    EXPECT_EQ(next.state->lives, 4);
    // About 28 s were left of level 0's 30: the bonus is ticks left / 36.
    EXPECT_GE(next.state->score, 13);
    EXPECT_LE(next.state->score, 15);
}

TEST(GameFlow, EnterAndTheLeftButtonMakeOneMovePerPress) {
    GameDir dir;
    set_targets(dir, {{0, {{0, 5}}}});  // a target these moves never reach
    Probe after_enter, after_hold, after_second;
    std::string script =
        "500 key f1\n"
        "2000 key enter\n"            // one move: (3, 4) becomes 1
        "2500 mouse " + cell_xy(1, 1) + "\n"
        "2600 press left\n"            // held for a second: one move
        "3600 release left\n"
        "4000 press left\n"            // a new press: a second move on (1, 1)
        "4100 release left\n"
        "4200 press right\n"           // the right button does nothing
        "4300 release right\n"
        "5000 key escape\n6000 key escape\n";
    int code = run_game_headless(dir, script, [&] {
        probe_at(2400, after_enter);
        probe_at(3900, after_hold);
        probe_at(4800, after_second);
    });
    EXPECT_TRUE(test_support::quit_from_the_title(code));
    ASSERT_TRUE(after_enter.state && after_hold.state && after_second.state);
    EXPECT_EQ(after_enter.cell(3, 4), 1);
    EXPECT_EQ(after_hold.cell(1, 1), 1);
    EXPECT_EQ(after_hold.cell(3, 4), 1);
    EXPECT_EQ(after_second.cell(1, 1), 0);
}


// Level 0 has 30 s: 540 ticks, 6 a bar row, so it times out 469 ticks (25.8 s)
// after its clock starts.  The retry prompt's boxes: yes at x 111..146, no at
// x 170..206, y 99..112.
TEST(GameFlow, TimeOutOffersARetryThatCostsALife) {
    GameDir dir;
    Probe prompt, retried;
    std::string script = "500 key f1\n"
                         "30000 click 120 105\n"  // yes
                         "33000 key escape\n34000 key escape\n";
    int code = run_game_headless(dir, script, [&] {
        probe_at(29000, prompt);
        probe_at(30300, retried);
    });
    EXPECT_TRUE(test_support::quit_from_the_title(code));
    ASSERT_TRUE(prompt.state && retried.state);
    EXPECT_EQ(prompt.state->ticks_left, 0);
    EXPECT_EQ(prompt.state->clock_running, 0);
    EXPECT_EQ(prompt.state->bar_rows_gone, 78);
    EXPECT_EQ(retried.state->lives, 2);
    EXPECT_EQ(retried.state->level_index, 0);
    EXPECT_EQ(retried.state->clock_running, 1);
    EXPECT_GT(retried.state->ticks_left, 500);  // full time again
    EXPECT_LE(retried.state->bar_rows_gone, 1);
}

TEST(GameFlow, RefusedRetryKeepsTheLivesAndShowsTheTable) {
    GameDir dir;
    Probe table;
    std::string script = "500 key f1\n"
                         "30000 click 150 105\n"  // between the boxes: nothing
                         "30500 click 180 105\n"  // no
                         "32000 key space\n"      // leaves the table
                         "34000 key escape\n";
    // While the table loads, it never shows in the game's colours: the
    // screen is off until its own palette is in.
    std::vector<uint8_t> high_file = dir.own_high_score_palette();
    int loaded_seen = 0, wrong_colours = 0;
    int code = run_game_headless(dir, script, [&] {
        probe_at(31000, table);
        for (uint64_t ms = 30500; ms < 30560; ++ms)
            headless_at(ms, [&] {
                if (!sr::same_area(VideoMemory, high_file.data() + 768, 0, 0, 319, 90)) return;
                ++loaded_seen;
                std::vector<uint8_t> rgb = sr::monitor();
                if (rgb != std::vector<uint8_t>(rgb.size(), 0) && rgb != sr::as_seen(VideoMemory, high_file.data()))
                    ++wrong_colours;
            });
    });
    EXPECT_GT(loaded_seen, 0);
    EXPECT_EQ(wrong_colours, 0);
    EXPECT_TRUE(test_support::quit_from_the_title(code));
    ASSERT_TRUE(table.state);
    EXPECT_EQ(table.state->lives, 3);
    EXPECT_EQ(table.state->ticks_left, 0);
    EXPECT_EQ(table.tick_vector, i_default_tick);  // the level's routine is gone with the level
    // The table is up in its own colours: the picture, nine empty places
    // scoring 0000, and no name window (a score of 0 enters nothing, and the
    // file is not written).
    const std::vector<uint8_t>& high = high_file;
    const uint8_t* picture = high.data() + 768;
    EXPECT_TRUE(sr::same_area(table.screen.data(), picture, 0, 0, 319, 93));
    EXPECT_TRUE(sr::same_area(table.screen.data(), picture, 60, 120, 239, 169));
    for (int place = 0; place < 9; ++place) EXPECT_EQ(sr::high_score_digits(table.screen.data(), place), "0000");
    EXPECT_EQ(table.rgb, sr::as_seen(table.screen.data(), high.data()));
    EXPECT_FALSE(std::filesystem::exists(dir.file("data/high.lst")));
}

TEST(GameFlow, TimeOutWithoutLivesGoesStraightToTheTable) {
    GameDir dir;
    Probe table;
    std::string script = "500 key f1\n28000 key space\n30000 key escape\n";
    int code = run_game_headless(dir, script, [&] {
        headless_at(2000, [] { game.lives = 0; });
        probe_at(27500, table);
    });
    EXPECT_TRUE(test_support::quit_from_the_title(code));
    ASSERT_TRUE(table.state);
    EXPECT_EQ(table.state->lives, 0);
    EXPECT_EQ(table.state->ticks_left, 0);
    // The high-score picture is up, not the retry prompt.
    std::vector<uint8_t> high = dir.read("data/high.raw");
    EXPECT_EQ(std::memcmp(table.screen.data() + 320 * 10, high.data() + 768 + 320 * 10, 320 * 70), 0);
}

TEST(GameFlow, PauseStopsTheClockAndRestoresTheScreen) {
    GameDir dir;
    Probe before, paused_early, paused_late, resumed;
    std::vector<uint8_t> saved_under_panel;
    std::string script = "500 key f1\n3000 key a\n3100 key space\n"
                         "4000 key x\n4100 key f1\n"  // ignored by the pause
                         "9000 key space\n"
                         "12000 key escape\n13000 key escape\n";
    int code = run_game_headless(dir, script, [&] {
        probe_at(2900, before);
        probe_at(3500, paused_early);
        headless_at(3500, [&] { saved_under_panel.assign(PanelSaveArea, PanelSaveArea + 68 * 134); });
        probe_at(8900, paused_late);
        probe_at(9020, resumed);
    });
    EXPECT_TRUE(test_support::quit_from_the_title(code));
    ASSERT_TRUE(paused_early.state && paused_late.state && resumed.state);
    EXPECT_EQ(paused_early.state->clock_running, 0);
    EXPECT_EQ(paused_late.state->ticks_left, paused_early.state->ticks_left);
    EXPECT_EQ(paused_late.state->bar_rows_gone, paused_early.state->bar_rows_gone);
    EXPECT_EQ(resumed.state->clock_running, 1);
    // The panel's area is back as it was (the time bar's columns aside: the
    // clock runs again).
    for (int row = 0; row < 68; ++row)
        for (int x = 0; x < 134; ++x) {
            if (90 + x >= 152 && 90 + x <= 167) continue;
            ASSERT_EQ(resumed.screen[320 * (50 + row) + 90 + x], saved_under_panel[134 * row + x]) << x << "," << row;
        }
}

TEST(GameFlow, CtrlAMovesOnWithTheBonusAlone) {
    GameDir dir;
    Probe next;
    int code = run_game_headless(dir, "500 key f1\n3000 key ctrl+a\n6000 key escape\n7000 key escape\n",
                                 [&] { probe_at(5000, next); });
    EXPECT_TRUE(test_support::quit_from_the_title(code));
    ASSERT_TRUE(next.state);
    EXPECT_EQ(next.state->level_index, 1);
    EXPECT_EQ(next.state->lives, 4);
    // 30 s level, about 2.5 s gone: (540 - 45) / 36 = 13.
    EXPECT_GE(next.state->score, 12);
    EXPECT_LE(next.state->score, 14);
}

TEST(GameFlow, PasswordGameStartsAtItsLevel) {
    GameDir dir;
    Probe playing;
    std::string script = "500 key f2\n";
    uint64_t t = 1500;
    for (const char* p = PasswordTable[2]; *p; ++p, t += 100) script += std::to_string(t) + " key " + *p + "\n";
    script += std::to_string(t) + " key enter\n";
    script += std::to_string(t + 5000) + " key escape\n" + std::to_string(t + 6000) + " key escape\n";
    int code = run_game_headless(dir, script, [&] { probe_at(t + 3000, playing); });
    EXPECT_TRUE(test_support::quit_from_the_title(code));
    ASSERT_TRUE(playing.state);
    EXPECT_EQ(playing.state->level_index, 15);
    EXPECT_EQ(playing.state->lives, 3);
    EXPECT_EQ(playing.state->score, 0);
    EXPECT_EQ(playing.state->clock_running, 1);  // no notice waited for a key
    EXPECT_EQ(playing.state->password_start, 0);
}

TEST(GameFlow, WrongPasswordStartsAtTheFirstLevel) {
    GameDir dir;
    Probe playing;
    int code = run_game_headless(dir, "500 key f2\n1500 key Z\n1600 key q\n1700 key enter\n6000 key escape\n7000 key escape\n",
                                 [&] { probe_at(4000, playing); });
    EXPECT_TRUE(test_support::quit_from_the_title(code));
    ASSERT_TRUE(playing.state);
    EXPECT_EQ(playing.state->level_index, 0);
    EXPECT_EQ(playing.state->password_start, 0);
}

// A game with a score, lost on time, refused retry, a name typed: the table
// file holds exactly the new entry.
TEST(GameFlow, NewHighScoreIsNamedAndSaved) {
    GameDir dir;
    int files = test_support::open_descriptors();
    Probe scored;
    std::string script = "500 key f1\n3000 key ctrl+a\n"   // level 0 solved: a bonus
                         "40000 click 180 105\n"              // level 1 timed out: no retry
                         "41000 key a\n41100 key B\n41200 key 7\n41300 key backspace\n41400 key c\n"
                         "41500 key space\n41600 key enter\n"
                         "42000 key f1\n"                      // leaves the table
                         "44000 key escape\n";
    int code = run_game_headless(dir, script, [&] { probe_at(5000, scored); });
    EXPECT_TRUE(test_support::quit_from_the_title(code));
    ASSERT_TRUE(scored.state);
    int32_t score = scored.state->score;
    ASSERT_GT(score, 0);
    std::vector<uint8_t> file = dir.read("data/high.lst");
    ASSERT_EQ(file.size(), 225u);
    std::vector<uint8_t> want(225, 0);
    // "a"; "B" taken as "b"; "7" typed and erased; "c"; a blank; then the
    // blanks that were there.
    std::memcpy(want.data(), "abc                 ", 20);
    for (int i = 0; i < 4; ++i) want[static_cast<size_t>(21 + i)] = static_cast<uint8_t>(static_cast<uint32_t>(score) >> (8 * i));
    EXPECT_EQ(file, want);
    EXPECT_EQ(test_support::open_descriptors(), files);  // the whole game left no file open
}

TEST(GameFlow, F3ShowsTheTableAndLeavesTheFileAlone) {
    GameDir dir;
    std::vector<uint8_t> table(225, 0);
    const char* names[3] = {"alice               ", "bob                 ", "carol               "};
    const uint32_t values[3] = {7698, 1099, 42};
    for (int i = 0; i < 3; ++i) {
        std::memcpy(table.data() + 25 * i, names[i], 20);
        for (int b = 0; b < 4; ++b)
            table[static_cast<size_t>(25 * i + 21 + b)] = static_cast<uint8_t>(values[i] >> (8 * b));
    }
    dir.write("data/high.lst", table);
    Probe shown;
    // Any key but an extended one's first byte leaves the table, Ctrl+A too.
    // While it loads, the table never shows in the title's colours: the
    // screen is off until its own palette is in.
    std::vector<uint8_t> high = dir.own_high_score_palette();
    int loaded_seen = 0, wrong_colours = 0;
    int code = run_game_headless(dir, "500 key f3\n2000 key ctrl+a\n3000 key escape\n", [&] {
        probe_at(1500, shown);
        for (uint64_t ms = 500; ms < 1000; ++ms)
            headless_at(ms, [&] {
                if (!sr::same_area(VideoMemory, high.data() + 768, 0, 0, 319, 90)) return;
                ++loaded_seen;
                std::vector<uint8_t> rgb = sr::monitor();
                if (rgb != std::vector<uint8_t>(rgb.size(), 0) && rgb != sr::as_seen(VideoMemory, high.data()))
                    ++wrong_colours;
            });
    });
    EXPECT_GT(loaded_seen, 0);
    EXPECT_EQ(wrong_colours, 0);
    EXPECT_TRUE(test_support::quit_from_the_title(code));
    EXPECT_EQ(dir.read("data/high.lst"), table);
    ASSERT_TRUE(shown.state);
    EXPECT_EQ(shown.state->play_mode, SHOW_HIGH_SCORES);
    // The three names and all nine scores, read from the screen, in the
    // table's own colours.
    const char* scores[9] = {"7698", "1099", "0042", "0000", "0000", "0000", "0000", "0000", "0000"};
    for (int place = 0; place < 9; ++place) {
        if (place < 3) {
            EXPECT_EQ(sr::high_score_name(shown.screen.data(), place), names[place]);
        }
        EXPECT_EQ(sr::high_score_digits(shown.screen.data(), place), scores[place]) << place;
    }
    EXPECT_EQ(shown.rgb, sr::as_seen(shown.screen.data(), high.data()));
}

TEST(GameFlow, CtrlAThroughAllLevelsReachesTheFinale) {
    GameDir dir;
    std::string script = "500 key f1\n";
    uint64_t t = 2000;
    for (int i = 0; i < 125; ++i, t += 1500) script += std::to_string(t) + " key ctrl+a\n";
    // The table (a new score: Enter gives "no name given"), then the finale,
    // ended by a key, then the title.
    script += std::to_string(t + 1000) + " key enter\n";
    script += std::to_string(t + 2000) + " key space\n";
    script += std::to_string(t + 6000) + " key space\n";
    script += std::to_string(t + 8000) + " key escape\n";
    Probe finale;
    std::vector<std::string> finale_lines, title_lines;
    static const sr::Strip font = sr::title_font();
    auto collect = [](std::vector<std::string>& into) {
        for (const std::string& line : sr::text_lines(VideoMemory, font))
            if (std::find(into.begin(), into.end(), line) == into.end()) into.push_back(line);
    };
    int code = run_game_headless(dir, script, [&] {
        probe_at(t + 4000, finale);
        for (uint64_t ms = t + 2100; ms < t + 6000; ms += 50) headless_at(ms, [&] { collect(finale_lines); });
        for (uint64_t ms = t + 6500; ms < t + 8000; ms += 50) headless_at(ms, [&] { collect(title_lines); });
    });
    EXPECT_TRUE(test_support::quit_from_the_title(code));
    std::vector<uint8_t> file = dir.read("data/high.lst");
    ASSERT_EQ(file.size(), 225u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()), 20), "no name given       ");
    ASSERT_TRUE(finale.state);
    EXPECT_EQ(finale.state->lives, 103);
    EXPECT_EQ(finale.state->level_index, LEVEL_COUNT);
    // The closing text types on the screen, and only it; after the key the
    // title's credits.
    for (const char* line : {"wow", "you managed all", "the 100 levels", "of pelorix", "congratiulations"})
        EXPECT_NE(std::find(finale_lines.begin(), finale_lines.end(), line), finale_lines.end()) << line;
    EXPECT_EQ(std::find(finale_lines.begin(), finale_lines.end(), "original version"), finale_lines.end());
    EXPECT_NE(std::find(title_lines.begin(), title_lines.end(), "original version"), title_lines.end());
    EXPECT_EQ(std::find(title_lines.begin(), title_lines.end(), "wow"), title_lines.end());
}

// The shell stands in as a session of three seconds: the game waits for it
// in text mode with its screen saved, its clock stopped, and comes back to the
// same picture, in its palette, with the clock and the keys alive.
TEST(GameFlow, ShellEscapeComesBackToTheSameMoment) {
    GameDir dir;
    Probe before, after, later, title;
    bool in_shell_text_mode = false, screen_saved = false, clock_held = false;
    std::string script = "500 key f1\n2000 click " + cell_xy(2, 2) + "\n3000 key b\n9000 key escape\n10000 key escape\n";
    std::vector<uint8_t> palette = sr::data_file("palette.col");
    testing::internal::CaptureStdout();  // the terminal the game was started from
    int code = run_game_headless(dir, script, [&] {
        headless_shell_session([&] {
            in_shell_text_mode = machine::in_text_mode();
            std::vector<uint8_t> saved = dir.read("pelorix.tmp");
            // The save holds the palette and the picture without the pointer:
            // the board and target as they were.
            screen_saved = saved.size() == 768u + SCREEN_BYTES &&
                           std::memcmp(saved.data(), palette.data(), 768) == 0 && before.state &&
                           sr::same_area(saved.data() + 768, before.screen.data(), 192, 16, 303, 175);
            int16_t ticks = game.ticks_left;
            i_delay_ms(3000);  // the player spends three seconds in the shell
            clock_held = game.ticks_left == ticks;
        });
        probe_at(2900, before);
        probe_at(6200, after);
        probe_at(8200, later);
        probe_at(9500, title);
    });
    EXPECT_TRUE(test_support::quit_from_the_title(code));
    const std::string terminal = testing::internal::GetCapturedStdout();
    EXPECT_EQ(terminal, "Type EXIT to return to PELORIX....\r\n\r\nReturn to PELORIX, please wait...");
    EXPECT_TRUE(in_shell_text_mode);
    EXPECT_TRUE(screen_saved);
    EXPECT_TRUE(clock_held);
    ASSERT_TRUE(before.state && after.state && later.state && title.state);
    EXPECT_EQ(after.cell(2, 2), 1);
    EXPECT_EQ(after.state->level_index, 0);
    EXPECT_EQ(after.state->clock_running, 1);
    EXPECT_EQ(after.state->key_code, 0);
    EXPECT_LE(before.state->ticks_left - after.state->ticks_left, 8);
    // The clock runs again: two seconds later about 36 ticks fewer.
    EXPECT_GE(after.state->ticks_left - later.state->ticks_left, 30);
    EXPECT_FALSE(std::filesystem::exists(dir.file("pelorix.tmp")));
    // The board and the target are as they were, on, in the game's colours.
    for (int y = 16; y < 176; ++y)
        for (int x = 192; x < 304; ++x) ASSERT_EQ(after.screen[320 * y + x], before.screen[320 * y + x]);
    EXPECT_EQ(after.rgb, sr::as_seen(after.screen.data(), palette.data()));
    // Escape still reaches the game: back on the title.
    EXPECT_EQ(title.state->clock_running, 0);
    EXPECT_FALSE(title.rgb == later.rgb);
}

}  // namespace

namespace {

// Whatever stands under the save file's name when the escape begins (a link
// to another file, a hard link to it, a directory), the picture and palette
// come back as they were, and the other file is neither read nor written.
TEST(GameFlow, ShellEscapeBringsBackItsOwnPictureWhateverStandsUnderTheSaveName) {
    struct Case {
        const char* what;
        std::function<void(const GameDir&)> plant;
    };
    const Case cases[] = {
        {"symlink", [](const GameDir& d) { std::filesystem::create_symlink(d.file("other"), d.file("pelorix.tmp")); }},
        {"hard link", [](const GameDir& d) { std::filesystem::create_hard_link(d.file("other"), d.file("pelorix.tmp")); }},
        {"directory", [](const GameDir& d) { std::filesystem::create_directory(d.file("pelorix.tmp")); }},
    };
    const std::vector<uint8_t> other(PALETTE_BYTES + SCREEN_BYTES, 7);
    for (const Case& c : cases) {
        GameDir dir;
        dir.write("other", other);
        c.plant(dir);
        std::vector<uint8_t> palette_before, palette_after;
        Probe before, after;
        std::string script = "500 key f1\n2000 click " + cell_xy(2, 2) + "\n3000 key b\n6000 key escape\n7000 key escape\n";
        int code = run_game_headless(dir, script, [&] {
            probe_at(2900, before);
            probe_at(3100, after);
            headless_at(2900, [&] { palette_before.assign(CurrentPalette, CurrentPalette + PALETTE_BYTES); });
            headless_at(3100, [&] { palette_after.assign(CurrentPalette, CurrentPalette + PALETTE_BYTES); });
        });
        EXPECT_EQ(code, 0) << c.what;
        ASSERT_TRUE(before.state && after.state) << c.what;
        EXPECT_EQ(palette_after, palette_before) << c.what;
        // Everything but the time bar, which may have lost a row meanwhile.
        int differences = 0;
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x)
                if (!(x >= 152 && x < 168) && after.screen[320 * y + x] != before.screen[320 * y + x]) ++differences;
        EXPECT_EQ(differences, 0) << c.what;
        EXPECT_EQ(dir.read("other"), other) << c.what;
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(dir.file("pelorix.tmp")))) << c.what;
    }
}

}  // namespace
