// Whole-game checks that read the screen as a player sees it: the level
// screen (boards, legend, status, time bar, pointer) tile by tile and glyph by
// glyph against the data files; the retry prompt's answer boxes; the bonus;
// the keys of a level; the name and password entries with their echo; the
// credits, the fade and the palettes as the monitor shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "display/vga.h"
#include "game/game_state.h"
#include "game/tick_handler.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "pointer/pointer.h"
#include "puzzle/board.h"
#include "puzzle/passwords.h"
#include "screens/high_scores.h"
#include "screen_reader.h"
#include "test_support.h"

namespace {

namespace sr = screen_reader;
using test_support::GameDir;
using test_support::run_game_headless;

// A moment of a run: the screen, the monitor and the game record.
struct Shot {
    std::vector<uint8_t> screen, rgb;
    GameState state{};
    SoftPointer pointer{};
    uint8_t board[BOARD_CELLS] = {};
    bool text_mode = false;
    bool taken = false;
};

void shot_at(uint64_t ms, Shot& s) {
    headless_at(ms, [&s] {
        s.screen.assign(VideoMemory, VideoMemory + SCREEN_BYTES);
        s.rgb = sr::monitor();
        s.state = game;
        s.pointer = soft_pointer;
        for (int i = 0; i < BOARD_CELLS; ++i) s.board[i] = BoardState[i].value;
        s.text_mode = machine::in_text_mode();
        s.taken = true;
    });
}

std::string two_digits(int v) {
    v = std::clamp(v, 0, 99);  // lives of 100 and more show as 99
    return {static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
}

// A score as the status shows it: four digits, anything outside 0..9999 clamped.
std::string four_digits(int v) {
    std::string s = std::to_string(std::clamp(v, 0, 9999));
    return std::string(4 - s.size(), '0') + s;
}

// Everything the level screen must show for the record in `s`, read from the
// screen; "" when all of it is there, else the first thing that is not.
std::string level_screen_problem(const Shot& s, const GameDir& dir) {
    static const sr::Strip level_font = sr::level_digits(), score_font = sr::score_digits(), bar = sr::time_bar();
    static const sr::Strip pointer{sr::data_file("maus.bob"), 12, 12, 11};
    static const std::vector<uint8_t> background = sr::picture("screen.raw", false);
    static const std::vector<uint8_t> palette = sr::data_file("palette.col");
    const uint8_t* scr = s.screen.data();
    const GameState& g = s.state;
    const sr::Strip set = sr::tile_set(g.level_index % 3);
    std::vector<uint8_t> levels = dir.read("data/level.lst");
    std::vector<bool> known(SCREEN_BYTES, false);
    auto mark = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) known[static_cast<size_t>(320 * y + x)] = true;
    };
    auto at = [](int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; };

    // The pointer: its opaque pixels where it was drawn; what lies under it
    // is not read.
    const SoftPointer& p = s.pointer;
    for (int i = 0; i < p.drawn_height; ++i)
        for (int j = 0; j < p.drawn_width; ++j) {
            uint8_t want = pointer.row(0, i)[j];
            int x = p.drawn_x + j, y = p.drawn_y + i;
            if (want != 0 && scr[320 * y + x] != want) return "pointer pixel at " + at(x, y);
            known[static_cast<size_t>(320 * y + x)] = true;
        }
    if (p.drawn_width > 0 && (p.drawn_x != g.pointer_x || p.drawn_y != g.pointer_y))
        return "pointer drawn at " + at(p.drawn_x, p.drawn_y) + ", mouse at " + at(g.pointer_x, g.pointer_y);
    auto under_pointer = [&](int x, int y) {
        return x + 15 >= p.drawn_x && x < p.drawn_x + p.drawn_width && y + 15 >= p.drawn_y &&
               y < p.drawn_y + p.drawn_height;
    };

    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 7; ++c) {
            int target = levels[static_cast<size_t>(24 + 140 * g.level_index + 2 * (c + 7 * r) + 1)];
            if (sr::tile_at(scr, set, 192 + 16 * c, 16 + 16 * r) != target)
                return "target cell " + at(c, r) + " does not show tile " + std::to_string(target);
            int value = s.board[c + 7 * r];
            int x = 16 + 16 * c, y = 16 + 16 * r;
            if (!under_pointer(x, y)) {
                int shown = sr::tile_at(scr, set, x, y);
                bool empty_ok = value == 0 && (shown == 0 || sr::same_area(scr, background.data(), x, y, x + 15, y + 15));
                if (shown != value && !empty_ok)
                    return "board cell " + at(c, r) + " does not show tile " + std::to_string(value);
            }
        }
    mark(16, 16, 127, 175);
    mark(192, 16, 303, 175);
    for (int n = 1; n <= 5; ++n) {
        if (sr::tile_at(scr, set, 16 + 32 * (n - 1), 180) != n) return "legend tile " + std::to_string(n);
        mark(16 + 32 * (n - 1), 180, 31 + 32 * (n - 1), 195);
    }
    if (std::string d = sr::digits(scr, level_font, 240, 186, 2, 16); d != two_digits(g.level_index))
        return "level number reads " + d;
    if (std::string d = sr::digits(scr, level_font, 192, 186, 2, 16); d != two_digits(g.lives))
        return "lives read " + d;
    if (std::string d = sr::digits(scr, score_font, 144, 116, 4, 8); d != four_digits(g.score))
        return "score reads " + d;
    mark(192, 186, 223, 196);
    mark(240, 186, 271, 196);
    mark(144, 116, 175, 122);
    for (int k = 0; k < 78; ++k) {
        const uint8_t* row = scr + 320 * (33 + k) + 152;
        bool gone = k < g.bar_rows_gone;
        for (int x = 0; x < 16; ++x)
            if (row[x] != (gone ? 0 : bar.row(0, k)[x]))
                return "time bar row " + std::to_string(k) + (gone ? " not erased" : " not drawn") + " (" +
                       std::to_string(g.bar_rows_gone) + " gone)";
    }
    mark(152, 33, 167, 110);
    for (int i = 0; i < SCREEN_BYTES; ++i)
        if (!known[static_cast<size_t>(i)] && scr[i] != background[static_cast<size_t>(i)])
            return "background changed at " + at(i % 320, i / 320);
    if (s.rgb != sr::as_seen(scr, palette.data())) return "the monitor does not show the game palette";
    return "";
}

