// Input that crosses from one screen to the next, played as whole games on
// the headless platform: the second byte of an extended key, keys and clicks
// left over from before a level or a screen, keys held down while a screen
// empties the keyboard, the keyboard at the retry prompt, capital letters in
// the two text entries, and a window that loses its focus during a level.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "display/assets.h"
#include "display/vga.h"
#include "game/game_state.h"
#include "platform/headless.h"
#include "platform/keymap.h"
#include "platform/machine.h"
#include "platform/sdl_keys.h"
#include "puzzle/board.h"
#include "puzzle/passwords.h"
#include "test_support.h"

namespace {

using test_support::GameDir;
using test_support::run_game_headless;

struct Probe {
    std::optional<GameState> state;
    std::vector<uint8_t> screen;
    uint8_t board[BOARD_CELLS] = {};
    int cell(int c, int r) const { return board[c + 7 * r]; }
};

// Records the game record, the board and the screen at a moment of the run;
// a probe left empty means the program had ended before that moment.
void probe_at(uint64_t ms, Probe& probe) {
    headless_at(ms, [&probe] {
        probe.state = game;
        probe.screen.assign(VideoMemory, VideoMemory + SCREEN_BYTES);
        for (int i = 0; i < BOARD_CELLS; ++i) probe.board[i] = BoardState[i].value;
    });
}

// Whether the screen shows the 134-pixel-wide panel of data file `file` at
// (90, 50): every unit the panel draws is on the screen.
bool panel_shown(const GameDir& dir, const std::vector<uint8_t>& screen, const char* file, int rows) {
    std::vector<uint8_t> image = dir.read(std::string("data/") + file);
    if (screen.size() != SCREEN_BYTES || image.size() < static_cast<size_t>(134 * rows)) return false;
    for (int i = 0; i < rows; ++i)
        for (int x = 0; x < 134; x += 2) {
            const uint8_t* unit = image.data() + 134 * i + x;
            if (unit[0] == 0 && unit[1] == 0) continue;
            const uint8_t* shown = screen.data() + 320 * (50 + i) + 90 + x;
            if (shown[0] != unit[0] || shown[1] != unit[1]) return false;
        }
    return true;
}

// Whether the top of the screen shows the full-screen picture `file` (a
// palette and 64000 pixels), where no text or table is drawn.
bool picture_shown(const GameDir& dir, const std::vector<uint8_t>& screen, const char* file) {
    std::vector<uint8_t> picture = dir.read(std::string("data/") + file);
    if (screen.size() != SCREEN_BYTES || picture.size() < 768 + 320 * 80) return false;
    return std::memcmp(screen.data(), picture.data() + 768, 320 * 80) == 0;
}

// The headless platform with the port's focus option as given.
void start_headless(const GameDir& dir, const std::string& script, bool pause_on_focus_loss) {
    PlatformOptions options;
    options.headless = true;
    options.script_text = script;
    options.game_dir = dir.str();
    options.pause_on_focus_loss = pause_on_focus_loss;
    std::string error;
    int code = 0;
    if (!i_init(options, error, code)) throw std::runtime_error(error);
    reset_all_globals();
}

// Script lines that solve the current level with Ctrl+A `count` times,
// one every 1.5 s from `t`; returns the time after the last.
uint64_t skip_levels(std::string& script, uint64_t t, int count) {
    for (int i = 0; i < count; ++i, t += 1500) script += std::to_string(t) + " key ctrl+a\n";
    return t;
}

// Level 5's notice closed with an extended key: its second byte is no key
// for the tick routine (Alt+D no space, Alt+] no Escape, Alt+Escape no
// Ctrl+A), and the next level start drops it, so level 10's notice waits for
// a key of its own.
TEST(SeamsInput, ExtendedKeyClosingANoticeActsNoFurther) {
    const char* keys[] = {"alt+d", "alt+]", "alt+escape"};
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        GameDir dir;
        Probe notice, after, next_notice;
        std::string script = "500 key f1\n";
        uint64_t t = skip_levels(script, 2000, 5);  // level 5's notice is up by t + 1000
        script += std::to_string(t + 1500) + " key " + key + "\n";
        uint64_t u = skip_levels(script, t + 3000, 5);  // on to level 10
        script += std::to_string(u + 2000) + " key x\n";
        script += std::to_string(u + 3000) + " key escape\n" + std::to_string(u + 4000) + " key escape\n";
        int code = run_game_headless(dir, script, [&] {
            probe_at(t + 1200, notice);
            probe_at(t + 2500, after);
            probe_at(u + 1500, next_notice);
        });
        EXPECT_EQ(code, 0);
        ASSERT_TRUE(notice.state && after.state && next_notice.state);
        EXPECT_EQ(notice.state->level_index, 5);
        EXPECT_TRUE(panel_shown(dir, notice.screen, "password.bob", 50));
        EXPECT_EQ(after.state->level_index, 5);
        EXPECT_EQ(after.state->clock_running, 1);
        EXPECT_FALSE(panel_shown(dir, after.screen, "pause.bob", 68));
        EXPECT_EQ(next_notice.state->level_index, 10);
        EXPECT_EQ(next_notice.state->clock_running, 0);
        EXPECT_TRUE(panel_shown(dir, next_notice.screen, "password.bob", 50));
    }
}

