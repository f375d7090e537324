// Level design help: shape sketches to levels.  See generator.h.
#include "content/levels/generator.h"

#include "content/levels/player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <sstream>

namespace levels {

namespace {

// 9 lies above every digit a sketch row may hold ('1' to '5'), so a free cell never looks like a
// fixed value.
constexpr uint8_t FREE = 9;  // a sketch cell whose value the generator chooses

// Strips spaces, tabs and carriage returns from both ends, so lines saved with CRLF endings parse
// the same; an all-blank line gives "".
std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// '#' becomes FREE, '.' becomes 0 and a digit its value; every row must hold at least COLUMNS
// characters, which parse_sketches checks for sketches read from text.
Board sketch_board(const Sketch& sketch) {
    Board b{};
    for (int r = 0; r < ROWS; ++r)
        for (int c = 0; c < COLUMNS; ++c) {
            const char ch = sketch.rows[r][static_cast<size_t>(c)];
            b[cell_index(c, r)] = ch == '#' ? FREE : ch == '.' ? 0 : static_cast<uint8_t>(ch - '0');
        }
    return b;
}

// The images of a cell under the kept symmetries, the cell itself first.
std::vector<int> orbit_of(int cell, int symmetries) {
    // Bit 1 is the left-right mirror, bit 2 top-bottom and bit 4 the half turn; the half-turn
    // image is also added when both mirrors are kept, since the two mirrors together make it. The
    // find skips images already present, so a middle-column cell under bit 1 alone has an orbit of
    // one.
    std::vector<int> orbit{cell};
    const int c = column_of(cell), r = row_of(cell);
    auto add = [&](int cc, int rr) {
        const int other = cell_index(cc, rr);
        if (std::find(orbit.begin(), orbit.end(), other) == orbit.end()) orbit.push_back(other);
    };
    if (symmetries & 1) add(COLUMNS - 1 - c, r);
    if (symmetries & 2) add(c, ROWS - 1 - r);
    if ((symmetries & 4) || (symmetries & 3) == 3) add(COLUMNS - 1 - c, ROWS - 1 - r);
    return orbit;
}

// Bit 4 is tested with transform 3, the same pairing shape_symmetries uses to set it; symmetries 0
// always passes.
bool has_symmetries(const Board& b, int symmetries) {
    if ((symmetries & 1) && transform(b, 1) != b) return false;
    if ((symmetries & 2) && transform(b, 2) != b) return false;
    if ((symmetries & 4) && transform(b, 3) != b) return false;
    return true;
}

// The two pools the tricky mode draws from: shape orbits are filled and may take inside detours,
// around orbits only ever take outside detours.
struct Orbits {
    std::vector<std::vector<int>> shape;  // orbits of the sketch's non-empty cells
    std::vector<std::vector<int>> around;  // orbits of empty cells within distance 2
};

// Each cell lands in one orbit only: once an orbit is taken its members are marked done, so the
// orbit's first member is its lowest cell index. An orbit is sorted by that first cell alone, so
// the sketch is expected to keep the chosen symmetries, which design_level ensures by masking with
// shape_symmetries.
Orbits orbits_of(const Board& sketch, int symmetries) {
    Orbits o;
    std::vector<bool> done(CELLS, false);
    for (int cell = 0; cell < CELLS; ++cell) {
        if (done[static_cast<size_t>(cell)]) continue;
        const std::vector<int> orbit = orbit_of(cell, symmetries);
        for (int x : orbit) done[static_cast<size_t>(x)] = true;
        if (sketch[cell] != 0) {
            o.shape.push_back(orbit);
            continue;
        }
        // With an empty sketch nearest stays 99, so no around orbits are made.
        int nearest = 99;
        for (int other = 0; other < CELLS; ++other)
            if (sketch[other] != 0) nearest = std::min(nearest, cell_distance(cell, other));
        if (nearest <= 2) o.around.push_back(orbit);
    }
    return o;
}

// A fill order of the shape's orbits by the sketch's strategy, ties and a
// little noise drawn at random.
std::vector<std::vector<int>> fill_order(const Orbits& orbits, const std::string& strategy, std::mt19937_64& rng) {
    // The centre is the mean column and row of all shape cells; max(n, 1) keeps an empty shape
    // from dividing by zero.
    double cx = 0, cy = 0;
    int n = 0;
    for (const auto& orbit : orbits.shape)
        for (int cell : orbit) {
            cx += column_of(cell);
            cy += row_of(cell);
            ++n;
        }
    cx /= std::max(n, 1);
    cy /= std::max(n, 1);
    std::uniform_real_distribution<double> noise(0.0, 1.0);
    std::vector<std::pair<double, size_t>> keyed;
    for (size_t i = 0; i < orbits.shape.size(); ++i) {
        const int cell = orbits.shape[i][0];
        const double d = std::abs(column_of(cell) - cx) + std::abs(row_of(cell) - cy);
        // Any strategy other than the four named keeps this purely random key. A named strategy
        // draws noise a second time, so the number of draws, and every later draw, depends on the
        // strategy.
        double key = noise(rng) * 100.0;
        if (strategy == "inside") key = d + 1.5 * noise(rng);
        if (strategy == "outside") key = -d + 1.5 * noise(rng);
        if (strategy == "top") key = row_of(cell) + 1.5 * noise(rng);
        if (strategy == "bottom") key = -row_of(cell) + 1.5 * noise(rng);
        keyed.emplace_back(key, i);
    }
    // Sorting ascending puts "inside" nearest the centre first, "outside" farthest first, "top"
    // lowest row numbers first and "bottom" highest first. The 1.5 noise only reorders orbits
    // whose keys lie within 1.5 of each other.
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::vector<int>> out;
    for (const auto& k : keyed) out.push_back(orbits.shape[k.second]);
    return out;
}

// Whether a target fits the sketch: the same non-empty cells, the fixed
// values, and the sketch's symmetries.
bool fits(const Board& target, const Board& sketch, int symmetries) {
    // Only empty against non-empty is compared for '#' cells; digit cells must carry exactly that
    // value.
    for (int cell = 0; cell < CELLS; ++cell) {
        if ((target[cell] != 0) != (sketch[cell] != 0)) return false;
        if (sketch[cell] != 0 && sketch[cell] != FREE && sketch[cell] != target[cell]) return false;
    }
    return has_symmetries(target, symmetries);
}

// More different values, then higher ones, make a fill level more to look at
// and more to think about.
int variety(const Board& b) {
    // Bit v of seen marks value v; bit 0 is masked off so empty cells do not count. Example:
    // values 1, 1, 3 and zeros give 2 distinct values, so 200 + 5 = 205.
    int seen = 0, sum = 0;
    for (uint8_t v : b) {
        seen |= 1 << v;
        sum += v;
    }
    return 100 * __builtin_popcount(static_cast<unsigned>(seen & ~1)) + sum;
}


}  // namespace

bool parse_sketches(const std::string& text, std::vector<Sketch>& sketches, std::vector<std::string>& errors) {
    std::istringstream in(text);
    std::string raw;
    int line_number = 0;
    // current points into sketches and is taken again after each push_back, since the vector may
    // move its elements when it grows.
    Sketch* current = nullptr;
    int rows = 0;
    auto error = [&](const std::string& what) {
        errors.push_back("line " + std::to_string(line_number) + ": " + what);
    };
    while (std::getline(in, raw)) {
        ++line_number;
        const std::string line = trim(raw);
        // Lines starting with '#' are comments unless they are exactly COLUMNS long, in which case
        // they may be a board row such as one beginning with a picture cell.
        if (line.empty() || (line[0] == '#' && line.size() != static_cast<size_t>(COLUMNS))) continue;
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "sketch") {
            Sketch s;
            s.line = line_number;
            words >> s.index;
            std::getline(words, s.name);
            s.name = trim(s.name);
            sketches.push_back(s);
            current = &sketches.back();
            rows = 0;
        } else if (!current) {
            error("a sketch starts with 'sketch INDEX NAME'");
        } else if (key == "mode") {
            words >> current->mode;
        } else if (key == "order") {
            words >> current->order;
        } else if (key == "extra") {
            words >> current->extra_min >> current->extra_max;
        } else if (key == "emptying") {
            words >> current->emptying_min >> current->emptying_max;
        } else if (key == "helpers") {
            words >> current->helpers_min >> current->helpers_max;
        } else if (key == "tries") {
            words >> current->tries;
        } else if (key == "symmetry") {
            std::string which;
            words >> which;
            // Any word other than none, lr, ud or turn asks for all three bits (7); design_level
            // later keeps only those the shape allows.
            current->symmetries = which == "none" ? 0 : which == "lr" ? 1 : which == "ud" ? 2 : which == "turn" ? 4 : 7;
        } else if (key == "bounds") {
            current->accept_bounds = true;
        } else if (line.size() == static_cast<size_t>(COLUMNS) &&
                   line.find_first_not_of(".#12345") == std::string::npos) {
            if (rows >= ROWS)
                error("more than ten rows");
            else
                current->rows[rows++] = line;
        } else {
            error("unexpected '" + line + "'");
        }
    }
    // Rows never given stay empty strings, so a sketch with fewer than ROWS rows gets one error,
    // and the loop breaks after it.
    for (const Sketch& s : sketches)
        for (const std::string& row : s.rows)
            if (row.size() != static_cast<size_t>(COLUMNS)) {
                errors.push_back("sketch " + std::to_string(s.index) + " (line " + std::to_string(s.line) +
                                 "): needs ten rows");
                break;
            }
    // Errors already in the vector from the caller also make this return false.
    return errors.empty();
}

