// The simulated players.  See player.h for the idea.
//
// The first-time player's time is
//   reading the target + clicks * a Keystroke-Level click * (1 + slips)
//   + for each detour: candidates tried * thinking time per candidate.
// The clicks are those of the shortest solution (a player who finds the
// detours plays no more than that, and slips are charged separately).  A
// detour is an emptying move of the solution together with the fill of the
// same cell before it; it is needed from that fill on.  At that point the
// player has placed every target cell the peel rule allows, and looks at the
// target cells still unplaced (the stuck cells).  Candidates are tried in the
// order a person tries them:
//   1. empty cells outside the target next to a stuck cell (a helper beside
//      the trouble is the first idea),
//   2. the stuck cells themselves and placed target cells next to them (fill
//      one early, or empty one and fill it again),
//   3. empty cells outside the target two steps from a stuck cell.
// Not knowing which one works, the player finds the carrier of the solution's
// detour on average halfway through its group, after every earlier group.
//
// The practiced player clicks the stored solution from memory: a short recall
// per click, the pointer's way from cell to cell by Fitts's law, and the press.
#include "content/levels/player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace levels {

namespace {

// --- The clock --------------------------------------------------------------
// Timer ticks a nominal second and rows of the time bar (the game's clock).
constexpr int TICKS_PER_NOMINAL_SECOND = 18;
constexpr int BAR_ROWS = 78;
// The PC timer: 1193182 Hz divided by 65536, about 18.2065 ticks a second.
constexpr double TICKS_PER_REAL_SECOND = 1193182.0 / 65536.0;

// --- The Keystroke-Level Model (Card, Moran and Newell) ----------------------
// M: a mental act (deciding which cell is next, checking a neighbour count).
constexpr double MENTAL_SECONDS = 1.35;
// P: pointing the mouse at a target on the screen.
constexpr double POINT_SECONDS = 1.1;
// BB: pressing and releasing the mouse button.
constexpr double PRESS_SECONDS = 0.2;
// A first-timer's click: decide, point, press (2.65 s).
constexpr double FIRST_CLICK_SECONDS = MENTAL_SECONDS + POINT_SECONDS + PRESS_SECONDS;
// Slips: one click in ten goes wrong and costs about one more click to put
// right, so every click costs 10 % more on average.
constexpr double SLIP_RATE = 0.10;
// Reading the target before the first click: one mental act.
constexpr double READ_TARGET_SECONDS = MENTAL_SECONDS;
// Trying one candidate detour: one mental act to pick the cell and imagine
// its click, one to imagine undoing it later, and one to run the peel rule
// again over the neighbours it changed (4.05 s).
constexpr double TRY_SECONDS = 3 * MENTAL_SECONDS;

// --- The practiced player ---------------------------------------------------
// Recalling the next cell of a learned sequence: a short retrieval, about a
// quarter of a full mental act.
constexpr double RECALL_SECONDS = 0.35;
// Fitts's law for a mouse, T = a + b * log2(1 + D / W) (Shannon form): a and
// b as measured for mouse pointing (MacKenzie), W the width of a cell.
constexpr double FITTS_A_SECONDS = 0.2;
constexpr double FITTS_B_SECONDS_PER_BIT = 0.15;
constexpr double CELL_PIXELS = 16.0;
// Where the pointer rests when the level starts: the middle of the board
// (the game puts it nowhere in particular; the middle is a fair average).
constexpr double START_X = 3.0 * CELL_PIXELS, START_Y = 4.5 * CELL_PIXELS;

using CellList = std::vector<int>;

bool adjacent_to(int cell, const std::vector<bool>& set) {
    const Neighbours& n = neighbours_of(cell);
    for (int i = 0; i < n.count; ++i)
        if (set[n.cell[i]]) return true;
    return false;
}

int distance_to(int cell, const std::vector<bool>& set) {
    int best = 99;
    for (int other = 0; other < CELLS; ++other)
        if (set[static_cast<size_t>(other)]) best = std::min(best, cell_distance(cell, other));
    return best;
}

// The peel rule run forwards from `placed`: places every target cell that has
// exactly value - 1 target neighbours still unplaced, as long as there is one.
// Returns the cells left unplaced.
std::vector<bool> peel_forwards(const Board& target, std::vector<bool> placed) {
    for (bool changed = true; changed;) {
        changed = false;
        for (int cell = 0; cell < CELLS; ++cell) {
            if (target[cell] == 0 || placed[static_cast<size_t>(cell)]) continue;
            const Neighbours& n = neighbours_of(cell);
            int unplaced = 0;
            for (int i = 0; i < n.count; ++i)
                unplaced += target[n.cell[i]] != 0 && !placed[n.cell[i]];
            if (unplaced == target[cell] - 1) {
                placed[static_cast<size_t>(cell)] = true;
                changed = true;
            }
        }
    }
    std::vector<bool> stuck(CELLS, false);
    for (int cell = 0; cell < CELLS; ++cell)
        stuck[static_cast<size_t>(cell)] = target[cell] != 0 && !placed[static_cast<size_t>(cell)];
    return stuck;
}

// Finding the detour whose carrier is `carrier`, needed from move `start` of
// `moves` on (the board before that move is `before`).
DetourFigures find_detour(const Board& target, const std::vector<uint8_t>& moves, size_t start, const Board& before,
                          int carrier) {
    // Target cells already in place: their last click is a fill before
    // `start`, and from there on only the final fills of target neighbours
    // change them (as the peel rule counts).  A cell that a detour will still
    // raise or lower is not in place yet.
    std::vector<bool> placed(CELLS, false);
    {
        std::vector<size_t> last(CELLS, moves.size());
        for (size_t i = 0; i < moves.size(); ++i) last[moves[i]] = i;
        for (int cell = 0; cell < CELLS; ++cell) {
            const size_t at = last[static_cast<size_t>(cell)];
            if (target[cell] == 0 || at == moves.size() || at >= start) continue;
            bool settled = true;
            for (size_t i = start; i < moves.size(); ++i) {
                const int other = moves[i];
                if (cell_distance(cell, other) == 1 && (target[other] == 0 || last[static_cast<size_t>(other)] != i))
                    settled = false;
            }
            placed[static_cast<size_t>(cell)] = settled;
        }
    }
    std::vector<bool> stuck = peel_forwards(target, placed);
    auto none = [](const std::vector<bool>& s) { return std::none_of(s.begin(), s.end(), [](bool b) { return b; }); };
    if (none(stuck))  // the rule alone would finish: the trouble is what is left
        for (int cell = 0; cell < CELLS; ++cell)
            stuck[static_cast<size_t>(cell)] = target[cell] != 0 && !placed[static_cast<size_t>(cell)];
    if (none(stuck)) {  // a detour at the very end: the trouble is around the carrier
        const Neighbours& n = neighbours_of(carrier);
        for (int i = 0; i < n.count; ++i) stuck[n.cell[i]] = target[n.cell[i]] != 0;
        stuck[static_cast<size_t>(carrier)] = target[carrier] != 0;
    }
    if (none(stuck))  // a helper away from the target: the trouble is the whole target
        for (int cell = 0; cell < CELLS; ++cell) stuck[static_cast<size_t>(cell)] = target[cell] != 0;

    CellList groups[3];
    for (int cell = 0; cell < CELLS; ++cell) {
        const bool outside = target[cell] == 0 && before[cell] == 0;
        if (stuck[static_cast<size_t>(cell)] || (target[cell] != 0 && adjacent_to(cell, stuck)))
            groups[1].push_back(cell);
        else if (outside && adjacent_to(cell, stuck))
            groups[0].push_back(cell);
        else if (outside && distance_to(cell, stuck) == 2)
            groups[2].push_back(cell);
    }
    DetourFigures d;
    d.carrier = carrier;
    d.stuck_cells = static_cast<int>(std::count(stuck.begin(), stuck.end(), true));
    d.candidates = static_cast<int>(groups[0].size() + groups[1].size() + groups[2].size());
    double earlier = 0;
    for (const CellList& g : groups) {
        if (std::find(g.begin(), g.end(), carrier) != g.end()) {
            d.tried = earlier + (static_cast<double>(g.size()) + 1) / 2;
            return d;
        }
        earlier += static_cast<double>(g.size());
    }
    d.tried = earlier + 1;  // farther than any idea: found after all of them
    return d;
}

double centre_x(int cell) { return (column_of(cell) + 0.5) * CELL_PIXELS; }
double centre_y(int cell) { return (row_of(cell) + 0.5) * CELL_PIXELS; }

}  // namespace

