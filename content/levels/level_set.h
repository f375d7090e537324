// The level set as text (levels.txt) and as the game's level file.
//
// Text format, one level after another; '#' starts a comment line and blank
// lines are ignored:
//
//   level 12 arrow
//   .......
//   ...1...            ten rows of seven characters, row 0 first:
//   ..131..            '.' an empty cell, '1'..'5' a target value
//   ...
//   solution d1 c2 d2 e2 ...
//
// The name after the index is free text for people.  The solution is a list
// of cells, each a column letter a..g and a row digit 0..9, clicked in order
// from the empty board.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/levels/solver.h"

namespace levels {

constexpr int LEVEL_COUNT = 100;
constexpr int LEVEL_FILE_HEADER_BYTES = 24;
constexpr int LEVEL_RECORD_BYTES = 2 * CELLS;
constexpr int LEVEL_FILE_BYTES = LEVEL_FILE_HEADER_BYTES + LEVEL_COUNT * LEVEL_RECORD_BYTES;  // 14024

struct Level {
    int index = 0;
    std::string name;
    Board target{};
    std::vector<uint8_t> solution;
    int line = 0;  // where the level starts in the text, for messages
};

// Reads a level set.  Returns false and fills `errors` (one message a line,
// with line numbers) when the text does not follow the format; values
// outside 1..5 are format errors.  Checks of content (count, order, replay)
// are separate.
bool parse_level_set(const std::string& text, std::vector<Level>& levels, std::vector<std::string>& errors);

// Writes levels in the format above.
std::string format_level(const Level& level);
std::string format_moves(const std::vector<uint8_t>& moves);

// Problems of content that the solver's own move rule can find: exactly
// LEVEL_COUNT levels numbered 0.. in order, every level named and no name
// used twice, no empty target, no two targets equal (also not under a mirror
// or half turn of the board), and each stored
// solution reaching its target at its last move and not before.  Returns
// one message per problem.
std::vector<std::string> check_level_set(const std::vector<Level>& levels);

// The four symmetries of the board: identity, mirror left-right, mirror
// top-bottom, half turn.
Board transform(const Board& board, int symmetry);
// The smallest of a board's four images, for comparing puzzles.
Board canonical(const Board& board);

// The level file: a 24-byte header (name and version), then one record per
// level of 70 two-byte cells (a reserved 0 byte, then the target value).
std::vector<uint8_t> level_file_bytes(const std::vector<Level>& levels);

bool read_text_file(const std::string& path, std::string& text);
bool write_binary_file(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace levels