// Bits match has_symmetries and orbit_of: 1 left-right, 2 top-bottom, 4 half turn (transform 3).
int shape_symmetries(const Board& shape) {
    int s = 0;
    if (transform(shape, 1) == shape) s |= 1;
    if (transform(shape, 2) == shape) s |= 2;
    if (transform(shape, 3) == shape) s |= 4;
    return s;
}

// Builds "# LIMIT s, cells M, shortest L" (or "LOW..L" when not proven), then the emptying moves
// and the players' shares, ending in a newline. design_levels prints it without its first two
// characters.
std::string figures_comment(const Level& level, const SolveResult& r, int time_limit) {
    const int m = count_non_empty(level.target);
    const int length = static_cast<int>(r.moves.size());
    std::string s = "# " + std::to_string(time_limit) + " s, cells " + std::to_string(m) + ", shortest ";
    if (r.optimal)
        s += std::to_string(length);
    else
        s += std::to_string(r.lower_bound) + ".." + std::to_string(length);
    // The simulated players on the best solution known.
    Level played = level;
    // The solver's moves replace the level's own solution only when there are any, so the players
    // see the best sequence known.
    if (!r.moves.empty()) played.solution = r.moves;
    const PlayerFigures f = simulate_players(played, time_limit);
    char share[96];
    std::snprintf(share, sizeof share, ", first-time %.0f s = %.2f, practiced %.2f of the real %.1f s",
                  f.first_seconds, f.first_share(), f.practiced_share(), f.real_limit);
    s += ", emptying moves " + std::to_string(r.emptying_moves) + share + "\n";
    return s;
}