// Keys typed while no level runs (the second after a solve, the retry
// prompt) do not close the next password notice: it waits for a key typed
// while it is shown.
TEST(SeamsInput, KeysTypedBeforeALevelDoNotCloseItsNotice) {
    GameDir dir;
    Probe notice;
    std::string script = "500 key f1\n";
    uint64_t t = skip_levels(script, 2000, 4);
    script += std::to_string(t) + " key ctrl+a\n";        // level 4 solved ...
    script += std::to_string(t + 300) + " key x\n";       // ... and keys typed in its last second
    script += std::to_string(t + 400) + " key enter\n";
    script += std::to_string(t + 4000) + " key y\n";      // closes the notice
    script += std::to_string(t + 6000) + " key escape\n" + std::to_string(t + 7000) + " key escape\n";
    int code = run_game_headless(dir, script, [&] { probe_at(t + 3000, notice); });
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(notice.state);
    EXPECT_EQ(notice.state->level_index, 5);
    EXPECT_EQ(notice.state->clock_running, 0);
    EXPECT_TRUE(panel_shown(dir, notice.screen, "password.bob", 50));
}

// Level 0 has 30 s: it times out about 26.5 s into the run.  The retry
// prompt's boxes: yes at x 111..146, no at x 170..206, y 99..112; the pointer
// starts at (150, 80).

// The click that answers yes is still down when the level starts again: the
// fresh board stays fresh.  A new press afterwards plays as usual.
TEST(SeamsInput, TheClickThatAnswersYesMakesNoMove) {
    GameDir dir;
    Probe retried, played;
    std::string script = "500 key f1\n"
                         "30000 mouse 120 105\n30000 press left\n"  // yes, held for half a second
                         "30500 release left\n"
                         "31000 press left\n31100 release left\n";   // a new press: a move
    script += "33000 key escape\n34000 key escape\n";
    int code = run_game_headless(dir, script, [&] {
        probe_at(30400, retried);
        probe_at(31500, played);
    });
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(retried.state && played.state);
    EXPECT_EQ(retried.state->lives, 2);
    EXPECT_EQ(retried.state->clock_running, 1);
    for (int i = 0; i < BOARD_CELLS; ++i) EXPECT_EQ(retried.board[i], 0) << i;
    EXPECT_EQ(played.cell(3, 4), 1);  // the pointer starts over cell (3, 4)
}

