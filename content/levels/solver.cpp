// The level solver.  See solver.h for the terms.
//
// The search runs backwards: from the target towards the empty board, one
// inverse move at a time.  An inverse fill takes away a 1 that has no
// neighbour at 1 (lowering its neighbours); an inverse emptying move puts a
// value back on an empty cell (raising its neighbours, and choosing for each
// empty neighbour whether it was a 1 that the move knocked to 0).
//
// Lower bound.  From a board with n non-empty cells, k of which still need
// an emptying move near them, at least n + 2k moves remain: each inverse fill
// takes away one cell, each inverse emptying move puts back at least one.
// k is counted from obstructions that fill moves alone can never clear: a
// pair of neighbouring 1s, a cell higher than its neighbours can ever lower,
// and a group of cells that the linear test cannot clear.  Each obstruction
// has a zone in which an emptying move must happen to unblock it; k is the
// number of obstructions picked with pairwise disjoint zones.
//
// Whenever the board left is one that fill moves alone make, the search
// finishes with the linear test's solution, which is shortest from there.
#include "content/levels/solver.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>

namespace levels {

namespace {

// A set of cells, bit i for cell i.
__extension__ typedef unsigned __int128 CellSet;

constexpr CellSet bit(int cell) { return CellSet{1} << cell; }

int popcount(CellSet s) {
    return __builtin_popcountll(static_cast<uint64_t>(s)) +
           __builtin_popcountll(static_cast<uint64_t>(s >> 64));
}

struct Tables {
    Neighbours neighbours[CELLS];
    // ball[c][d]: the cells within distance d of c, for d = 0..ROWS + COLUMNS.
    CellSet ball[CELLS][ROWS + COLUMNS + 1];

