// The level solver: a board of its own, the move rule and its inverse, the
// linear test for targets that fill moves alone can make, and a backward
// iterative-deepening search for shortest solutions.
//
// Terms used throughout:
//   m  the number of non-empty cells of a target;
//   L  the length of a shortest solution from the empty board;
//   R  the number of moves on non-empty cells (emptying moves) in it;
//   Z  the number of times an emptying move knocks a neighbour from 1 to 0.
// Every solution has length m + 2R + Z, so L >= m and L is never m + 1.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace levels {

constexpr int COLUMNS = 7;
constexpr int ROWS = 10;
constexpr int CELLS = COLUMNS * ROWS;
constexpr int MAX_VALUE = 5;

// Cell values 0..5, cell (column c, row r) at index c + 7 * r.
using Board = std::array<uint8_t, CELLS>;

constexpr int cell_index(int column, int row) { return column + COLUMNS * row; }
constexpr int column_of(int cell) { return cell % COLUMNS; }
constexpr int row_of(int cell) { return cell / COLUMNS; }

// The orthogonal neighbours of a cell that lie on the board.
struct Neighbours {
    uint8_t count;
    uint8_t cell[4];
};
const Neighbours& neighbours_of(int cell);

// Manhattan distance between two cells.
int cell_distance(int a, int b);

int count_non_empty(const Board& board);
bool is_empty(const Board& board);

// The board packed at three bits a cell, 21 cells to a 64-bit word: 32 bytes
// for a whole board.  Used as the key of the search's transposition table.
struct PackedBoard {
    std::array<uint64_t, 4> word{};

    static PackedBoard pack(const Board& board);
    Board unpack() const;
    uint8_t get(int cell) const {
        return static_cast<uint8_t>((word[cell / 21] >> (3 * (cell % 21))) & 7u);
    }
    void set(int cell, uint8_t value) {
        const int shift = 3 * (cell % 21);
        uint64_t& w = word[cell / 21];
        w = (w & ~(uint64_t{7} << shift)) | (uint64_t{value} << shift);
    }
    uint64_t hash() const;
    bool operator==(const PackedBoard&) const = default;
};

// One click, by the game's rule: an empty cell becomes 1 and raises each
// neighbour at 1..4 by one; a non-empty cell becomes 0 and lowers each
// non-empty neighbour by one.  Returns true for a fill move.
bool apply_move(Board& board, int cell);

// Every board that the move on `cell` turns into `after`, in a fixed order.
// Empty when `after` cannot follow a move on that cell.
std::vector<Board> move_preimages(const Board& after, int cell);

// The linear test.  Repeatedly takes away a cell whose value is 1 and that
// has no neighbour at 1, lowering its non-empty neighbours by one.  Returns
// true when that clears the board, that is when fill moves alone make the
// target; then `order` (if given) receives a solution: the reverse of the
// order of removal.
bool fill_only_solution(const Board& target, std::vector<uint8_t>* order = nullptr);

// Replays moves from the empty board with the solver's own rule.  Returns the
// index of the first move after which the board equals `target` (-1 if never),
// and counts the emptying moves and the 1 -> 0 knocks on the way.
struct ReplayFigures {
    int first_match = -1;
    int emptying_moves = 0;
    int knocks = 0;
};
ReplayFigures replay(const std::vector<uint8_t>& moves, const Board& target);

// Result of a search for the shortest solution.
struct SolveResult {
    bool optimal = false;        // moves is a proven shortest solution
    int lower_bound = 0;         // no solution is shorter than this
    std::vector<uint8_t> moves;  // the best solution known (may be empty if none)
    int emptying_moves = 0;      // emptying moves in `moves`
    uint64_t nodes = 0;          // search nodes expanded
    bool reachable = true;       // false: proven that no solution exists
};

struct SolveOptions {
    // The search stops after this many expanded nodes (a count, not a clock,
    // so that a run gives the same figures on any machine).
    uint64_t node_budget = 2'000'000;
    // When the search stops without a proof: nodes more for searching for
    // solutions shorter than the best known (this proves nothing when it
    // finds none; it only lowers the upper bound when it does).
    uint64_t improve_budget = 0;
    // log2 of the number of transposition-table entries.
    int table_bits = 20;
};

// Shortest solution of `target` by backward search.  `known`, if given, is a
// solution already at hand (it is checked); it serves as the upper bound
// when the search runs out of nodes.
SolveResult solve(const Board& target, const SolveOptions& options = {},
                  const std::vector<uint8_t>* known = nullptr);

// Cell names as players see them: column letter a..g, row digit 0..9 ("d4").
std::string cell_name(int cell);
int parse_cell_name(const std::string& name);  // -1 if not a cell name

}  // namespace levels
