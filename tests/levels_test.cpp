// The level tool's parts: the solver's own board rule against the game's, the
// inverse move, shortest solutions of small shapes, the linear test for
// fill-only targets, the level set checks, the level file layout and the
// simulated players.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>

#include "content/levels/game_replay.h"
#include "content/levels/level_set.h"
#include "content/levels/player.h"
#include "content/levels/solver.h"
#include "game/reset.h"
#include "platform/platform.h"
#include "puzzle/board.h"
#include "puzzle/move_rule.h"

namespace {

using levels::Board;

// The game's move rule on a board of our own: loads it into the game's
// board, clicks through the game's apply_move and reads the board back.  A
// fresh headless machine for each move: a run without a script ends after
// ten seconds of emulated time, and each emptying move waits 100 ms.
Board game_move(const Board& before, int cell) {
    reset_all_globals();
    PlatformOptions options;
    options.headless = true;
    std::string error;
    int code = 0;
    if (!i_init(options, error, code)) {
        ADD_FAILURE() << error;
        return {};
    }
    auto column = [](int c) { return static_cast<int16_t>(levels::column_of(c)); };
    auto row = [](int c) { return static_cast<int16_t>(levels::row_of(c)); };
    for (int c = 0; c < levels::CELLS; ++c) write_cell(column(c), row(c), before[static_cast<size_t>(c)]);
    ::apply_move(column(cell), row(cell));
    Board after{};
    for (int c = 0; c < levels::CELLS; ++c) after[static_cast<size_t>(c)] = read_cell(column(c), row(c));
    i_shutdown();
    return after;
}

Board random_board(std::mt19937& rng, int empty_in_ten) {
    Board b{};
    for (auto& v : b) v = static_cast<uint8_t>(static_cast<int>(rng() % 10) < empty_in_ten ? 0 : 1 + rng() % 5);
    return b;
}

TEST(GameRule, SolverMoveMatchesTheGame) {
    std::mt19937 rng(11);
    for (int i = 0; i < 400; ++i) {
        const Board before = random_board(rng, 4);
        const int cell = static_cast<int>(rng() % levels::CELLS);
        Board mine = before;
        levels::apply_move(mine, cell);
        ASSERT_EQ(mine, game_move(before, cell)) << "case " << i << ", cell " << levels::cell_name(cell);
    }
}

// Every preimage the solver lists turns into the board under the game's
// move, the true board before the move is among them, and (checked against
// every board that differs only around the clicked cell) none is missing.
TEST(GameRule, PreimagesAreExactlyTheBoardsTheGameMoveTurnsIntoTheResult) {
    std::mt19937 rng(5);
    for (int i = 0; i < 30; ++i) {
        const Board before = random_board(rng, 5);
        const int cell = static_cast<int>(rng() % levels::CELLS);
        const Board after = game_move(before, cell);
        const std::vector<Board> found = levels::move_preimages(after, cell);
        ASSERT_NE(std::find(found.begin(), found.end(), before), found.end()) << "case " << i;
        for (const Board& p : found) ASSERT_EQ(game_move(p, cell), after) << "case " << i;

        // All boards equal to `after` away from the clicked cell and its
        // neighbours, with any values there.
        std::vector<int> around{cell};
        const levels::Neighbours& n = levels::neighbours_of(cell);
        around.insert(around.end(), n.cell, n.cell + n.count);
        std::set<Board> expected;
        int combos = 1;
        for (size_t k = 0; k < around.size(); ++k) combos *= 6;
        for (int code = 0; code < combos; ++code) {
            Board p = after;
            int rest = code;
            for (int c : around) {
                p[static_cast<size_t>(c)] = static_cast<uint8_t>(rest % 6);
                rest /= 6;
            }
            Board q = p;
            levels::apply_move(q, cell);
            if (q == after) expected.insert(p);
        }
        EXPECT_EQ(std::set<Board>(found.begin(), found.end()), expected) << "case " << i;
    }
}

// Checks with the game's rule that `moves` make `target` at the last move
// and not before.
void expect_solves(const Board& target, const std::vector<uint8_t>& moves) {
    levels::Level level;
    level.index = 0;
    level.target = target;
    level.solution = moves;
    EXPECT_TRUE(levels::replay_with_game({level}).empty()) << levels::format_moves(moves);
}

Board shape(const std::vector<std::string>& rows) {
    Board b{};
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            if (rows[r][c] != '.')
                b[static_cast<size_t>(levels::cell_index(2 + static_cast<int>(c), 4 + static_cast<int>(r)))] =
                    static_cast<uint8_t>(rows[r][c] - '0');
    return b;
}

TEST(Solver, ShortestSolutionsOfSmallShapes) {
    const struct {
        std::vector<std::string> rows;
        int shortest;
    } cases[] = {
        {{"1"}, 1},   {{"2"}, 4},   {{"3"}, 5},   {{"4"}, 8},   {{"5"}, 9},   {{"11"}, 4},
        {{"121"}, 5}, {{"22"}, 5},  {{"111"}, 7}, {{"33"}, 9},  {{"131"}, 3}, {{"22", "22"}, 7},
    };
    for (const auto& c : cases) {
        const Board target = shape(c.rows);
        const levels::SolveResult r = levels::solve(target);
        SCOPED_TRACE(c.rows[0]);
        EXPECT_TRUE(r.optimal);
        EXPECT_EQ(static_cast<int>(r.moves.size()), c.shortest);
        EXPECT_EQ(r.lower_bound, c.shortest);
        // Emptying moves exactly when fill moves alone cannot do it.
        EXPECT_EQ(r.emptying_moves == 0, c.shortest == levels::count_non_empty(target));
        const levels::ReplayFigures f = levels::replay(r.moves, target);
        EXPECT_EQ(f.first_match, c.shortest - 1);
    }
}

TEST(Solver, SolutionsOfRandomTargetsReplayWithTheGameRule) {
    std::mt19937 rng(3);
    for (int i = 0; i < 12; ++i) {
        Board target{};
        std::vector<uint8_t> walk;
        for (int k = 0; k < 25; ++k) {
            const int cell = static_cast<int>(rng() % levels::CELLS);
            levels::apply_move(target, cell);
            walk.push_back(static_cast<uint8_t>(cell));
        }
        if (levels::is_empty(target)) continue;
        walk.resize(static_cast<size_t>(levels::replay(walk, target).first_match + 1));
        levels::SolveOptions options;
        options.node_budget = 300'000;
        const levels::SolveResult r = levels::solve(target, options, &walk);
        SCOPED_TRACE(i);
        ASSERT_FALSE(r.moves.empty());
        EXPECT_LE(r.moves.size(), walk.size());
        EXPECT_LE(r.lower_bound, static_cast<int>(r.moves.size()));
        EXPECT_GE(r.lower_bound, levels::count_non_empty(target));
        expect_solves(target, r.moves);
    }
}

// The linear test against a search of every order of fill moves, on all
// 6^6 boards of a 3 x 2 patch in the middle of the board.
TEST(Solver, LinearTestAgreesWithExhaustiveFillSearch) {
    const int patch[6] = {levels::cell_index(2, 4), levels::cell_index(3, 4), levels::cell_index(4, 4),
                          levels::cell_index(2, 5), levels::cell_index(3, 5), levels::cell_index(4, 5)};
    // Every board that fill moves on the patch make from the empty board.
    std::set<Board> reachable;
    std::vector<Board> frontier{Board{}};
    reachable.insert(Board{});
    while (!frontier.empty()) {
        const Board b = frontier.back();
        frontier.pop_back();
        for (int cell : patch) {
            if (b[static_cast<size_t>(cell)] != 0) continue;
            Board next = b;
            levels::apply_move(next, cell);
            if (reachable.insert(next).second) frontier.push_back(next);
        }
    }
    int agree = 0;
    for (int code = 0; code < 6 * 6 * 6 * 6 * 6 * 6; ++code) {
        Board b{};
        int rest = code;
        for (int cell : patch) {
            b[static_cast<size_t>(cell)] = static_cast<uint8_t>(rest % 6);
            rest /= 6;
        }
        std::vector<uint8_t> order;
        const bool fill_only = levels::fill_only_solution(b, &order);
        ASSERT_EQ(fill_only, reachable.count(b) == 1) << "board code " << code;
        if (fill_only) {
            ASSERT_EQ(static_cast<int>(order.size()), levels::count_non_empty(b));
            ASSERT_EQ(levels::replay(order, b).first_match, static_cast<int>(order.size()) - 1);
        }
        ++agree;
    }
    EXPECT_EQ(agree, 46656);
}

levels::Level level_with(int index, const Board& target) {
    levels::Level level;
    level.index = index;
    level.name = "level " + std::to_string(index);
    level.target = target;
    // The targets here are isolated 1s: one fill move each.
    for (int cell = 0; cell < levels::CELLS; ++cell)
        if (target[static_cast<size_t>(cell)]) level.solution.push_back(static_cast<uint8_t>(cell));
    return level;
}

// 100 targets of two 1s apart, different even when mirrored or turned, each
// with its fill solution.
std::vector<levels::Level> valid_set() {
    std::vector<levels::Level> set;
    std::set<Board> seen;
    for (int a = 0; a < levels::CELLS && set.size() < 100; ++a)
        for (int b = a + 1; b < levels::CELLS && set.size() < 100; ++b) {
            if (levels::cell_distance(a, b) < 2) continue;
            Board target{};
            target[static_cast<size_t>(a)] = 1;
            target[static_cast<size_t>(b)] = 1;
            if (seen.insert(levels::canonical(target)).second)
                set.push_back(level_with(static_cast<int>(set.size()), target));
        }
    return set;
}

TEST(LevelSet, FindsEachKindOfProblem) {
    ASSERT_TRUE(levels::check_level_set(valid_set()).empty());

    struct Case {
        const char* what;
        void (*spoil)(std::vector<levels::Level>&);
        const char* message;
    };
    const Case cases[] = {
        {"one level short", [](std::vector<levels::Level>& s) { s.pop_back(); }, "99 levels"},
        {"empty target",
         [](std::vector<levels::Level>& s) {
             s[7].target = Board{};
             s[7].solution = {0, 0};
         },
         "empty"},
        {"same as another", [](std::vector<levels::Level>& s) { s[9].target = s[3].target; }, "same puzzle as level 3"},
        {"mirror of another",
         [](std::vector<levels::Level>& s) {
             s[9].target = levels::transform(s[3].target, 1);
             s[9].solution = level_with(9, s[9].target).solution;
         },
         "same puzzle as level 3"},
        {"solved too early",
         [](std::vector<levels::Level>& s) {
             const uint8_t first = s[4].solution[0];
             s[4].solution.insert(s[4].solution.end(), {first, first});
         },
         "after move 2 of 4"},
        {"never solved", [](std::vector<levels::Level>& s) { s[5].solution.pop_back(); }, "does not reach"},
        {"out of order", [](std::vector<levels::Level>& s) { std::swap(s[1], s[2]); }, "out of order"},
        {"name used twice", [](std::vector<levels::Level>& s) { s[8].name = s[2].name; }, "taken by level 2"},
        {"no name", [](std::vector<levels::Level>& s) { s[8].name.clear(); }, "no name"},
    };
    for (const Case& c : cases) {
        std::vector<levels::Level> set = valid_set();
        c.spoil(set);
        const std::vector<std::string> problems = levels::check_level_set(set);
        std::string all;
        for (const auto& p : problems) all += p + "\n";
        EXPECT_NE(all.find(c.message), std::string::npos) << c.what << ": " << all;
    }
}

TEST(LevelSet, GameReplayRejectsASolutionThatSolvesTooEarly) {
    std::vector<levels::Level> set = valid_set();
    ASSERT_TRUE(levels::replay_with_game(set).empty());
    const uint8_t first = set[4].solution[0];
    set[4].solution.insert(set[4].solution.end(), {first, first});
    set[6].solution.pop_back();
    const std::vector<std::string> problems = levels::replay_with_game(set);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("level 4: the game reports it solved after move 2 of 4"), std::string::npos);
    EXPECT_NE(problems[1].find("level 6: the game does not report it solved"), std::string::npos);
}

