// The level solver.  See solver.h for the terms.
//
// The search runs backwards: from the target towards the empty board, one
// inverse move at a time.  An inverse fill takes away a 1 that has no
// neighbour at 1 (lowering its neighbours); an inverse emptying move puts a
// value back on an empty cell (raising its neighbours, and choosing for each
// empty neighbour whether it was a 1 that the move knocked to 0).
//
// Lower bound.  From a board with n non-empty cells at least n + 2k + j
// moves remain, where k counts emptying moves that must still happen and j
// the empty cells they must knock back to 1: each inverse fill takes away
// one cell, each inverse emptying move puts back at least one (the cell
// itself) and one more per knocked neighbour.  k and j come from
// obstructions that fill moves alone can never clear (class Obstructions).
// An iteration of the search keeps emptying moves within distance
// (bound - cells - 1) of the target: a shortest solution never strays
// further, since every cell it ever fills connects to the target through
// filled cells, and each such cell outside the target costs an emptying
// move or a knock.
//
// Whenever the board left is one that fill moves alone make, the search
// finishes with the linear test's solution, which is shortest from there.
//
// Emptying moves are filtered before they are made: an obstruction that a
// move cannot lift stays in the child board, so its share of the bound
// stays too.
#include "content/levels/solver.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>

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

constexpr CellSet ALL_CELLS = (CellSet{1} << CELLS) - 1;

// Cells of column 0 and of the last column, for shifts that must not wrap.
constexpr CellSet column_cells(int column) {
    CellSet s = 0;
    for (int r = 0; r < ROWS; ++r) s |= bit(cell_index(column, r));
    return s;
}
constexpr CellSet FIRST_COLUMN = column_cells(0);
constexpr CellSet LAST_COLUMN = column_cells(COLUMNS - 1);

// The set and every cell next to it.
CellSet grow(CellSet s) {
    return (s | ((s & ~LAST_COLUMN) << 1) | ((s & ~FIRST_COLUMN) >> 1) | (s << COLUMNS) | (s >> COLUMNS)) &
           ALL_CELLS;
}

CellSet dilate(CellSet set, int distance) {
    for (int i = 0; i < distance; ++i) set = grow(set);
    return set;
}

int lowest_cell(CellSet s) {
    const uint64_t low = static_cast<uint64_t>(s);
    return low ? __builtin_ctzll(low) : 64 + __builtin_ctzll(static_cast<uint64_t>(s >> 64));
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
    int count = 0;
    while (cells) {
        CellSet group = bit(lowest_cell(cells));
        for (;;) {
            const CellSet next = grow(group) & cells;
            if (next == group) break;
            group = next;
        }
        cells &= ~group;
        out[count++] = group;
    }
    return count;
}

constexpr int INFEASIBLE = std::numeric_limits<int>::max() / 2;