std::string cell_xy(int c, int r) { return std::to_string(24 + 16 * c) + " " + std::to_string(24 + 16 * r); }

// Makes level `level`'s target the given cells (all others 0).
void set_target(const GameDir& dir, int level, const std::vector<std::pair<int, int>>& cells) {
    std::vector<uint8_t> file = dir.read("data/level.lst");
    for (int i = 0; i < BOARD_CELLS; ++i) file[static_cast<size_t>(24 + 140 * level + 2 * i + 1)] = 0;
    for (auto [cell, value] : cells) file[static_cast<size_t>(24 + 140 * level + 2 * cell + 1)] = static_cast<uint8_t>(value);
    dir.write("data/level.lst", file);
}

// ---- The level screen -------------------------------------------------------------

// Level number, lives and score as the next level start draws them, with
// the full time bar, both boards and the legend.
TEST(WholeGame, StatusShowsLevelLivesAndScoreAtTheirPlaces) {
    struct Case {
        int16_t level, lives;
        int32_t score;
        const char *level_text, *lives_text, *score_text;
    };
    const Case cases[] = {
        {9, 3, 7, "09", "03", "0007"},
        {13, 57, 980, "13", "57", "0980"},
        {71, 100, 1234, "71", "99", "1234"},  // 100 lives and more show as 99
        {99, 103, 7670, "99", "99", "7670"},
        {42, 1, 12345, "42", "01", "9999"},  // past four digits: clamped, never outside the font
    };
    static const sr::Strip level_font = sr::level_digits(), score_font = sr::score_digits();
    for (const Case& c : cases) {
        GameDir dir;
        Shot s;
        run_game_headless(dir, "500 key f1\n2000 key ctrl+a\n", [&] {
            // During the second that follows the solved level: the next level
            // start draws these.
            headless_at(2500, [&] {
                game.level_index = c.level;
                game.lives = c.lives;
                game.score = c.score;
            });
            shot_at(5000, s);
        });
        ASSERT_TRUE(s.taken);
        EXPECT_EQ(sr::digits(s.screen.data(), level_font, 240, 186, 2, 16), c.level_text) << c.level;
        EXPECT_EQ(sr::digits(s.screen.data(), level_font, 192, 186, 2, 16), c.lives_text) << c.level;
        EXPECT_EQ(sr::digits(s.screen.data(), score_font, 144, 116, 4, 8), c.score_text) << c.level;
        EXPECT_EQ(level_screen_problem(s, dir), "") << "level " << c.level;
    }
}