    Tables() {
        for (int cell = 0; cell < CELLS; ++cell) {
            const int c = column_of(cell), r = row_of(cell);
            Neighbours& n = neighbours[cell];
            n.count = 0;
            // Left, right, above, below: the order the game visits them in.
            if (c > 0) n.cell[n.count++] = static_cast<uint8_t>(cell - 1);
            if (c < COLUMNS - 1) n.cell[n.count++] = static_cast<uint8_t>(cell + 1);
            if (r > 0) n.cell[n.count++] = static_cast<uint8_t>(cell - COLUMNS);
            if (r < ROWS - 1) n.cell[n.count++] = static_cast<uint8_t>(cell + COLUMNS);
            for (int d = 0; d <= ROWS + COLUMNS; ++d) {
                CellSet s = 0;
                for (int other = 0; other < CELLS; ++other)
                    if (cell_distance(cell, other) <= d) s |= bit(other);
                ball[cell][d] = s;
            }
        }
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

CellSet dilate(CellSet set, int distance) {
    const Tables& t = tables();
    CellSet out = 0;
    for (int cell = 0; cell < CELLS; ++cell)
        if (set & bit(cell)) out |= t.ball[cell][distance];
    return out;
}

CellSet non_empty_cells(const Board& board) {
    CellSet s = 0;
    for (int cell = 0; cell < CELLS; ++cell)
        if (board[cell] != 0) s |= bit(cell);
    return s;
}

// Visits every board that the move on `cell` turns into `after`: the board is
// changed in place for each visit and put back afterwards.  `visit` returns
// true to stop early; the function then returns true too (with the board
// already restored).
template <typename Visit>
bool for_each_preimage(Board& board, int cell, Visit&& visit) {
    const Neighbours& n = tables().neighbours[cell];
    const uint8_t v = board[cell];
    if (v >= 2) return false;
    if (v == 1) {
        // The move was a fill: the cell was empty, each neighbour at 2..4 was
        // one lower, and a neighbour at 5 was 4 or already 5.  A neighbour at
        // 1 is impossible (an empty one stays 0, a raised one is at least 2).
        uint8_t fives[4];
        int five_count = 0;
        for (int i = 0; i < n.count; ++i) {
            const uint8_t w = board[n.cell[i]];
            if (w == 1) return false;
            if (w == 5) fives[five_count++] = n.cell[i];
        }
        const Board saved = board;
        for (int choice = 0; choice < (1 << five_count); ++choice) {
            board[cell] = 0;
            for (int i = 0; i < n.count; ++i) {
                uint8_t& w = board[n.cell[i]];
                if (w >= 2 && w <= 4) w = static_cast<uint8_t>(w - 1);
            }
            for (int i = 0; i < five_count; ++i)
                board[fives[i]] = (choice >> i) & 1 ? 5 : 4;
            const bool stop = visit();
            board = saved;
            if (stop) return true;
        }
        return false;
    }
    // The move emptied the cell: it held 1..5, each neighbour now at 1..4 was
    // one higher, and a neighbour now at 0 was 0 or a 1 knocked down.  A
    // neighbour at 5 is impossible.
    uint8_t zeros[4];
    int zero_count = 0;
    for (int i = 0; i < n.count; ++i) {
        const uint8_t w = board[n.cell[i]];
        if (w == 5) return false;
        if (w == 0) zeros[zero_count++] = n.cell[i];
    }
    const Board saved = board;
    for (int knocked = 0; knocked < (1 << zero_count); ++knocked) {
        for (uint8_t value = 1; value <= MAX_VALUE; ++value) {
            board[cell] = value;
            for (int i = 0; i < n.count; ++i) {
                uint8_t& w = board[n.cell[i]];
                if (w >= 1) w = static_cast<uint8_t>(w + 1);
            }
            for (int i = 0; i < zero_count; ++i)
                if ((knocked >> i) & 1) board[zeros[i]] = 1;
            const bool stop = visit();
            board = saved;
            if (stop) return true;
        }
    }
    return false;
}

// The linear test on a scratch board: takes away removable cells until none
// is left.  Appends the cells in the order taken away.  Returns the board
// that is left over.
Board strip_fill_moves(Board board, std::vector<uint8_t>* removed) {
    const Tables& t = tables();
    uint8_t stack[CELLS * 5];
    int top = 0;
    for (int cell = CELLS - 1; cell >= 0; --cell)
        if (board[cell] == 1) stack[top++] = static_cast<uint8_t>(cell);
    while (top > 0) {
        const int cell = stack[--top];
        if (board[cell] != 1) continue;
        const Neighbours& n = t.neighbours[cell];
        bool blocked = false;
        for (int i = 0; i < n.count; ++i)
            if (board[n.cell[i]] == 1) blocked = true;
        if (blocked) continue;
        board[cell] = 0;
        if (removed) removed->push_back(static_cast<uint8_t>(cell));
        for (int i = 0; i < n.count; ++i) {
            uint8_t& w = board[n.cell[i]];
            if (w >= 1) {
                w = static_cast<uint8_t>(w - 1);
                if (w == 1) stack[top++] = n.cell[i];
            }
        }
    }
    return board;
}

// Connected groups of non-empty cells.
int components(CellSet cells, CellSet* out) {
    const Tables& t = tables();
    int count = 0;
    while (cells) {
        CellSet group = 0, frontier = 0;
        for (int cell = 0; cell < CELLS; ++cell)
            if (cells & bit(cell)) {
                frontier = bit(cell);
                break;
            }
        while (frontier) {
            group |= frontier;
            CellSet next = 0;
            for (int cell = 0; cell < CELLS; ++cell)
                if (frontier & bit(cell)) next |= t.ball[cell][1];
            frontier = next & cells & ~group;
        }
        cells &= ~group;
        out[count++] = group;
    }
    return count;
}

constexpr int INFEASIBLE = std::numeric_limits<int>::max() / 2;

// The number of emptying moves still needed, at least: obstructions with
// pairwise disjoint zones, zones limited to the cells where the search lets
// emptying moves happen.  Returns INFEASIBLE when an obstruction's zone has
// no such cell.  `stuck` is the linear test's left-over.
int emptying_moves_needed(const Board& board, const Board& stuck, CellSet allowed) {
    const Tables& t = tables();
    CellSet zones[CELLS + 40];
    int zone_count = 0;

    // A group of cells that the linear test cannot clear: groups are
    // independent under fill moves, so only an emptying move within
    // distance 2 of the group (changing one of its cells or a neighbour)
    // can help it.
    const CellSet occupied = non_empty_cells(board);
    const CellSet left_over = non_empty_cells(stuck);
    CellSet groups[CELLS];
    const int group_count = components(occupied, groups);
    for (int i = 0; i < group_count; ++i)
        if (groups[i] & left_over) zones[zone_count++] = dilate(groups[i], 2);

    for (int cell = 0; cell < CELLS; ++cell) {
        const uint8_t v = board[cell];
        if (v == 0) continue;
        const Neighbours& n = t.neighbours[cell];
        int filled = 0;
        for (int i = 0; i < n.count; ++i) {
            const int other = n.cell[i];
            if (board[other] != 0) ++filled;
            // Two neighbouring 1s: neither can be taken away or lowered
            // while the other is 1, so an emptying move next to one of
            // them must raise it.
            if (v == 1 && board[other] == 1 && other > cell)
                zones[zone_count++] = (t.ball[cell][1] | t.ball[other][1]) & ~(bit(cell) | bit(other));
        }
        // A cell above 1 + its non-empty neighbours: inverse fills can lower
        // it only once per neighbour, so a neighbour must be made non-empty
        // again by an emptying move within distance 2.
        if (v > 1 + filled) zones[zone_count++] = t.ball[cell][2];
    }
    if (zone_count == 0) return 0;

    for (int i = 0; i < zone_count; ++i) {
        zones[i] &= allowed;
        if (zones[i] == 0) return INFEASIBLE;
    }
    std::sort(zones, zones + zone_count,
              [](CellSet a, CellSet b) { return popcount(a) < popcount(b); });
    CellSet taken = 0;
    int needed = 0;
    for (int i = 0; i < zone_count; ++i)
        if ((zones[i] & taken) == 0) {
            taken |= zones[i];
            ++needed;
        }
    return needed;
}

// Transposition table: the smallest number of moves from the target with
// which a board was expanded in the current iteration.  Entries of older
// iterations are free.
class TranspositionTable {
public:
    explicit TranspositionTable(int bits)
        : mask_((size_t{1} << bits) - 1), entries_(new Entry[size_t{1} << bits]()) {}

    // True when the board was already expanded at no more moves than `g`
    // in this iteration; otherwise records it and returns false.
    bool seen(const PackedBoard& key, uint16_t g, uint32_t iteration) {
        const uint64_t h = key.hash();
        const size_t first = static_cast<size_t>(h) & mask_;
        // Two slots per key: the first free, stale or matching one is used;
        // when both are taken the one with the larger g is replaced.
        Entry* candidates[2] = {&entries_[first], &entries_[(first + 1) & mask_]};
        for (Entry* e : candidates)
            if (e->iteration == iteration && e->key == key) {
                if (e->g <= g) return true;
                e->g = g;
                return false;
            }
        Entry* victim = candidates[0];
        for (Entry* e : candidates)
            if (e->iteration != iteration) {
                victim = e;
                break;
            }
        if (victim->iteration == iteration && candidates[1]->g > victim->g) victim = candidates[1];
        victim->key = key;
        victim->g = g;
        victim->iteration = iteration;
        return false;
    }

private:
    struct Entry {
        PackedBoard key;
        uint32_t iteration = 0;
        uint16_t g = 0;
    };
    size_t mask_;
    std::unique_ptr<Entry[]> entries_;
};

class Search {
public:
    Search(const Board& target, const SolveOptions& options)
        : target_(target), board_(target), table_(options.table_bits), budget_(options.node_budget) {
        target_cells_ = non_empty_cells(target);
        m_ = popcount(target_cells_);
    }

    // Runs iterations up to `stop_at` (exclusive).  Returns the outcome.
    SolveResult run(int stop_at) {
        SolveResult result;
        int threshold = bound_at_root();
        uint32_t iteration = 0;
        while (threshold < stop_at) {
            ++iteration;
            iteration_ = iteration;
            threshold_ = threshold;
            next_threshold_ = INFEASIBLE;
            const int reach = threshold - m_ - 1;
            allowed_ = reach < 0 ? CellSet{0} : dilate(target_cells_, std::min(reach, ROWS + COLUMNS));
            path_.clear();
            if (expand(0)) {
                result.optimal = true;
                result.lower_bound = static_cast<int>(solution_.size());
                result.moves = solution_;
                result.nodes = nodes_;
                return result;
            }
            if (out_of_budget_) break;
            if (next_threshold_ >= INFEASIBLE) {
                result.reachable = false;
                result.lower_bound = INFEASIBLE;
                result.nodes = nodes_;
                return result;
            }
            threshold = next_threshold_;
        }
        result.lower_bound = threshold;
        result.nodes = nodes_;
        return result;
    }

private:
    int bound_at_root() {
        const Board stuck = strip_fill_moves(board_, nullptr);
        if (is_empty(stuck)) return m_;
        // Emptying moves may happen anywhere at the root's estimate.
        const int k = emptying_moves_needed(board_, stuck, ~CellSet{0});
        return m_ + 2 * std::max(k, 1);
    }

    bool expand(int g) {
        if (++nodes_ > budget_) {
            out_of_budget_ = true;
            return false;
        }
        std::vector<uint8_t> removed;
        const Board stuck = strip_fill_moves(board_, &removed);
        const int n = count_non_empty(board_);
        if (is_empty(stuck)) {
            if (g + n <= threshold_) {
                solution_.assign(removed.rbegin(), removed.rend());
                solution_.insert(solution_.end(), path_.rbegin(), path_.rend());
                return true;
            }
            next_threshold_ = std::min(next_threshold_, g + n);
            return false;
        }
        const int k = emptying_moves_needed(board_, stuck, allowed_);
        if (k >= INFEASIBLE) {
            // A wider zone at a larger bound may help.
            next_threshold_ = std::min(next_threshold_, threshold_ + 1);
            return false;
        }
        const int f = g + n + 2 * std::max(k, 1);
        if (f > threshold_) {
            next_threshold_ = std::min(next_threshold_, f);
            return false;
        }
        if (table_.seen(PackedBoard::pack(board_), static_cast<uint16_t>(g), iteration_)) return false;

        const Tables& t = tables();
        // Inverse fills first: they keep the estimate, so they lead most
        // directly to a board that fill moves alone make.
        for (int cell = 0; cell < CELLS; ++cell) {
            if (board_[cell] != 1) continue;
            path_.push_back(static_cast<uint8_t>(cell));
            const bool found = for_each_preimage(board_, cell, [&] { return expand(g + 1); });
            path_.pop_back();
            if (found) return true;
            if (out_of_budget_) return false;
        }
        for (int cell = 0; cell < CELLS; ++cell) {
            if (board_[cell] != 0 || !(allowed_ & bit(cell))) continue;
            const Neighbours& nb = t.neighbours[cell];
            // Puts back at least the cell itself.
            if (g + 1 + n + 1 > threshold_) {
                next_threshold_ = std::min(next_threshold_, g + n + 2);
                continue;
            }
            path_.push_back(static_cast<uint8_t>(cell));
            const bool found = for_each_preimage(board_, cell, [&] {
                // The emptied cell must come down to 1 through inverse fills
                // of its neighbours, one each: a value above 1 + its number of
                // neighbours can never be taken away.
                if (board_[cell] > 1 + nb.count) return false;
                return expand(g + 1);
            });
            path_.pop_back();
            if (found) return true;
            if (out_of_budget_) return false;
        }
        return false;
    }

    Board target_;
    Board board_;
    CellSet target_cells_ = 0;
    int m_ = 0;
    TranspositionTable table_;
    uint64_t budget_;
    uint64_t nodes_ = 0;
    bool out_of_budget_ = false;
    int threshold_ = 0;
    int next_threshold_ = 0;
    uint32_t iteration_ = 0;
    CellSet allowed_ = 0;
    std::vector<uint8_t> path_;
    std::vector<uint8_t> solution_;
};

}  // namespace

const Neighbours& neighbours_of(int cell) { return tables().neighbours[cell]; }

int cell_distance(int a, int b) {
    return std::abs(column_of(a) - column_of(b)) + std::abs(row_of(a) - row_of(b));
}

int count_non_empty(const Board& board) {
    return static_cast<int>(std::count_if(board.begin(), board.end(), [](uint8_t v) { return v != 0; }));
}

bool is_empty(const Board& board) {
    return std::all_of(board.begin(), board.end(), [](uint8_t v) { return v == 0; });
}

PackedBoard PackedBoard::pack(const Board& board) {
    PackedBoard p;
    for (int cell = 0; cell < CELLS; ++cell)
        p.word[cell / 21] |= uint64_t{board[cell]} << (3 * (cell % 21));
    return p;
}

Board PackedBoard::unpack() const {
    Board b{};
    for (int cell = 0; cell < CELLS; ++cell) b[cell] = get(cell);
    return b;
}

uint64_t PackedBoard::hash() const {
    uint64_t h = 0x9e3779b97f4a7c15ull;
    for (uint64_t w : word) {
        h ^= w + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
    }
    return h;
}

bool apply_move(Board& board, int cell) {
    const Neighbours& n = tables().neighbours[cell];
    if (board[cell] == 0) {
        board[cell] = 1;
        for (int i = 0; i < n.count; ++i) {
            uint8_t& w = board[n.cell[i]];
            if (w >= 1 && w <= 4) w = static_cast<uint8_t>(w + 1);
        }
        return true;
    }
    board[cell] = 0;
    for (int i = 0; i < n.count; ++i) {
        uint8_t& w = board[n.cell[i]];
        if (w >= 1) w = static_cast<uint8_t>(w - 1);
    }
    return false;
}

std::vector<Board> move_preimages(const Board& after, int cell) {
    std::vector<Board> out;
    Board board = after;
    for_each_preimage(board, cell, [&] {
        out.push_back(board);
        return false;
    });
    return out;
}

bool fill_only_solution(const Board& target, std::vector<uint8_t>* order) {
    std::vector<uint8_t> removed;
    const Board left = strip_fill_moves(target, &removed);
    if (!is_empty(left)) return false;
    if (order) order->assign(removed.rbegin(), removed.rend());
    return true;
}

ReplayFigures replay(const std::vector<uint8_t>& moves, const Board& target) {
    ReplayFigures figures;
    Board board{};
    for (size_t i = 0; i < moves.size(); ++i) {
        const Board before = board;
        if (!apply_move(board, moves[i])) {
            ++figures.emptying_moves;
            const Neighbours& n = neighbours_of(moves[i]);
            for (int k = 0; k < n.count; ++k) figures.knocks += before[n.cell[k]] == 1;
        }
        if (figures.first_match < 0 && board == target) figures.first_match = static_cast<int>(i);
    }
    return figures;
}

SolveResult solve(const Board& target, const SolveOptions& options, const std::vector<uint8_t>* known) {
    int upper = INFEASIBLE;
    if (known && !known->empty()) {
        const ReplayFigures f = replay(*known, target);
        if (f.first_match == static_cast<int>(known->size()) - 1) upper = static_cast<int>(known->size());
    }
    Search search(target, options);
    // Iterations at the known solution's length are not needed: if nothing
    // shorter exists, the known one is shortest.
    SolveResult result = search.run(upper);
    if (!result.optimal) {
        if (upper < INFEASIBLE && result.lower_bound >= upper) {
            result.optimal = true;
            result.lower_bound = upper;
        }
        if (upper < INFEASIBLE) result.moves = *known;
    }
    if (!result.moves.empty()) result.emptying_moves = replay(result.moves, target).emptying_moves;
    return result;
}

std::string cell_name(int cell) {
    std::string s;
    s += static_cast<char>('a' + column_of(cell));
    s += static_cast<char>('0' + row_of(cell));
    return s;
}

int parse_cell_name(const std::string& name) {
    if (name.size() != 2) return -1;
    const int c = name[0] - 'a', r = name[1] - '0';
    if (c < 0 || c >= COLUMNS || r < 0 || r >= ROWS) return -1;
    return cell_index(c, r);
}

}  // namespace levels