// What a board still needs beyond one inverse fill per non-empty cell:
// obstructions that fill moves alone can never clear.  Each has a zone in
// which some emptying move must happen, the number of distinct emptying moves
// it needs there, and its support: the cells whose values make it an
// obstruction.  Obstructions with pairwise disjoint zones add up.
//
// Local counting.  Suppose no emptying move happens within distance 2 of a
// set X of non-empty cells.  Then no empty cell next to X fills up, and each
// cell c of X is taken away by an inverse fill once, after exactly v(c) - 1
// of its neighbours (fewer lowerings are impossible, more only by a 5 that
// stays 5, which then can never reach 1 with at most four neighbours).  So c
// has at most slack(c) = (non-empty neighbours) - (v(c) - 1) neighbours taken
// away after it.  Every edge inside X has one end taken away first, hence
//   (A) the slacks over X add up to at least the edges inside X, and
//   (B) the values v - 1 over X add up to at least the edges inside X.
// A set that breaks (A) needs an emptying move within distance 2; one that
// breaks (B) needs one next to it or on it (only that raises a cell of X;
// (B) is used on sets without a 5, where a 5 standing still cannot occur).
//
// Slack changes only when an emptying move two steps from c knocks an empty
// neighbour of c back to 1 (an emptying move next to c raises c and adds a
// neighbour, leaving the slack as it was).  A cell with negative slack is
// short by -slack knocks; one emptying move two steps away reaches at most
// two of its neighbours.  Each knock costs one move more.
//
// So an emptying move that knocks nothing leaves every (A) obstruction in
// place, and one that is not next to X leaves a (B) obstruction in place.
// Each obstruction keeps two supports: the cells whose change of value may
// lift it, and the empty cells whose knock may lift it.
class Obstructions {
public:
    // `stuck` is the linear test's left-over; zones are limited to `allowed`.
    Obstructions(const Board& board, const Board& stuck, CellSet allowed) {
        const Tables& t = tables();
        const CellSet occupied = non_empty_cells(board);
        const CellSet left_over = non_empty_cells(stuck);

        int slack[CELLS] = {};
        CellSet fives = 0;
        for (int cell = 0; cell < CELLS; ++cell) {
            const uint8_t v = board[cell];
            if (v == 0) continue;
            if (v == 5) fives |= bit(cell);
            const Neighbours& n = t.neighbours[cell];
            int filled = 0;
            for (int i = 0; i < n.count; ++i) filled += board[n.cell[i]] != 0;
            slack[cell] = filled - (v - 1);
            if (slack[cell] < 0) {
                const int short_by = -slack[cell];
                const CellSet around = t.ball[cell][1] & ~bit(cell);
                add(t.ball[cell][2] & ~t.ball[cell][1], 0, around, (short_by + 1) / 2, allowed);
                shorts_[short_count_++] = {around, short_by};
            }
        }
        // Tests (A) and (B) on a set; adds the obstruction found, if any.
        auto test = [&](CellSet x) {
            const int edges = popcount(x & (x >> 1) & ~LAST_COLUMN) + popcount(x & (x >> COLUMNS));
            int slacks = 0, lowerings = 0;
            for (CellSet rest = x; rest; rest &= rest - 1) {
                const int cell = lowest_cell(rest);
                slacks += slack[cell];
                lowerings += board[cell] - 1;
            }
            if (!(x & fives) && lowerings < edges) {
                add(grow(x), x, 0, 1, allowed);
                return true;
            }
            if (slacks < edges) {
                add(dilate(x, 2), 0, grow(x) & ~x, 1, allowed);
                return true;
            }
            return false;
        };
        for (int cell = 0; cell < CELLS; ++cell) {
            if (!(occupied & bit(cell))) continue;
            const Neighbours& n = t.neighbours[cell];
            for (int i = 0; i < n.count; ++i) {
                const int other = n.cell[i];
                if (other < cell || !(occupied & bit(other))) continue;
                const CellSet pair = bit(cell) | bit(other);
                test(pair);
                // Two neighbours without slack each need the other taken away
                // first, and only a knock next to one of them gives slack (a
                // cell of the pair cannot be taken away and put back first).
                if (slack[cell] <= 0 && slack[other] <= 0)
                    shorts_[short_count_++] = {grow(pair) & ~pair & ~occupied, 1};
            }
        }
        // Where the linear test got stuck: its left-over groups, and the same
        // grown by their neighbours; failing that, the whole group of cells,
        // which fill moves cannot clear on its own (groups do not interact
        // under fill moves), needs an emptying move within distance 2.
        CellSet parts[CELLS];
        const int part_count = components(left_over, parts);
        CellSet explained = 0;
        for (int i = 0; i < part_count; ++i)
            if (test(parts[i]) || test(grow(parts[i]) & occupied)) explained |= parts[i];
        CellSet groups[CELLS];
        const int group_count = components(occupied, groups);
        for (int i = 0; i < group_count; ++i)
            if ((groups[i] & left_over & ~explained))
                add(dilate(groups[i], 2), grow(groups[i]), grow(groups[i]), 1, allowed);

        std::sort(shorts_, shorts_ + short_count_, [](const Short& a, const Short& b) { return a.by > b.by; });
        for (int i = 0; i < count_; ++i) {
            by_size_[i] = i;
            by_weight_[i] = i;
        }
        std::sort(by_size_, by_size_ + count_, [&](int a, int b) {
            const Obstruction &x = list_[a], &y = list_[b];
            return x.size != y.size ? x.size < y.size : x.weight > y.weight;
        });
        std::sort(by_weight_, by_weight_ + count_, [&](int a, int b) {
            const Obstruction &x = list_[a], &y = list_[b];
            return x.weight != y.weight ? x.weight > y.weight : x.size < y.size;
        });
    }