// Moves draw their tiles, to the pixel; the time bar shrinks from the top;
// a retry brings a fresh screen with one life less.
TEST(WholeGame, MovesTilesAndTheTimeBarAsThePlayerSeesThem) {
    GameDir dir;
    set_target(dir, 0, {{0, 5}});  // never reached here
    Shot first, corner, resumed, moved, later, prompt, retried;
    std::string script = "500 key f1\n"
                         "2000 click " + cell_xy(0, 0) + "\n2300 click " + cell_xy(6, 9) + "\n" +
                         "2600 click " + cell_xy(3, 4) + "\n2900 click " + cell_xy(3, 5) + "\n" +
                         "3200 click " + cell_xy(1, 0) + "\n3350 mouse 0 0\n3500 click " + cell_xy(0, 0) + "\n" +
                         "3600 key space\n3700 key space\n"  // a pause: the panel goes, the pointer comes back
                         "3800 mouse 126 174\n"  // the pointer's bottom-right limit: clipped to 2 x 2
                         "30000 click 120 105\n";  // the retry prompt: yes
    run_game_headless(dir, script, [&] {
        shot_at(1500, first);
        shot_at(3450, corner);  // the board's top-left limit
        shot_at(3750, resumed);
        shot_at(4000, moved);
        shot_at(15000, later);
        shot_at(29000, prompt);
        shot_at(30400, retried);
    });
    for (const Shot* s : {&first, &corner, &resumed, &moved, &later, &retried}) {
        ASSERT_TRUE(s->taken);
        EXPECT_EQ(level_screen_problem(*s, dir), "") << "at ticks_left " << s->state.ticks_left;
    }
    EXPECT_EQ(moved.board[0], 0);       // placed, raised by (1, 0), emptied
    EXPECT_EQ(moved.board[1], 0);       // placed, lowered by (0, 0) emptied
    EXPECT_EQ(moved.board[69], 1);
    EXPECT_EQ(corner.pointer.drawn_x, 16);
    EXPECT_EQ(corner.pointer.drawn_y, 16);
    EXPECT_EQ(moved.pointer.drawn_width, 2);
    EXPECT_EQ(moved.pointer.drawn_height, 2);
    EXPECT_GT(later.state.bar_rows_gone, 30);
    // The prompt over the level, its answer boxes below; then a fresh level.
    ASSERT_TRUE(prompt.taken);
    static const sr::Strip panel = sr::retry_panel();
    std::vector<uint8_t> expected = sr::with_panel(later.screen, panel);
    // The prompt's pointer starts at (150, 80), above both boxes.
    EXPECT_EQ(prompt.pointer.drawn_x, 150);
    EXPECT_EQ(prompt.pointer.drawn_y, 80);
    EXPECT_EQ(prompt.state.pointer_x, 150);
    EXPECT_EQ(prompt.state.pointer_y, 80);
    for (int y = 50; y < 132; ++y)
        for (int x = 90; x < 224; ++x) {
            bool pointer = x >= prompt.pointer.drawn_x && x < prompt.pointer.drawn_x + 12 &&
                           y >= prompt.pointer.drawn_y && y < prompt.pointer.drawn_y + 11;
            bool bar = x >= 152 && x <= 167;  // the bar under the panel has gone on shrinking
            if (!pointer && !bar) {
                ASSERT_EQ(prompt.screen[320 * y + x], expected[320 * y + x]) << x << "," << y;
            }
        }
    EXPECT_EQ(retried.state.lives, 2);
    EXPECT_LE(retried.state.bar_rows_gone, 1);
}

// Reaching level 5 shows its password's notice over the level: the word in
// the password font, centred on x 160 at y 100; any key takes it away and
// leaves the level screen as it was.
TEST(WholeGame, PasswordNoticeShowsTheWordAndGoesWithAKey) {
    GameDir dir;
    std::string script = "500 key f1\n";
    for (int i = 0; i < 5; ++i) script += std::to_string(2000 + 1500 * i) + " key ctrl+a\n";
    script += "11000 key x\n";
    Shot notice, after;
    run_game_headless(dir, script, [&] {
        shot_at(10500, notice);
        shot_at(11500, after);
    });
    ASSERT_TRUE(notice.taken && after.taken);
    EXPECT_EQ(notice.state.level_index, 5);
    EXPECT_EQ(notice.state.clock_running, 0);
    std::string word = PasswordTable[0];
    int n = static_cast<int>(word.size());
    EXPECT_EQ(sr::password_text(notice.screen.data(), 108 + 4 * (13 - n), 100, n), word);
    static const sr::Strip panel = sr::password_panel();
    for (int y = 50; y < 132; ++y)
        for (int x = 90; x < 224; x += 2) {
            const uint8_t* unit = panel.row(0, y - 50) + (x - 90);
            bool word_area = y >= 100 && y <= 106 && x >= 108 + 4 * (13 - n) && x < 108 + 4 * (13 - n) + 8 * n;
            if ((unit[0] != 0 || unit[1] != 0) && !word_area) {
                ASSERT_EQ(notice.screen[static_cast<size_t>(320 * y + x)], unit[0]) << x << "," << y;
            }
        }
    EXPECT_EQ(after.state.clock_running, 1);
    EXPECT_EQ(level_screen_problem(after, dir), "");
}