// Keys typed at the retry prompt never reach the name entry of the table
// that follows "no"; capital letters in the name are taken as small ones.
TEST(SeamsInput, NameEntryTakesOnlyItsOwnKeysAndFoldsCapitals) {
    struct Case {
        const char* at_prompt;  // keys typed while the prompt is up
        const char* name;       // keys typed in the name entry
        const char* saved;      // the name field saved
    };
    const Case cases[] = {
        {"y enter escape n", "bob", "bob                 "},
        {"", "New Comer", "new comer           "},
        {"", "ZZ top 9", "zz top 9            "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameDir dir;
        // Level 0 solved by Ctrl+A for a score; level 1 then times out.
        std::string script = "500 key f1\n3000 key ctrl+a\n";
        uint64_t t = 39000;
        for (const char* p = c.at_prompt; *p; ++p) {
            if (*p == ' ') continue;
            std::string name(1, *p);
            if (std::strncmp(p, "enter", 5) == 0) name = "enter", p += 4;
            if (std::strncmp(p, "escape", 6) == 0) name = "escape", p += 5;
            script += std::to_string(t) + " key " + name + "\n";
            t += 100;
        }
        script += "40000 click 180 105\n";  // no
        t = 41000;
        for (const char* p = c.name; *p; ++p, t += 100)
            script += std::to_string(t) + " key " + (*p == ' ' ? std::string("space") : std::string(1, *p)) + "\n";
        script += std::to_string(t) + " key enter\n";
        script += std::to_string(t + 1000) + " key f1\n" + std::to_string(t + 3000) + " key escape\n";
        Probe prompt;
        int code = run_game_headless(dir, script, [&] { probe_at(38900, prompt); });
        EXPECT_EQ(code, 0);
        ASSERT_TRUE(prompt.state);
        ASSERT_EQ(prompt.state->ticks_left, 0);  // the prompt is up when its keys come
        std::vector<uint8_t> file = dir.read("data/high.lst");
        ASSERT_EQ(file.size(), 225u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()), 21), std::string(c.saved, 21));
    }
}

