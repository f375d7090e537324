// The stored solutions of the level set, clicked with the mouse in whole-game
// headless runs: each level is solved at its last click and the next begins.
#include <gtest/gtest.h>

#include <optional>

#include "content/levels/level_set.h"
#include "game/game_state.h"
#include "platform/headless.h"
#include "puzzle/passwords.h"
#include "test_support.h"

namespace {

using test_support::GameDir;

std::vector<levels::Level> level_set() {
    std::string text;
    std::vector<levels::Level> set;
    std::vector<std::string> errors;
    if (!levels::read_text_file(std::string(PELORIX_SOURCE_DIR) + "/content/levels/levels.txt", text) ||
        !levels::parse_level_set(text, set, errors))
        ADD_FAILURE() << "cannot read the level set";
    return set;
}

// Clicks a level's stored solution from `t` on, 250 ms a move; returns the
// time after the last click.
uint64_t click_solution(const levels::Level& level, uint64_t t, std::string& script) {
    for (uint8_t cell : level.solution) {
        int c = cell % 7, r = cell / 7;
        script += std::to_string(t) + " click " + std::to_string(24 + 16 * c) + " " + std::to_string(24 + 16 * r) + "\n";
        t += 250;
    }
    return t;
}

struct LevelSeen {
    int16_t level;
    int32_t score;
};

TEST(LevelPlay, FirstLevelsSolvedByClickingTheirSolutions) {
    std::vector<levels::Level> set = level_set();
    ASSERT_EQ(set.size(), 100u);
    GameDir dir;
    std::string script = "500 key f1\n";
    uint64_t t = 2000;
    std::vector<std::pair<uint64_t, int>> checks;
    for (int i = 0; i < 4; ++i) {
        t = click_solution(set[static_cast<size_t>(i)], t, script);
        t += 2500;  // the bonus pause, the fade and the next level start
        checks.push_back({t - 200, i + 1});
    }
    script += std::to_string(t) + " key escape\n" + std::to_string(t + 1000) + " key escape\n";
    std::vector<std::optional<LevelSeen>> seen(checks.size());
    int code = test_support::run_game_headless(dir, script, [&] {
        for (size_t k = 0; k < checks.size(); ++k)
            headless_at(checks[k].first, [&seen, k] { seen[k] = LevelSeen{game.level_index, game.score}; });
    });
    EXPECT_TRUE(test_support::quit_from_the_title(code));
    int32_t last_score = 0;
    for (size_t k = 0; k < checks.size(); ++k) {
        ASSERT_TRUE(seen[k]);
        EXPECT_EQ(seen[k]->level, checks[k].second);
        EXPECT_GT(seen[k]->score, last_score);  // every level paid a bonus
        last_score = seen[k]->score;
    }
}

// The last levels need emptying moves: reached by password, solved by mouse.
TEST(LevelPlay, HardLevelSolvedByClickingItsSolution) {
    std::vector<levels::Level> set = level_set();
    ASSERT_EQ(set.size(), 100u);
    GameDir dir;
    std::string script = "500 key f2\n";
    uint64_t t = 1500;
    for (const char* p = PasswordTable[18]; *p; ++p, t += 60) script += std::to_string(t) + " key " + *p + "\n";
    script += std::to_string(t) + " key enter\n";
    t = click_solution(set[95], t + 3000, script) + 2500;
    script += std::to_string(t) + " key escape\n" + std::to_string(t + 1000) + " key escape\n";
    std::optional<LevelSeen> seen;
    int code = test_support::run_game_headless(
        dir, script, [&] { headless_at(t - 200, [&] { seen = LevelSeen{game.level_index, game.score}; }); });
    EXPECT_TRUE(test_support::quit_from_the_title(code));
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->level, 96);
    EXPECT_GT(seen->score, 0);
}

}  // namespace