// The configuration byte 1 halves the mouse's x on the board; any other
// byte, or no file, leaves it.  A click at driver x 120 plays column 6, or
// column 2 (x 60) when halved.
TEST(WholeGame, ConfigurationByteOneHalvesTheMouseX) {
    struct Case {
        int byte;  // -1: no file
        int column;
    };
    for (Case c : {Case{-1, 6}, Case{1, 2}, Case{2, 6}, Case{0, 6}}) {
        GameDir dir;
        if (c.byte >= 0) dir.write("pelorix.cfg", {static_cast<uint8_t>(c.byte)});
        set_target(dir, 0, {{0, 5}});
        Shot s;
        run_game_headless(dir, "500 key f1\n2000 click 120 88\n", [&] { shot_at(2500, s); });
        ASSERT_TRUE(s.taken);
        for (int col = 0; col < 7; ++col) EXPECT_EQ(s.board[col + 7 * 4], col == c.column ? 1 : 0) << c.byte << " " << col;
        EXPECT_EQ(level_screen_problem(s, dir), "") << c.byte;
    }
}

// ---- The retry prompt ----------------------------------------------------------------

// Only the left button, alone, over a box answers; the boxes are x 111..146
// (yes) and 170..206 (no), y 99..112, both bounds included.
TEST(WholeGame, RetryPromptAnswersOnlyInsideItsBoxes) {
    enum Answer { NONE, YES, NO };
    struct Case {
        int x, y;
        const char* buttons;
        Answer answer;
    };
    const Case cases[] = {
        {111, 99, "left", YES},   {146, 112, "left", YES},  {170, 99, "left", NO},    {206, 112, "left", NO},
        {110, 105, "left", NONE}, {147, 105, "left", NONE}, {169, 105, "left", NONE}, {207, 105, "left", NONE},
        {120, 98, "left", NONE},  {120, 113, "left", NONE}, {180, 98, "left", NONE},  {180, 113, "left", NONE},
        {120, 105, "right", NONE}, {180, 105, "both", NONE},
    };
    static const sr::Strip panel = sr::retry_panel(), level_font = sr::level_digits();
    static const std::vector<uint8_t> high = sr::picture("high.raw", true);
    for (const Case& c : cases) {
        GameDir dir;
        std::string press = std::string(c.buttons) == "both" ? "29500 press left\n29500 press right\n"
                                                             : "29500 press " + std::string(c.buttons) + "\n";
        std::string script = "500 key f1\n29000 mouse " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n" +
                             press + "29800 release left\n29800 release right\n";
        Shot s;
        run_game_headless(dir, script, [&] { shot_at(31000, s); });
        ASSERT_TRUE(s.taken);
        const uint8_t* scr = s.screen.data();
        bool prompt = true;
        for (int y = 50; y < 132 && prompt; ++y)
            for (int x = 90; x < 224; ++x) {
                const uint8_t* unit = panel.row(0, y - 50) + (x - 90) / 2 * 2;
                bool pointer = x >= s.pointer.drawn_x && x < s.pointer.drawn_x + 12 && y >= s.pointer.drawn_y &&
                               y < s.pointer.drawn_y + 11;
                if ((unit[0] != 0 || unit[1] != 0) && !pointer && scr[320 * y + x] != panel.row(0, y - 50)[x - 90]) {
                    prompt = false;
                    break;
                }
            }
        bool table = sr::same_area(scr, high.data(), 0, 0, 319, 90);
        bool replayed = sr::digits(scr, level_font, 192, 186, 2, 16) == "02" && s.state.clock_running == 1;
        std::string where = std::to_string(c.x) + "," + std::to_string(c.y) + " " + c.buttons;
        EXPECT_EQ(prompt, c.answer == NONE) << where;
        EXPECT_EQ(replayed, c.answer == YES) << where;
        EXPECT_EQ(table, c.answer == NO) << where;
    }
}