    bool any() const { return count_ > 0; }
    bool infeasible() const { return infeasible_; }

    // Moves still needed beyond one per non-empty cell, counting only the
    // obstructions that stay after an emptying move that changes the values
    // of `changed` and knocks the cells of `knocked` back to 1 (all of them
    // when both are empty).
    int extra_moves(CellSet changed = 0, CellSet knocked = 0) const {
        const int emptying =
            std::max(pack(by_size_, changed, knocked), pack(by_weight_, changed, knocked));
        int knocks = 0;
        CellSet used = 0;
        for (int i = 0; i < short_count_; ++i) {
            const Short& s = shorts_[i];
            if ((s.around & knocked) || (s.around & used)) continue;
            used |= s.around;
            knocks += s.by;
        }
        return 2 * emptying + knocks;
    }

    // Whether any obstruction stays after such a move.
    bool any_left(CellSet changed, CellSet knocked) const {
        for (int i = 0; i < count_; ++i)
            if (!(list_[i].value_support & changed) && !(list_[i].knock_support & knocked)) return true;
        return false;
    }

private:
    struct Obstruction {
        CellSet zone, value_support, knock_support;
        int weight, size;
    };
    struct Short {
        CellSet around;  // the empty neighbours a knock would fill
        int by;
    };

    void add(CellSet zone, CellSet value_support, CellSet knock_support, int weight, CellSet allowed) {
        zone &= allowed;
        if (zone == 0) infeasible_ = true;
        list_[count_++] = {zone, value_support, knock_support, weight, popcount(zone)};
    }

    int pack(const int* order, CellSet changed, CellSet knocked) const {
        CellSet taken = 0;
        int total = 0;
        for (int i = 0; i < count_; ++i) {
            const Obstruction& o = list_[order[i]];
            if ((o.value_support & changed) || (o.knock_support & knocked) || (o.zone & taken)) continue;
            taken |= o.zone;
            total += o.weight;
        }
        return total;
    }