// A held Escape ends the level, then auto-repeats: the title that follows
// empties the keyboard and ignores those repeats, and ends the program only
// on a new press.
TEST(SeamsInput, HeldEscapeLeavesTheLevelButNotTheProgram) {
    GameDir dir;
    Probe title;
    int code = run_game_headless(dir, "500 key f1\n2000 down escape\n4000 up escape\n6000 key escape\n",
                                 [&] { probe_at(5000, title); });
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(title.state);  // still running after two seconds of repeats
    EXPECT_EQ(title.state->clock_running, 0);
    EXPECT_TRUE(picture_shown(dir, title.screen, "title.raw"));
    EXPECT_GE(i_now_ns(), 6'000'000'000u);  // the new press ended it
}

// An Escape held at the retry prompt while "no" is clicked does not close the
// high-score table that opens: its repeats are ignored until a new press.
TEST(SeamsInput, HeldEscapeDoesNotCloseTheTable) {
    GameDir dir;
    Probe table, title;
    std::string script = "500 key f1\n29000 down escape\n30000 click 180 105\n32000 up escape\n"
                         "34000 key space\n36000 key escape\n";
    int code = run_game_headless(dir, script, [&] {
        probe_at(33000, table);
        probe_at(35000, title);
    });
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(table.state && title.state);
    EXPECT_TRUE(picture_shown(dir, table.screen, "high.raw"));
    EXPECT_TRUE(picture_shown(dir, title.screen, "title.raw"));
}

// At the retry prompt the arrow keys steer the pointer (four pixels for each
// key press, as in a level) and Enter clicks.
TEST(SeamsInput, ArrowsAndEnterAnswerTheRetryPrompt) {
    struct Case {
        std::vector<const char*> keys;
        int lives;           // after the answer
        bool level_running;  // yes: the level again; no: the table
    };
    const Case cases[] = {
        {{"left", "left", "down", "down", "down", "down", "down", "down", "enter"}, 2, true},
        {{"right", "right", "right", "right", "right", "right", "right", "down", "down", "down", "down", "down",
          "down", "enter"},
         3, false},
        {{"enter"}, 3, false},  // over neither box: the prompt stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.size());
        GameDir dir;
        std::string script = "500 key f1\n";
        uint64_t t = 28000;
        for (const char* key : c.keys) {
            script += std::to_string(t) + " key " + key + "\n";
            t += 200;
        }
        script += "33000 key escape\n33500 key space\n35000 key escape\n36000 key escape\n";
        Probe answered;
        int code = run_game_headless(dir, script, [&] { probe_at(32000, answered); });
        EXPECT_EQ(code, 0);
        ASSERT_TRUE(answered.state);
        EXPECT_EQ(answered.state->lives, c.lives);
        EXPECT_EQ(answered.state->clock_running, c.level_running ? 1 : 0);
        if (c.keys.size() == 1) {
            EXPECT_TRUE(panel_shown(dir, answered.screen, "over.bob", 30));  // the rows above the pointer
        } else if (!c.level_running) {
            EXPECT_TRUE(picture_shown(dir, answered.screen, "high.raw"));
        }
    }
}

// A password typed in capitals starts its level: the echo shows small
// letters, read from the title font.
TEST(SeamsInput, PasswordInCapitalsIsTakenInSmallLetters) {
    GameDir dir;
    const std::string word = PasswordTable[1];  // level 10
    std::string script = "500 key f2\n";
    uint64_t t = 1500;
    for (size_t i = 0; i < word.size(); ++i, t += 100)
        script += std::to_string(t) + " key " + static_cast<char>(i % 2 == 0 ? word[i] - 32 : word[i]) + "\n";
    script += std::to_string(t + 500) + " key enter\n";
    script += std::to_string(t + 5000) + " key escape\n" + std::to_string(t + 6000) + " key escape\n";
    Probe typed, playing;
    int code = run_game_headless(dir, script, [&] {
        probe_at(t + 200, typed);
        probe_at(t + 3000, playing);
    });
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(typed.state && playing.state);
    std::vector<uint8_t> font = dir.read("data/title.fnt");
    ASSERT_EQ(font.size(), 2368u);
    for (size_t i = 0; i < word.size(); ++i)
        for (int row = 0; row < 7; ++row)
            ASSERT_EQ(std::memcmp(typed.screen.data() + 320 * (120 + row) + 112 + 8 * i,
                                  font.data() + 296 * row + 8 * (word[i] - 'a'), 8),
                      0)
                << i << "," << row;
    EXPECT_EQ(playing.state->level_index, 10);
    EXPECT_EQ(playing.state->clock_running, 1);
}

// A window that loses its focus during a level pauses it as space does; the
// pause panel shows and space resumes.  A loss between two levels pauses the
// next one when its clock starts; a loss on the title or during the pause
// pauses nothing later; the port's option turns the whole thing off.
TEST(SeamsInput, LosingFocusPausesTheLevel) {
    struct Case {
        const char* events;  // between F1 at 500 and the end
        bool pause_on_focus_loss;
        bool paused_at_5000;
        bool paused_at_9000;
    };
    const Case cases[] = {
        {"3000 blur\n7000 key space\n", true, true, false},
        {"3000 blur\n7000 key space\n", false, false, true},  // the space pauses
        {"3000 key space\n4000 blur\n7000 key space\n", true, true, false},
        {"2000 key ctrl+a\n2300 blur\n7000 key space\n", true, true, false},  // between levels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.events);
        GameDir dir;
        std::string script = std::string("300 blur\n500 key f1\n") + c.events + "12000 key escape\n13000 key escape\n";
        start_headless(dir, script, c.pause_on_focus_loss);
        Probe early, at5, late, at9;
        probe_at(1900, early);
        probe_at(5000, at5);
        probe_at(6500, late);
        probe_at(9000, at9);
        int code = test_support::run_until_exit([] { run_game(); });
        EXPECT_EQ(code, 0);
        ASSERT_TRUE(early.state && at5.state && late.state && at9.state);
        EXPECT_EQ(early.state->clock_running, 1);  // the loss on the title paused nothing
        EXPECT_EQ(at5.state->clock_running, c.paused_at_5000 ? 0 : 1);
        EXPECT_EQ(panel_shown(dir, at5.screen, "pause.bob", 68), c.paused_at_5000);
        if (c.paused_at_5000) {
            EXPECT_EQ(late.state->ticks_left, at5.state->ticks_left);
        }
        EXPECT_EQ(at9.state->clock_running, c.paused_at_9000 ? 0 : 1);
    }
}

// The keyboard's own rules behind the runs above: the second byte of an
// extended key is the console read's alone (the tick routine's peek and flush
// leave it, emptying the keyboard for a fresh start drops it), and after a
// screen has asked to ignore held keys, auto-repeats are dropped until a key
// is pressed afresh.
TEST(SeamsInput, KeyboardKeepsTheConsoleReadsByteAndDropsHeldRepeats) {
    GameDir dir;
    test_support::start_headless(dir);
    machine::push_key_word(keymap::alt_key_word(']'));
    EXPECT_EQ(i_key_read(), 0);
    EXPECT_EQ(i_key_peek(), 0);
    i_key_flush();
    EXPECT_EQ(i_key_read(), 0x1B);
    machine::push_key_word(keymap::ALT_ESCAPE);
    EXPECT_EQ(i_key_read(), 0);
    i_key_discard();
    machine::push_key_word(keymap::char_word('q'));
    EXPECT_EQ(i_key_read(), 'q');

    i_key_ignore_held();
    machine::push_key_word(keymap::ESCAPE, true);  // held from before: dropped
    EXPECT_EQ(i_key_peek(), 0);
    machine::push_key_word(keymap::ENTER);         // a fresh press
    machine::push_key_word(keymap::ENTER, true);   // and its own repeat: both count
    EXPECT_EQ(i_key_read(), 13);
    EXPECT_EQ(i_key_read(), 13);
    i_shutdown();
}

// Script names of Alt keys give the words a keyboard BIOS gives.
TEST(SeamsInput, AltKeyNames) {
    const std::pair<const char*, uint16_t> cases[] = {
        {"alt+d", 0x2000}, {"alt+D", 0x2000}, {"alt+]", 0x1B00}, {"alt+[", 0x1A00},
        {"alt+1", 0x7800}, {"alt+=", 0x8300}, {"alt+escape", 0x0100},
    };
    for (const auto& [name, word] : cases) EXPECT_EQ(keymap::word_for_name(name), word) << name;
}

// The real window marks auto-repeated keys as repeats, the text of a
// repeated key included, so that a screen can ignore them.
TEST(SeamsInput, WindowKeysCarryTheirRepeat) {
    sdl_keys::KeyTranslator translator;
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    down.key.keysym.sym = SDLK_ESCAPE;
    sdl_keys::KeyOutput first = translator.feed(down);
    ASSERT_EQ(first.count, 1);
    EXPECT_FALSE(first.repeat);
    down.key.repeat = 1;
    sdl_keys::KeyOutput again = translator.feed(down);
    ASSERT_EQ(again.count, 1);
    EXPECT_EQ(again.words[0], keymap::ESCAPE);
    EXPECT_TRUE(again.repeat);

    SDL_Event letter{};
    letter.type = SDL_KEYDOWN;
    letter.key.keysym.scancode = SDL_SCANCODE_A;
    letter.key.keysym.sym = SDLK_a;
    letter.key.repeat = 1;
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "a");
    EXPECT_EQ(translator.feed(letter).count, 0);
    sdl_keys::KeyOutput typed = translator.feed(text);
    ASSERT_EQ(typed.count, 1);
    EXPECT_EQ(typed.words[0], keymap::char_word('a'));
    EXPECT_TRUE(typed.repeat);
    letter.key.repeat = 0;
    translator.feed(letter);
    EXPECT_FALSE(translator.feed(text).repeat);
}

}  // namespace