// The prompt's pointer stays within x 103..212, y 66..114 and is clipped at
// x 214, y 116; leaving the prompt, the board's limits come back.
TEST(WholeGame, RetryPointerStaysInThePromptsRanges) {
    struct Case {
        int mouse_x, mouse_y;
        int16_t x, y, width, height;
    };
    const Case cases[] = {{0, 0, 103, 66, 12, 11}, {319, 199, 212, 114, 2, 2}, {202, 104, 202, 104, 12, 11},
                          {203, 105, 203, 105, 11, 11}};
    static const sr::Strip pointer{sr::data_file("maus.bob"), 12, 12, 11};
    for (const Case& c : cases) {
        GameDir dir;
        Shot s, back;
        std::string script = "500 key f1\n29000 mouse " + std::to_string(c.mouse_x) + " " + std::to_string(c.mouse_y) +
                             "\n31000 click 120 105\n32000 mouse 319 199\n";
        run_game_headless(dir, script, [&] {
            shot_at(30000, s);
            shot_at(33000, back);
        });
        ASSERT_TRUE(s.taken && back.taken);
        std::string label = std::to_string(c.mouse_x) + "," + std::to_string(c.mouse_y);
        EXPECT_EQ(s.pointer.drawn_x, c.x) << label;
        EXPECT_EQ(s.pointer.drawn_y, c.y) << label;
        EXPECT_EQ(s.pointer.drawn_width, c.width) << label;
        EXPECT_EQ(s.pointer.drawn_height, c.height) << label;
        for (int i = 0; i < c.height; ++i)
            for (int j = 0; j < c.width; ++j) {
                uint8_t want = pointer.row(0, i)[j];
                if (want != 0) {
                    EXPECT_EQ(s.screen[320 * (c.y + i) + c.x + j], want) << label << " " << j << "," << i;
                }
            }
        // Back on the board: the pointer in the bottom-right corner, clipped
        // to 2 x 2 at x 128, y 176.
        EXPECT_EQ(level_screen_problem(back, dir), "") << label;
        EXPECT_EQ(back.pointer.drawn_x, 126);
        EXPECT_EQ(back.pointer.drawn_y, 174);
        EXPECT_EQ(back.pointer.drawn_width, 2);
        EXPECT_EQ(back.pointer.drawn_height, 2);
    }
}

// The arrows steer at one speed in all four directions: held for the same
// time, right then left (down then up) bring the pointer back where it was.
TEST(WholeGame, ArrowsSteerAlikeInAllFourDirections) {
    struct Case {
        const char *there, *back;
        int dx, dy;
    };
    for (Case c : {Case{"right", "left", 1, 0}, Case{"down", "up", 0, 1}}) {
        GameDir dir;
        Shot start, away, home;
        std::string script = std::string("500 key f1\n") + "2000 down " + c.there + "\n2600 up " + c.there +
                             "\n3000 down " + c.back + "\n3600 up " + c.back + "\n";
        run_game_headless(dir, script, [&] {
            shot_at(1900, start);
            shot_at(2900, away);
            shot_at(3900, home);
        });
        ASSERT_TRUE(start.taken && away.taken && home.taken);
        int moved = (away.state.pointer_x - start.state.pointer_x) * c.dx + (away.state.pointer_y - start.state.pointer_y) * c.dy;
        EXPECT_GE(moved, 10) << c.there;
        EXPECT_LE(moved, 60) << c.there;
        EXPECT_EQ(away.state.pointer_x * c.dy, start.state.pointer_x * c.dy) << c.there;  // straight
        EXPECT_EQ(away.state.pointer_y * c.dx, start.state.pointer_y * c.dx) << c.there;
        EXPECT_LE(std::abs(home.state.pointer_x - start.state.pointer_x), 1) << c.back;
        EXPECT_LE(std::abs(home.state.pointer_y - start.state.pointer_y), 1) << c.back;
        EXPECT_EQ(level_screen_problem(home, dir), "") << c.back;
    }
}

// ---- The bonus and Ctrl+A ---------------------------------------------------------------

// A solved level adds ticks_left / 36 (rounding down) to the score; Ctrl+A
// sets the score to that level's bonus alone.  Read from the score digits.
TEST(WholeGame, BonusIsTheTicksLeftOverThirtySix) {
    struct Case {
        const char* how;  // "click" solves by a move, "ctrl+a" by the key
        int16_t ticks_left;
        int32_t score_before;
        const char* shown;
    };
    const Case cases[] = {
        {"click", 35, 0, "0000"}, {"click", 36, 0, "0001"}, {"click", 71, 5, "0006"},
        {"click", 72, 5, "0007"}, {"ctrl+a", 360, 500, "0010"}, {"ctrl+a", 35, 500, "0000"},
    };
    static const sr::Strip score_font = sr::score_digits();
    for (const Case& c : cases) {
        GameDir dir;
        set_target(dir, 0, {{3 + 7 * 4, 1}});  // one move on (3, 4) solves level 0
        std::string act = std::string(c.how) == "click" ? "3000 click " + cell_xy(3, 4) + "\n" : "3000 key ctrl+a\n";
        Shot during, next;
        run_game_headless(dir, "500 key f1\n" + act, [&] {
            headless_at(2900, [&] {
                game.clock_running = 0;  // the clock holds ticks_left where the case puts it
                game.ticks_left = c.ticks_left;
                game.score = c.score_before;
            });
            shot_at(3500, during);  // the second after the level: the new score drawn
            shot_at(6000, next);
        });
        ASSERT_TRUE(during.taken && next.taken);
        std::string label = std::string(c.how) + " " + std::to_string(c.ticks_left);
        EXPECT_EQ(sr::digits(during.screen.data(), score_font, 144, 116, 4, 8), c.shown) << label;
        // For a second the solved level stays on the screen with its number.
        static const sr::Strip level_font = sr::level_digits();
        EXPECT_EQ(sr::digits(during.screen.data(), level_font, 240, 186, 2, 16), "00") << label;
        EXPECT_EQ(sr::digits(next.screen.data(), score_font, 144, 116, 4, 8), c.shown) << label;
        EXPECT_EQ(next.state.level_index, 1) << label;
        EXPECT_EQ(level_screen_problem(next, dir), "") << label;
    }
}