    static constexpr int MAX_OBSTRUCTIONS = CELLS * 6;
    Obstruction list_[MAX_OBSTRUCTIONS];
    int by_size_[MAX_OBSTRUCTIONS];
    int by_weight_[MAX_OBSTRUCTIONS];
    int count_ = 0;
    Short shorts_[CELLS * 3];
    int short_count_ = 0;
    bool infeasible_ = false;
};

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
        : board_(target), table_bits_(options.table_bits), budget_(options.node_budget) {
        target_cells_ = non_empty_cells(target);
        m_ = popcount(target_cells_);
    }

    // Runs iterations up to `stop_at` (exclusive).  Returns the outcome.
    SolveResult run(int stop_at) {
        SolveResult result;
        int threshold = bound_at_root();
        while (threshold < stop_at) {
            if (!table_) table_ = std::make_unique<TranspositionTable>(table_bits_);
            ++iteration_;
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

    // One search for any solution of at most `threshold` moves, with `budget`
    // more nodes: a depth-first dive that proves nothing when it fails.
    bool find_within(int threshold, uint64_t budget, std::vector<uint8_t>& moves) {
        if (!table_) table_ = std::make_unique<TranspositionTable>(table_bits_);
        budget_ = nodes_ + budget;
        out_of_budget_ = false;
        iteration_ += 1;
        threshold_ = threshold;
        next_threshold_ = INFEASIBLE;
        const int reach = threshold - m_ - 1;
        allowed_ = reach < 0 ? CellSet{0} : dilate(target_cells_, std::min(reach, ROWS + COLUMNS));
        path_.clear();
        if (!expand(0)) return false;
        moves = solution_;
        return true;
    }

    uint64_t nodes() const { return nodes_; }

private:
    int bound_at_root() {
        const Board stuck = strip_fill_moves(board_, nullptr);
        if (is_empty(stuck)) return m_;
        // Emptying moves may happen anywhere at the root's estimate.
        const Obstructions need(board_, stuck, ALL_CELLS);
        return m_ + std::max(need.extra_moves(), 2);
    }

    bool expand(int g) {
        if (++nodes_ > budget_) {
            out_of_budget_ = true;
            return false;
        }
        const Board stuck = strip_fill_moves(board_, nullptr);
        const int n = count_non_empty(board_);
        if (is_empty(stuck)) {
            if (g + n <= threshold_) {
                std::vector<uint8_t> removed;
                strip_fill_moves(board_, &removed);
                solution_.assign(removed.rbegin(), removed.rend());
                solution_.insert(solution_.end(), path_.rbegin(), path_.rend());
                return true;
            }
            next_threshold_ = std::min(next_threshold_, g + n);
            return false;
        }
        // While emptying moves are kept near the target, a larger bound
        // widens the area and may reach what this one cannot.
        if (allowed_ != ALL_CELLS) next_threshold_ = std::min(next_threshold_, threshold_ + 1);
        const Obstructions need(board_, stuck, allowed_);
        if (need.infeasible()) return false;
        const int f = g + n + std::max(need.extra_moves(), 2);
        if (f > threshold_) {
            next_threshold_ = std::min(next_threshold_, f);
            return false;
        }
        if (table_->seen(PackedBoard::pack(board_), static_cast<uint16_t>(g), iteration_)) return false;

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
            // The child puts back the cell itself and each knocked neighbour,
            // and keeps every obstruction this move does not lift.  Bounds
            // for each set of knocked neighbours, and the least of them.
            const CellSet changed = t.ball[cell][1];
            uint8_t zeros[4];
            int zero_count = 0;
            for (int i = 0; i < nb.count; ++i)
                if (board_[nb.cell[i]] == 0) zeros[zero_count++] = nb.cell[i];
            int bound_for[16];
            int least = INFEASIBLE;
            for (int subset = 0; subset < (1 << zero_count); ++subset) {
                CellSet knocked = 0;
                for (int i = 0; i < zero_count; ++i)
                    if ((subset >> i) & 1) knocked |= bit(zeros[i]);
                int bound = g + 1 + n + 1 + popcount(knocked);
                if (need.any_left(changed, knocked)) bound += std::max(need.extra_moves(changed, knocked), 2);
                bound_for[subset] = bound;
                least = std::min(least, bound);
            }
            if (least > threshold_) {
                next_threshold_ = std::min(next_threshold_, least);
                continue;
            }
            path_.push_back(static_cast<uint8_t>(cell));
            const bool found = for_each_preimage(board_, cell, [&] {
                // The emptied cell must come down to 1 through inverse fills
                // of its neighbours, one each: a value above 1 + its number of
                // neighbours can never be taken away.
                if (board_[cell] > 1 + nb.count) return false;
                int subset = 0;
                for (int i = 0; i < zero_count; ++i)
                    if (board_[zeros[i]] == 1) subset |= 1 << i;
                if (bound_for[subset] > threshold_) {
                    next_threshold_ = std::min(next_threshold_, bound_for[subset]);
                    return false;
                }
                return expand(g + 1);
            });
            path_.pop_back();
            if (found) return true;
            if (out_of_budget_) return false;
        }
        return false;
    }

    Board board_;
    CellSet target_cells_ = 0;
    int m_ = 0;
    int table_bits_;
    // Made when the first iteration starts: most levels need none.
    std::unique_ptr<TranspositionTable> table_;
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
    if (!result.optimal && upper < INFEASIBLE) {
        result.moves = *known;
        // Look for shorter solutions than the best known, each search one
        // move below the last solution found, until the extra budget is spent.
        std::vector<uint8_t> shorter;
        uint64_t left = options.improve_budget;
        while (static_cast<int>(result.moves.size()) > result.lower_bound && left > 0) {
            const uint64_t before = search.nodes();
            const bool found = search.find_within(static_cast<int>(result.moves.size()) - 1, left, shorter);
            left -= std::min(left, search.nodes() - before);
            if (!found) break;
            result.moves = shorter;
        }
        result.nodes = search.nodes();
        if (result.lower_bound >= static_cast<int>(result.moves.size())) {
            result.optimal = true;
            result.lower_bound = static_cast<int>(result.moves.size());
        }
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