double real_limit_seconds(int nominal_seconds) {
    const int step = TICKS_PER_NOMINAL_SECOND * nominal_seconds / BAR_ROWS;
    return (BAR_ROWS * step + 1) / TICKS_PER_REAL_SECOND;
}

PlayerFigures simulate_players(const Level& level, int nominal_limit) {
    PlayerFigures f;
    f.index = level.index;
    f.nominal_limit = nominal_limit;
    f.real_limit = real_limit_seconds(nominal_limit);
    f.cells = count_non_empty(level.target);
    const std::vector<uint8_t>& moves = level.solution;
    f.clicks = static_cast<int>(moves.size());

    // The boards before each move, and where each detour starts.
    std::vector<Board> before(moves.size());
    Board board{};
    std::vector<int> last_fill(CELLS, -1);
    for (size_t i = 0; i < moves.size(); ++i) {
        before[i] = board;
        const int cell = moves[i];
        if (apply_move(board, cell)) {
            last_fill[static_cast<size_t>(cell)] = static_cast<int>(i);
        } else {
            const size_t start = last_fill[static_cast<size_t>(cell)] >= 0
                                     ? static_cast<size_t>(last_fill[static_cast<size_t>(cell)])
                                     : i;
            f.detours.push_back(find_detour(level.target, moves, start, before[start], cell));
        }
    }

    double thinking = 0;
    for (const DetourFigures& d : f.detours) thinking += d.tried * TRY_SECONDS;
    f.first_seconds = READ_TARGET_SECONDS + f.clicks * FIRST_CLICK_SECONDS * (1 + SLIP_RATE) + thinking;

    double practiced = 0, x = START_X, y = START_Y;
    for (uint8_t cell : moves) {
        const double distance = std::hypot(centre_x(cell) - x, centre_y(cell) - y);
        practiced += RECALL_SECONDS + FITTS_A_SECONDS + FITTS_B_SECONDS_PER_BIT * std::log2(1 + distance / CELL_PIXELS) +
                     PRESS_SECONDS;
        x = centre_x(cell);
        y = centre_y(cell);
    }
    f.practiced_seconds = practiced;
    return f;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string player_table(const std::vector<PlayerFigures>& figures) {
    std::string out =
        "level  limit  real s  cells  clicks  detours  tried  first s  share  practiced s  share\n";
    char line[160];
    for (const PlayerFigures& f : figures) {
        double tried = 0;
        for (const DetourFigures& d : f.detours) tried += d.tried;
        std::snprintf(line, sizeof line, "%5d  %5d  %6.1f  %5d  %6d  %7zu  %5.1f  %7.1f  %5.2f  %11.1f  %5.2f\n",
                      f.index, f.nominal_limit, f.real_limit, f.cells, f.clicks, f.detours.size(), tried,
                      f.first_seconds, f.first_share(), f.practiced_seconds, f.practiced_share());
        out += line;
    }
    out += "\nfirst-time share of the real limit by block (median, lowest, highest):\n";
    for (int block = 0; block < 10; ++block) {
        std::vector<double> shares;
        for (const PlayerFigures& f : figures)
            if (f.index / 10 == block) shares.push_back(f.first_share());
        if (shares.empty()) continue;
        std::snprintf(line, sizeof line, "  %2d-%2d  %.2f  %.2f  %.2f\n", block * 10, block * 10 + 9, median(shares),
                      *std::min_element(shares.begin(), shares.end()), *std::max_element(shares.begin(), shares.end()));
        out += line;
    }
    return out;
}

}  // namespace levels