// ---- Keys of a level -----------------------------------------------------------------------

// 'b' and Ctrl+F5 (scan code 98) leave for the shell; 'B' does not.
TEST(WholeGame, OnlyLowerCaseBAndItsScanCodeOpenTheShell) {
    struct Case {
        const char* key;
        bool shell;
    };
    for (Case c : {Case{"b", true}, Case{"B", false}, Case{"ctrl+f5", true}}) {
        GameDir dir;
        int shells = 0;
        Shot after;
        run_game_headless(dir, std::string("500 key f1\n3000 key ") + c.key + "\n", [&] {
            headless_shell_session([&] { ++shells; });
            shot_at(3500, after);
        });
        EXPECT_EQ(shells, c.shell ? 1 : 0) << c.key;
        ASSERT_TRUE(after.taken);
        EXPECT_EQ(level_screen_problem(after, dir), "") << c.key;
    }
}

// A character key clears key_extended: 'M' (77, the right arrow's scan code)
// typed after an arrow does not steer.
TEST(WholeGame, ACharacterKeyAfterAnArrowDoesNotSteer) {
    GameDir dir;
    Shot after_arrow, after_m;
    std::string script = "500 key f1\n2000 key right\n2500 down M\n4500 up M\n";
    run_game_headless(dir, script, [&] {
        shot_at(2400, after_arrow);
        shot_at(4600, after_m);
    });
    ASSERT_TRUE(after_arrow.taken && after_m.taken);
    EXPECT_GT(after_arrow.state.pointer_x, 64);  // the arrow steered
    EXPECT_EQ(after_m.state.pointer_x, after_arrow.state.pointer_x);
    EXPECT_EQ(after_m.state.pointer_y, after_arrow.state.pointer_y);
    EXPECT_EQ(level_screen_problem(after_m, dir), "");
}

// The tick routine calls the one it replaced, tick for tick, and is taken
// out again whole.
TEST(WholeGame, TickRoutineChainsThePreviousOne) {
    GameDir dir;
    test_support::start_headless(dir, "60000 quit\n");
    static int chained;
    chained = 0;
    i_set_tick_vector([] { ++chained; });
    install_tick_handler();
    uint64_t ticks = i_tick_count();
    i_delay_ms(1000);
    EXPECT_EQ(chained, static_cast<int>(i_tick_count() - ticks));
    EXPECT_GE(chained, 18);
    remove_tick_handler();
    int before = chained;
    i_delay_ms(1000);
    EXPECT_EQ(chained - before, static_cast<int>(i_tick_count() - ticks) - before);
    i_shutdown();
}

// ---- Name and password entry ------------------------------------------------------------------

// The name entry echoes in the window at x 70 + 8n, y 148; Backspace draws the
// blank over the last character and stores a blank; erasing everything and
// Enter stores "no name given".  The window's background comes back.
TEST(WholeGame, NameEntryEchoesAndBackspaceErases) {
    struct Case {
        std::vector<const char*> keys;  // before the echo is read
        const char* echo;               // the first characters of the echo line
        const char* stored;             // 20 characters
    };
    const Case cases[] = {
        {{"a", "b", "backspace"}, "a ", "a                   "},
        {{"a", "b", "backspace", "c"}, "ac", "ac                  "},
        {{"x", "y", "z", "backspace", "backspace", "backspace"}, "   ", "no name given       "},
        {{"backspace", "q"}, "q", "q                   "},
        // Blanks, digits and a..z are taken, upper case as lower case;
        // punctuation and an extended key (Alt+D: 0, then 32) are dropped.
        {{"z", "A", "9", ".", "space", "alt+d", "0", "b"}, "za9 0b", "za9 0b              "},
        // A 21st character is neither drawn nor stored.
        {{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u"},
         "abcdefghijklmnopqrst", "abcdefghijklmnopqrst"},
    };
    static const sr::Strip font = sr::high_score_font();
    static const std::vector<uint8_t> high = sr::picture("high.raw", true);
    for (const Case& c : cases) {
        GameDir dir;
        // The level runs out at once with no life left and 50 points: a new
        // entry in place 1 of an empty table.
        std::string script = "500 key f1\n";
        uint64_t t = 4000;
        for (const char* k : c.keys) script += std::to_string(t += 100) + " key " + k + "\n";
        script += std::to_string(t + 500) + " key enter\n" + std::to_string(t + 1000) + " key space\n";
        Shot typing, named;
        run_game_headless(dir, script, [&] {
            headless_at(2000, [] {
                game.lives = 0;
                game.score = 50;
                game.ticks_left = 1;
            });
            shot_at(t + 300, typing);
            shot_at(t + 800, named);
        });
        ASSERT_TRUE(typing.taken && named.taken);
        size_t n = std::strlen(c.echo);
        EXPECT_EQ(sr::text(typing.screen.data(), font, 70, 148, static_cast<int>(n)), c.echo);
        // The window is up around the echo; nothing is drawn past the name.
        static const sr::Strip window = sr::high_score_window();
        for (int y = 120; y < 170; ++y)
            for (int x = 60; x < 240; ++x) {
                bool echo = y >= 148 && y <= 154 && x >= 70 && x < 70 + 8 * static_cast<int>(n);
                if (!echo) {
                    ASSERT_EQ(typing.screen[static_cast<size_t>(320 * y + x)], window.row(0, y - 120)[x - 60]) << x << "," << y;
                }
            }
        std::string stored = c.stored;
        EXPECT_EQ(sr::high_score_name(named.screen.data(), 0), stored);
        EXPECT_EQ(sr::high_score_digits(named.screen.data(), 0), "0050");
        EXPECT_TRUE(sr::same_area(named.screen.data(), high.data(), 60, 120, 239, 169)) << "window not taken away";
        std::vector<uint8_t> file = dir.read("data/high.lst");
        ASSERT_EQ(file.size(), 225u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()), 20), stored);
    }
}