TEST(LevelSet, TextRoundTripsAndBadLinesAreReported) {
    std::string text = "# a comment\n";
    for (const levels::Level& level : valid_set()) {
        text += '\n';
        text += levels::format_level(level);
    }
    std::vector<levels::Level> parsed;
    std::vector<std::string> errors;
    ASSERT_TRUE(levels::parse_level_set(text, parsed, errors));
    ASSERT_EQ(parsed.size(), 100u);
    EXPECT_EQ(parsed[42].target, valid_set()[42].target);
    EXPECT_EQ(parsed[42].solution, valid_set()[42].solution);

    const struct {
        const char* text;
        const char* message;
    } bad[] = {
        {"level 0\n.......\n...6...\n", "'6' is not a cell value"},
        {"level 0\n......\n", "a row has 7 characters"},
        {"level 0\n.......\nsolution a1\n", "1 rows, not 10"},
        {"level x\n", "level needs a number"},
        {"level 0\n.......\n.......\n.......\n.......\n.......\n.......\n.......\n.......\n.......\n...1...\n"
         "solution d9 h2\n",
         "'h2' is not a cell"},
    };
    for (const auto& b : bad) {
        std::vector<std::string> e;
        EXPECT_FALSE(levels::parse_level_set(b.text, parsed, e)) << b.text;
        std::string all;
        for (const auto& x : e) all += x + "\n";
        EXPECT_NE(all.find(b.message), std::string::npos) << all;
    }
}

