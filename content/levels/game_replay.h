// Replaying stored solutions with the game's own move rule.
#pragma once

#include <string>
#include <vector>

#include "content/levels/level_set.h"

namespace levels {

// Loads each level's target into the game's level table and clicks its
// stored solution on a cleared board through the game's move function.  The
// game must report the level solved at the last move and at no move before.
// Returns one message per level that fails (and one if the game's machine
// cannot be started).
std::vector<std::string> replay_with_game(const std::vector<Level>& levels);

}  // namespace levels