// The password echo at x 112 + 8n, y 120 (seven rows); Backspace draws the
// blank over the erased character.
TEST(WholeGame, PasswordEntryEchoesAndBackspaceErases) {
    GameDir dir;
    // Every glyph's bottom row coloured: the prompt and the echo draw only
    // the seven rows above it.
    sr::Strip font = sr::title_font();
    for (int x = 0; x < 296; ++x) font.bytes[static_cast<size_t>(296 * 7 + x)] = 9;
    dir.write("data/title.fnt", font.bytes);
    Shot prompt, erased, retyped;
    // Upper case is taken as lower case; digits and punctuation are dropped.
    std::string script = "500 key f2\n1000 key a\n1020 key A\n1040 key 1\n1060 key .\n1100 key b\n1200 key c\n"
                         "1300 key backspace\n1500 key d\n1700 key enter\n";
    run_game_headless(dir, script, [&] {
        shot_at(900, prompt);
        shot_at(1400, erased);
        shot_at(1600, retyped);
    });
    ASSERT_TRUE(prompt.taken && erased.taken && retyped.taken);
    EXPECT_EQ(sr::text(prompt.screen.data(), font, 88, 100, 19, 7), "enter your password");
    // The credits are gone: the text area holds the prompt alone.
    EXPECT_TRUE(sr::area_is(prompt.screen.data(), 0, 32, 87, 287, 99));
    EXPECT_TRUE(sr::area_is(prompt.screen.data(), 0, 32, 107, 287, 198));
    std::vector<uint8_t> title = sr::data_file("title.raw");
    EXPECT_EQ(prompt.rgb, sr::as_seen(prompt.screen.data(), title.data()));  // in the title's colours
    EXPECT_EQ(sr::text(erased.screen.data(), font, 112, 120, 4, 7), "aab ");
    EXPECT_EQ(sr::text(retyped.screen.data(), font, 112, 120, 4, 7), "aabd");
    EXPECT_TRUE(sr::area_is(retyped.screen.data(), 0, 32, 127, 287, 198));
}

// ---- Title, fade and palettes -----------------------------------------------------------------

