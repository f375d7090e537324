// Replaying stored solutions with the game's own move rule: the very code
// the game runs when the player clicks a cell.
#include "content/levels/game_replay.h"

#include "game/game_state.h"
#include "game/reset.h"
#include "platform/platform.h"
#include "puzzle/board.h"
#include "puzzle/move_rule.h"

namespace levels {

namespace {

// Clicks the level's solution through the game's move function.  The game
// must report the level solved at the last move and at no move before.
void replay_moves(const Level& level, const std::string& where, std::vector<std::string>& problems) {
    for (size_t i = 0; i < level.solution.size(); ++i) {
        const int cell = level.solution[i];
        const int16_t result =
            ::apply_move(static_cast<int16_t>(column_of(cell)), static_cast<int16_t>(row_of(cell)));
        const bool last = i + 1 == level.solution.size();
        if (result == LEVEL_SOLVED && !last) {
            problems.push_back(where + "the game reports it solved after move " + std::to_string(i + 1) +
                               " of " + std::to_string(level.solution.size()));
            return;
        }
        if (last && result != LEVEL_SOLVED)
            problems.push_back(where + "the game does not report it solved after the last move");
    }
}

}  // namespace

std::vector<std::string> replay_with_game(const std::vector<Level>& set) {
    std::vector<std::string> problems;
    for (const Level& level : set) {
        const std::string where = "level " + std::to_string(level.index) + ": ";
        if (level.index < 0 || level.index >= LEVEL_COUNT) {
            problems.push_back(where + "no such level in the game's table");
            continue;
        }
        // A fresh machine for each level: the move draws cells and sounds
        // the speaker, and the headless side keeps a log of both.
        reset_all_globals();
        PlatformOptions options;
        options.headless = true;
        std::string error;
        int code = 0;
        if (!i_init(options, error, code)) {
            problems.push_back("cannot start the headless machine: " + error);
            return problems;
        }
        for (int cell = 0; cell < CELLS; ++cell) {
            LevelTable[level.index].cells[cell].reserved = 0;
            LevelTable[level.index].cells[cell].value = level.target[static_cast<size_t>(cell)];
        }
        game.level_index = static_cast<int16_t>(level.index);
        clear_board();
        try {
            replay_moves(level, where, problems);
        } catch (const PlatformExit&) {
            // The headless run ends ten seconds of emulated time after its
            // last script event; each move takes some of that time.
            problems.push_back(where + "the solution outlasts the headless machine's run");
        }
        i_shutdown();
    }
    reset_all_globals();
    return problems;
}

}  // namespace levels