TEST(LevelFile, LayoutOfHeaderAndRecords) {
    std::vector<levels::Level> set = valid_set();
    set[99].target[static_cast<size_t>(levels::cell_index(6, 9))] = 5;
    set[0].target[static_cast<size_t>(levels::cell_index(1, 0))] = 3;
    const std::vector<uint8_t> bytes = levels::level_file_bytes(set);
    ASSERT_EQ(bytes.size(), 14024u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), 7), "PELORIX");
    EXPECT_EQ(bytes[14023], 5);  // level 99, cell (6, 9): its last byte
    EXPECT_EQ(bytes[24 + 2 * 1 + 1], 3);  // level 0, cell (1, 0)
    for (int level = 0; level < 100; ++level)
        for (int cell = 0; cell < levels::CELLS; ++cell) {
            const size_t at = 24 + 140 * static_cast<size_t>(level) + 2 * static_cast<size_t>(cell);
            ASSERT_EQ(bytes[at], 0) << "reserved byte of level " << level << " cell " << cell;
            ASSERT_EQ(bytes[at + 1], set[static_cast<size_t>(level)].target[static_cast<size_t>(cell)]);
        }
}

// The real limit: the level ends at the tick after the time bar's 78th row,
// a row every (18 * limit / 78) ticks, on the PC timer's 1193182 / 65536 Hz.
TEST(Player, RealLimitIsWhenTheLastBarRowGoes) {
    const struct {
        int nominal;
        int ticks;
    } cases[] = {{30, 78 * 6 + 1}, {20, 78 * 4 + 1}, {50, 78 * 11 + 1}, {660, 78 * 152 + 1}, {36, 78 * 8 + 1}};
    for (const auto& c : cases)
        EXPECT_NEAR(levels::real_limit_seconds(c.nominal), c.ticks * 65536.0 / 1193182.0, 1e-9) << c.nominal;
    EXPECT_NEAR(levels::real_limit_seconds(30), 25.76, 0.005);
}