// The credits type line after line; when they have scrolled away they start
// again from the first line in a cleared text area.  Here the title picture
// fills the text area and every glyph's bottom row is coloured, so that the
// scroll leaves that row repeated behind the text: only a clear removes them.
TEST(WholeGame, CreditsStartAgainInAClearedArea) {
    GameDir dir;
    std::vector<uint8_t> picture = dir.read("data/title.raw");
    for (int y = 86; y <= 199; ++y)
        for (int x = 31; x <= 288; ++x) {
            bool inside = y >= 87 && y <= 198 && x >= 32 && x <= 287;
            picture[static_cast<size_t>(768 + 320 * y + x)] = inside ? 7 : 5;  // a frame of 5 around it
        }
    dir.write("data/title.raw", picture);
    sr::Strip font = sr::title_font();
    for (int x = 0; x < 296; ++x) font.bytes[static_cast<size_t>(296 * 7 + x)] = 9;
    dir.write("data/title.fnt", font.bytes);

    std::vector<uint64_t> fresh;  // times the first line stood alone in a cleared area
    std::vector<std::string> seen;
    uint64_t t = 0;
    run_game_headless(dir, "12000 key escape\n", [&] {
        for (uint64_t ms = 20; ms < 11000; ms += 20)
            headless_at(ms, [&, ms] {
                const uint8_t* scr = VideoMemory;
                if (ms % 40 == 0)
                    for (const std::string& line : sr::text_lines(scr, font))
                        if (std::find(seen.begin(), seen.end(), line) == seen.end()) seen.push_back(line);
                for (int y = 181; y <= 191; ++y)
                    if (sr::text(scr, font, 80, y, 18) == "  original version" && sr::area_is(scr, 0, 32, 87, 287, y - 1) &&
                        sr::area_is(scr, 0, 32, 87, 79, 198) && sr::area_is(scr, 5, 31, 86, 288, 86) &&
                        sr::area_is(scr, 5, 31, 199, 288, 199) && sr::area_is(scr, 5, 31, 86, 31, 199) &&
                        sr::area_is(scr, 5, 288, 86, 288, 199)) {
                        fresh.push_back(ms);
                        break;
                    }
                t = ms;
            });
    });
    ASSERT_GT(t, 10000u);
    const std::vector<std::string> credits = {"original version", "morvendaluxis", "converted from amiga",
                                              "1992 by brimquell", "graphics converted by", "tolvenmarsk",
                                              "f1 to play pelorix", "f2 for password mode", "f3 show highscore"};
    for (const std::string& l : credits) EXPECT_NE(std::find(seen.begin(), seen.end(), l), seen.end()) << l;
    ASSERT_FALSE(fresh.empty());
    EXPECT_LT(fresh.front(), 1000u);
    EXPECT_GT(fresh.back() - fresh.front(), 3000u) << "the credits never started again in a cleared area";
}

// Counts the fade's steps seen in `shots`: row p of each of the twenty
// ten-row bands goes black, p = 0 to 9, all bands alike.
int fade_steps_seen(const std::vector<Shot>& shots) {
    int last = -1, steps = 0;
    for (const Shot& s : shots) {
        if (!s.taken) continue;
        int cleared = 0;
        while (cleared < 10) {
            bool all = true;
            for (int band = 0; band < 20 && all; ++band)
                all = sr::area_is(s.screen.data(), 0, 0, 10 * band + cleared, 319, 10 * band + cleared);
            if (!all) break;
            ++cleared;
        }
        // Rows below the cleared ones still show the picture in some band.
        bool rest_shown = false;
        for (int band = 0; band < 20 && cleared < 10; ++band)
            rest_shown = rest_shown || !sr::area_is(s.screen.data(), 0, 0, 10 * band + cleared, 319, 10 * band + 9);
        if (cleared > 0 && (cleared == 10 || rest_shown) && cleared > last) {
            last = cleared;
            ++steps;
        }
    }
    return steps;
}

// A solved level and the title both close with the blinds fade.
TEST(WholeGame, BlindsFadeClosesTheTitleAndASolvedLevel) {
    GameDir dir;
    std::vector<Shot> title(80), level(80);
    run_game_headless(dir, "500 key f1\n2000 key ctrl+a\n", [&] {
        for (size_t i = 0; i < title.size(); ++i) shot_at(500 + 5 * i, title[i]);
        for (size_t i = 0; i < level.size(); ++i) shot_at(2950 + 5 * i, level[i]);
    });
    EXPECT_GE(fade_steps_seen(title), 5);
    EXPECT_GE(fade_steps_seen(level), 5);
}

// The high-score table shows in its own palette and puts the one before
// back: switched on again, the game's picture shows in the game's colours.
TEST(WholeGame, HighScoreTablePutsThePaletteBack) {
    GameDir dir;
    std::vector<uint8_t> high_file = dir.own_high_score_palette();
    test_support::start_headless(dir, "1000 key x\n60000 quit\n");
    std::vector<uint8_t> palette = sr::data_file("palette.col");
    set_graphics_mode();
    std::memcpy(CurrentPalette, palette.data(), PALETTE_BYTES);
    load_palette();
    std::vector<uint8_t> during;
    headless_at(500, [&] { during = sr::monitor(); });
    game.score = 0;
    int files = test_support::open_descriptors();
    run_high_score_screen();
    EXPECT_EQ(test_support::open_descriptors(), files);  // every file it opened is closed
    ASSERT_FALSE(during.empty());
    EXPECT_EQ(during, sr::as_seen(VideoMemory, high_file.data()));  // the table in its colours
    EXPECT_EQ(sr::monitor(), std::vector<uint8_t>(SCREEN_BYTES * 3, 0));  // switched off
    EXPECT_EQ(std::memcmp(CurrentPalette, palette.data(), PALETTE_BYTES), 0);
    screen_on();
    EXPECT_EQ(sr::monitor(), sr::as_seen(VideoMemory, palette.data()));
    i_shutdown();
}

}  // namespace
