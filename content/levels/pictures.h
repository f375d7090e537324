// Pictures the level tool makes for people: the difficulty chart of the
// simulated players and a contact sheet of every target, as PNG files.
#pragma once

#include <string>
#include <vector>

#include "content/levels/level_set.h"
#include "content/levels/player.h"

namespace levels {

// The curve: first-time (orange) and practiced (blue) shares of the real
// limit by level, the first-time block medians (dark bars), and the band
// 0.45..0.95 (green).
bool write_player_chart(const std::string& path, const std::vector<PlayerFigures>& figures);

// All targets, ten to a row, each drawn with the game's tiles at half size
// (the tile set the game uses for that level), from the game's data folder:
// "pattern.bob" and "palette.col".  Returns false with `error` set when a
// file cannot be read or the picture cannot be written.
bool write_contact_sheet(const std::string& path, const std::vector<Level>& set, const std::string& data_dir,
                         std::string& error);

}  // namespace levels