// 2.5 s per cell and 8 s per move beyond the cells; 12 cells in 16 moves give 30 + 32 = 62 s.
double model_seconds(int cells, int length) { return 2.5 * cells + 8.0 * (length - cells); }

// Example: 12 cells and 120 s give min ceil((40 - 30) / 8) = 2 and max floor((60 - 30) / 8) = 3.
// max can come out below min or negative, which design_level reports as no excess.
void model_extra_range(int cells, int seconds, int& min_extra, int& max_extra) {
    // 2.5 m + 8 e between a third and a half of the limit.
    min_extra = std::max(0, static_cast<int>(std::ceil((seconds / 3.0 - 2.5 * cells) / 8.0)));
    max_extra = static_cast<int>(std::floor((seconds / 2.0 - 2.5 * cells) / 8.0));
    // Solutions are never exactly one move longer than the cells.
    if (min_extra == 1) min_extra = 2;
}

namespace {

// compose: the '#' cells make a picture of fill moves; each group of digit
// cells is a feature solved on its own.  The parts' solutions, played one
// after another, make a known solution when the parts do not disturb each
// other; a few orders of the parts are tried.
Designed compose_level(const Sketch& sketch, const Board& shape, int symmetries, const Orbits& orbits,
                       std::mt19937_64& rng, const SolveOptions& options, Designed& d) {
    // Feature groups: digit cells within distance 3 of each other (their
    // helpers may meet), none next to a picture cell.
    Board features{};
    // Features are the digit cells; '#' cells belong to the picture and empty cells stay 0.
    for (int cell = 0; cell < CELLS; ++cell)
        if (shape[cell] != FREE) features[cell] = shape[cell];
    std::vector<Board> parts;
    std::vector<bool> seen(CELLS, false);
    // A depth-first flood joins digit cells within distance 3 into one part; a digit cell beside a
    // picture cell ends the whole design with ok still false.
    for (int cell = 0; cell < CELLS; ++cell) {
        if (features[cell] == 0 || seen[static_cast<size_t>(cell)]) continue;
        Board part{};
        std::vector<int> stack{cell};
        seen[static_cast<size_t>(cell)] = true;
        while (!stack.empty()) {
            const int x = stack.back();
            stack.pop_back();
            part[x] = features[x];
            const Neighbours& n = neighbours_of(x);
            for (int i = 0; i < n.count; ++i)
                if (shape[n.cell[i]] == FREE) {
                    d.note = "feature cell " + cell_name(x) + " touches the picture";
                    return d;
                }
            for (int y = 0; y < CELLS; ++y)
                if (features[y] != 0 && !seen[static_cast<size_t>(y)] && cell_distance(x, y) <= 3) {
                    seen[static_cast<size_t>(y)] = true;
                    stack.push_back(y);
                }
        }
        parts.push_back(part);
    }
    std::vector<std::vector<uint8_t>> part_moves;
    for (const Board& part : parts) {
        // Each part is solved alone; an empty move list is read as no solution within the budget.
        const SolveResult r = solve(part, options);
        if (r.moves.empty()) {
            d.note = "a feature has no solution within the budget";
            return d;
        }
        part_moves.push_back(r.moves);
    }
    int best = -1;
    // Each try draws a picture order; a try is only worked on when its picture keeps the
    // symmetries and scores strictly above the best so far.
    for (int t = 0; t < sketch.tries; ++t) {
        std::vector<uint8_t> picture;
        for (const auto& orbit : fill_order(orbits, sketch.order, rng))
            for (int cell : orbit)
                if (shape[cell] == FREE) picture.push_back(static_cast<uint8_t>(cell));
        Board picture_board{};
        for (uint8_t cell : picture) apply_move(picture_board, cell);
        if (!has_symmetries(picture_board, symmetries)) continue;
        Board target = picture_board;
        for (int cell = 0; cell < CELLS; ++cell)
            if (features[cell]) target[cell] = features[cell];
        const int score = variety(picture_board);
        if (score <= best) continue;
        // Picture first, then the features in a drawn order; then features
        // first.
        std::vector<size_t> order(parts.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        // Attempts 0 to 3 click the picture and then the parts; attempts 4 to 7 click the parts
        // first. Each attempt shuffles the part order anew.
        for (int attempt = 0; attempt < 8; ++attempt) {
            std::shuffle(order.begin(), order.end(), rng);
            std::vector<uint8_t> moves;
            if (attempt < 4) moves = picture;
            for (size_t i : order) moves.insert(moves.end(), part_moves[i].begin(), part_moves[i].end());
            if (attempt >= 4) moves.insert(moves.end(), picture.begin(), picture.end());
            const ReplayFigures f = replay(moves, target);
            // Accepted only when the target first shows after the very last move, so no earlier
            // prefix already solves the level.
            if (f.first_match == static_cast<int>(moves.size()) - 1) {
                best = score;
                d.level.target = target;
                d.level.solution = moves;
                break;
            }
        }
    }
    if (best < 0) {
        d.note = "the parts disturb each other in every order tried";
        return d;
    }
    // The solver starts from the composed solution as a known one; its moves replace it when it
    // returns any, and ok is set even when the grade is not proven optimal.
    d.grade = solve(d.level.target, options, &d.level.solution);
    if (!d.grade.moves.empty()) d.level.solution = d.grade.moves;
    d.ok = true;
    return d;
}

}  // namespace

Designed design_level(const Sketch& sketch, int time_limit, uint64_t seed, uint64_t node_budget, bool verbose,
                      const std::function<bool(const Level&)>& promising) {
    Designed d;
    d.level.index = sketch.index;
    d.level.name = sketch.name;
    const Board shape = sketch_board(sketch);
    // Values can keep a mirror only where the mirror pairs are not
    // neighbours: left-right always (the middle column is its own image),
    // top-bottom and the half turn only when the middle rows hold no pair.
    int symmetries = shape_symmetries(shape) & sketch.symmetries;
    // A cell in row ROWS/2 - 1 of any column drops the top-bottom mirror; in the middle column it
    // also drops the half turn.
    for (int c = 0; c < COLUMNS; ++c) {
        const bool middle_pair = shape[cell_index(c, ROWS / 2 - 1)] != 0;
        if (middle_pair && (symmetries & 2)) symmetries &= ~2;
        if (middle_pair && c == COLUMNS / 2 && (symmetries & 4)) symmetries &= ~4;
    }
    // A mirror and the half turn together make the other mirror.
    if ((symmetries & 1) && (symmetries & 4) && !(symmetries & 2)) symmetries &= ~4;
    const Orbits orbits = orbits_of(shape, symmetries);
    // The seed is mixed with the sketch index so that sketches sharing one seed draw different
    // sequences; the +1 keeps index 0 from multiplying to zero.
    std::mt19937_64 rng(seed ^ (0x9e3779b97f4a7c15ull * static_cast<uint64_t>(sketch.index + 1)));
    SolveOptions options;
    options.node_budget = node_budget;
    options.improve_budget = node_budget;

    // Exact mode takes the sketch as the target unchanged, so any '#' cell fails it.
    if (sketch.mode == "exact") {
        d.level.target = shape;
        for (uint8_t v : shape)
            if (v == FREE) {
                d.note = "exact sketches give every value";
                return d;
            }
        d.grade = solve(shape, options);
        d.level.solution = d.grade.moves;
        d.ok = !d.grade.moves.empty();
        if (!d.ok) d.note = "no solution found";
        return d;
    }

    // Flattens an orbit order into clicks, all cells of one orbit in a row; play clicks them on an
    // empty board.
    auto sequence_of = [](const std::vector<std::vector<int>>& orbit_order) {
        std::vector<uint8_t> moves;
        for (const auto& orbit : orbit_order)
            for (int cell : orbit) moves.push_back(static_cast<uint8_t>(cell));
        return moves;
    };
    auto play = [](const std::vector<uint8_t>& moves) {
        Board b{};
        for (uint8_t cell : moves) apply_move(b, cell);
        return b;
    };

    // Fill mode clicks each orbit once in a drawn order and keeps the fitting target with the
    // highest variety. The stored solution stays that fill sequence; the solver only grades it,
    // starting from it.
    if (sketch.mode == "fill") {
        int best = -1;
        for (int t = 0; t < sketch.tries; ++t) {
            const std::vector<uint8_t> moves = sequence_of(fill_order(orbits, sketch.order, rng));
            const Board target = play(moves);
            if (!fits(target, shape, symmetries)) continue;
            const int score = variety(target);
            if (score > best) {
                best = score;
                d.level.target = target;
                d.level.solution = moves;
            }
        }
        if (best < 0) {
            d.note = "no fill order fits the sketch";
            return d;
        }
        d.grade = solve(d.level.target, options, &d.level.solution);
        d.ok = true;
        return d;
    }

    if (sketch.mode == "compose") {
        // The picture keeps its own mirrors, whatever the features do.
        Board picture{};
        for (int cell = 0; cell < CELLS; ++cell) picture[cell] = shape[cell] == FREE ? FREE : 0;
        // The features may break the shape's mirrors, so the symmetries are found again from the
        // picture cells alone, with the same middle-row and mirror-plus-turn rules as for the
        // whole shape.
        int picture_symmetries = shape_symmetries(picture) & sketch.symmetries;
        for (int c = 0; c < COLUMNS; ++c)
            if (picture[cell_index(c, ROWS / 2 - 1)] != 0) {
                picture_symmetries &= ~2;
                if (c == COLUMNS / 2) picture_symmetries &= ~4;
            }
        if ((picture_symmetries & 1) && (picture_symmetries & 4) && !(picture_symmetries & 2)) picture_symmetries &= ~4;
        return compose_level(sketch, shape, picture_symmetries, orbits_of(picture, picture_symmetries), rng, options,
                             d);
    }

    if (sketch.mode != "tricky") {
        d.note = "unknown mode '" + sketch.mode + "'";
        return d;
    }
    // A negative bound in the sketch asks for the model's band from the cell count and the time
    // limit.
    int extra_min = sketch.extra_min, extra_max = sketch.extra_max;
    int shape_cells = 0;
    for (uint8_t v : shape) shape_cells += v != 0;
    if (extra_min < 0 || extra_max < 0) model_extra_range(shape_cells, time_limit, extra_min, extra_max);
    if (extra_min > extra_max) {
        d.note = "the model allows no excess for " + std::to_string(shape_cells) + " cells in " +
                 std::to_string(time_limit) + " s";
        return d;
    }
    // tried keeps the solver from seeing the same target twice. best_miss starts at 0, but the
    // first candidate in range is taken because ok is still false.
    std::set<Board> tried;
    double best_miss = 0;
    std::uniform_int_distribution<int> helper_count(sketch.helpers_min, sketch.helpers_max);
    for (int t = 0; t < sketch.tries; ++t) {
        std::vector<std::vector<int>> events = fill_order(orbits, sketch.order, rng);
        const int helpers = helper_count(rng);
        for (int h = 0; h < helpers; ++h) {
            // A detour: an orbit clicked twice, the second click later.
            const bool outside = !orbits.around.empty() &&
                                 (orbits.shape.empty() || static_cast<int>(rng() % 100) >= sketch.inside_detours_percent);
            const auto& pool = outside ? orbits.around : orbits.shape;
            const std::vector<int>& orbit = pool[rng() % pool.size()];
            size_t first = 0;
            if (outside) {
                // An outside orbit may enter anywhere from before the first event to after the
                // last.
                first = rng() % (events.size() + 1);
            } else {
                // An emptying click on a shape cell after its fill.
                const auto at = std::find(events.begin(), events.end(), orbit);
                // The first click lands after the orbit's first fill, anywhere up to the end.
                // Example: 5 events with the orbit at index 2 give a position of 3, 4 or 5.
                first = static_cast<size_t>(at - events.begin()) + 1 +
                        rng() % static_cast<size_t>(events.end() - at);
            }
            events.insert(events.begin() + static_cast<std::ptrdiff_t>(first), orbit);
            // The second click comes after the first, anywhere up to the end of the grown list.
            const size_t second = first + 1 + rng() % (events.size() - first);
            events.insert(events.begin() + static_cast<std::ptrdiff_t>(second), orbit);
        }
        std::vector<uint8_t> moves = sequence_of(events);
        const Board target = play(moves);
        // An empty target or one already tried is dropped before any replay or solve.
        if (is_empty(target) || !tried.insert(target).second) continue;
        // With a loose shape the target may leave the sketch's cells and its mirrors.
        if (!sketch.loose_shape && !fits(target, shape, symmetries)) continue;
        if (fill_only_solution(target)) continue;
        // Cut the moves after the first time the target shows.
        const ReplayFigures f = replay(moves, target);
        moves.resize(static_cast<size_t>(f.first_match + 1));
        // The caller's test runs on the constructed solution, before the solver, which is the
        // costly step.
        if (promising) {
            Level candidate = d.level;
            candidate.target = target;
            candidate.solution = moves;
            if (!promising(candidate)) continue;
        }
        const SolveResult r = solve(target, options, &moves);
        const int m = count_non_empty(target);
        const int extra = static_cast<int>(r.moves.size()) - m;
        if (verbose)
            std::fprintf(stderr, "  try %d: cells %d, shortest %s%d, emptying %d, nodes %llu\n", t + 1, m,
                         r.optimal ? "" : (std::to_string(r.lower_bound) + "..").c_str(),
                         static_cast<int>(r.moves.size()), r.emptying_moves,
                         static_cast<unsigned long long>(r.nodes));
        const bool in_range = extra >= extra_min && extra <= extra_max &&
                              r.emptying_moves >= sketch.emptying_min && r.emptying_moves <= sketch.emptying_max;
        // Unproven lengths count only when the sketch said "bounds".
        if (in_range && (r.optimal || sketch.accept_bounds)) {
            // Keep the candidate nearest the middle of the model's band.
            const double share = model_seconds(m, static_cast<int>(r.moves.size())) / std::max(time_limit, 1);
            const double miss = std::abs(share - 5.0 / 12.0);
            if (!d.ok || miss < best_miss) {
                best_miss = miss;
                d.level.target = target;
                d.level.solution = r.moves;
                d.grade = r;
                d.ok = true;
                d.note = "candidate " + std::to_string(t + 1);
            }
        }
    }
    if (!d.ok) d.note = "no candidate in range after " + std::to_string(sketch.tries) + " tries";
    return d;
}

int design_levels(int argc, char** argv, const uint16_t* time_limits) {
    const std::string in = argv[2], out = argv[3];
    uint64_t seed = 1, budget = 2'000'000;
    bool verbose = false;
    int only = -1;
    // --verbose is read anywhere; a value flag is read only when a word follows it, and that word
    // is then skipped.
    for (int i = 4; i < argc; ++i) {
        const bool has_value = i + 1 < argc;
        if (std::strcmp(argv[i], "--verbose") == 0) verbose = true;
        if (has_value && std::strcmp(argv[i], "--seed") == 0) seed = std::strtoull(argv[++i], nullptr, 10);
        if (has_value && std::strcmp(argv[i], "--budget") == 0) budget = std::strtoull(argv[++i], nullptr, 10);
        if (has_value && std::strcmp(argv[i], "--only") == 0) only = std::atoi(argv[++i]);
    }
    std::string text;
    if (!read_text_file(in, text)) {
        std::fprintf(stderr, "%s: cannot read\n", in.c_str());
        return 1;
    }
    std::vector<Sketch> sketches;
    std::vector<std::string> errors;
    if (!parse_sketches(text, sketches, errors)) {
        for (const auto& e : errors) std::fprintf(stderr, "%s: %s\n", in.c_str(), e.c_str());
        return 1;
    }
    std::string result;
    int failed = 0;
    for (const Sketch& sketch : sketches) {
        if (only >= 0 && sketch.index != only) continue;
        // A sketch index outside the game's table gets limit 0, so a tricky sketch asking for the
        // model's band gets a negative max and fails with "the model allows no excess".
        const int limit = sketch.index >= 0 && sketch.index < LEVEL_COUNT ? time_limits[sketch.index] : 0;
        // Every sketch gets the same seed; design_level mixes in the index.
        const Designed d = design_level(sketch, limit, seed, budget, verbose);
        if (!d.ok) {
            std::fprintf(stderr, "sketch %d %s: %s\n", sketch.index, sketch.name.c_str(), d.note.c_str());
            ++failed;
            continue;
        }
        const std::string f = figures_comment(d.level, d.grade, limit);
        std::printf("sketch %d %s: %s", sketch.index, sketch.name.c_str(), f.c_str() + 2);
        std::fflush(stdout);
        // Each level is written as a blank line, its figures comment and the formatted level.
        // Failed sketches are left out, but the file is still written.
        result += '\n';
        result += f;
        result += format_level(d.level);
    }
    std::vector<uint8_t> bytes(result.begin(), result.end());
    if (!write_binary_file(out, bytes)) {
        std::fprintf(stderr, "%s: cannot write\n", out.c_str());
        return 1;
    }
    // Returns 1 when any sketch failed, even though the others were written.
    return failed == 0 ? 0 : 1;
}

}  // namespace levels