levels::Level solved_level(const Board& target) {
    levels::Level level;
    level.target = target;
    level.solution = levels::solve(target).moves;
    return level;
}

// Fill-only targets cost the first-timer only clicks: two of the same size
// take the same time, a larger one longer.  Targets that need emptying moves
// cost one detour each, found among the candidates around the trouble; the
// practiced player is faster than the first-timer and pays for the pointer's
// way across the board.
TEST(Player, TimesFollowClicksDetoursAndDistances) {
    const levels::PlayerFigures row = levels::simulate_players(solved_level(shape({"131"})), 30);
    const levels::PlayerFigures column = levels::simulate_players(solved_level(shape({"1", "3", "1"})), 30);
    const levels::PlayerFigures tee = levels::simulate_players(solved_level(shape({"141", ".2.", ".1."})), 30);
    EXPECT_TRUE(row.detours.empty());
    EXPECT_DOUBLE_EQ(row.first_seconds, column.first_seconds);
    EXPECT_GT(tee.first_seconds, row.first_seconds);
    EXPECT_NEAR(row.first_share(), row.first_seconds / levels::real_limit_seconds(30), 1e-12);

    for (const auto& rows : std::vector<std::vector<std::string>>{{"2"}, {"121"}, {"22", "22"}, {"4"}}) {
        const levels::Level level = solved_level(shape(rows));
        const levels::PlayerFigures f = levels::simulate_players(level, 60);
        SCOPED_TRACE(rows[0]);
        EXPECT_EQ(static_cast<int>(f.detours.size()), levels::replay(level.solution, level.target).emptying_moves);
        ASSERT_FALSE(f.detours.empty());
        for (const levels::DetourFigures& d : f.detours) {
            EXPECT_GE(d.tried, 1.0);
            EXPECT_LE(d.tried, d.candidates + 1.0);
            EXPECT_GE(d.stuck_cells, 1);
        }
        EXPECT_GT(f.first_seconds, levels::simulate_players(solved_level(shape({"131"})), 60).first_seconds);
        EXPECT_LT(f.practiced_seconds, f.first_seconds);
    }

    // Two 1s three columns apart against two 1s side by side in rows: the
    // same clicks, a longer way for the pointer.
    Board near{}, far{};
    near[static_cast<size_t>(levels::cell_index(3, 4))] = near[static_cast<size_t>(levels::cell_index(3, 6))] = 1;
    far[static_cast<size_t>(levels::cell_index(0, 0))] = far[static_cast<size_t>(levels::cell_index(6, 9))] = 1;
    const levels::PlayerFigures a = levels::simulate_players(solved_level(near), 30);
    const levels::PlayerFigures b = levels::simulate_players(solved_level(far), 30);
    EXPECT_DOUBLE_EQ(a.first_seconds, b.first_seconds);
    EXPECT_LT(a.practiced_seconds, b.practiced_seconds);
}

}  // namespace
