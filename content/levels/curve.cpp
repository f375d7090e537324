// The `curve` command: remakes a range of levels so that the first-time
// player's share of the real limit follows a rising curve.
//
//   pelorix_levels curve LEVELS.TXT OUT.TXT --from A --to B [--seed S] [--tries N]
//                        [--budget NODES] [--slack SHARE]
//
// For each level in A..B it draws shapes (a blob or two of cells, with a
// mirror or none, anywhere on the board), gives them values with the design
// help's fill and tricky modes (the shortest solution proven by the solver
// within a small node budget, so that the whole set stays quick to prove),
// plays each candidate with the simulated players, and keeps the candidate
// nearest the curve that has the level's number of emptying moves.  From
// level 60 on the detours go more and more through the target's own cells
// (which a person thinks of after the helpers beside the trouble) and may
// leave the drawn shape; a candidate whose constructed solution already plays
// too easily is dropped before the solver sees it.  Levels outside A..B are
// copied as they are; no target repeats one of another level (also not
// mirrored or turned).  The figures of the players decide; the shapes are
// only where the search starts.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>

#include "content/levels/generator.h"
#include "content/levels/player.h"

namespace levels {

namespace {

// The first-time share the curve asks of level `index`: from 0.58 at level 10
// rising evenly to 0.80 at level 98, and the finale above the last block.
double curve_share(int index) {
    if (index == 99) return 0.84;
    return 0.58 + 0.22 * std::max(0, index - 10) / 88.0;
}

// Emptying moves the level's shortest solution has: none while the rule is
// learnt, then now and then one, then more as the set goes on.
void emptying_range(int index, int limit, int& low, int& high) {
    if (index < 20 || limit < 40) low = high = 0;
    else if (index < 61 && limit < 60) low = 0, high = 1;
    else if (index < 41) low = high = index % 3 == 1 ? 1 : 0;
    else if (index < 61) low = 1, high = 2;
    else if (index < 80) low = 1, high = 3;
    else low = 2, high = 4;
}

constexpr uint8_t FREE_CELL = 9;

// A random shape of about `size` cells with the mirror `symmetry` (0 none,
// 1 left-right, 2 top-bottom, 4 half turn): one or two blobs grown cell by
// cell.  A top-bottom mirror keeps rows 4 and 5 empty and a half turn the
// middle pair, since neighbouring mirror cells cannot keep equal values.
Board random_shape(std::mt19937_64& rng, int size, int symmetry) {
    auto image = [&](int cell) {
        const int c = column_of(cell), r = row_of(cell);
        if (symmetry == 1) return cell_index(COLUMNS - 1 - c, r);
        if (symmetry == 2) return cell_index(c, ROWS - 1 - r);
        if (symmetry == 4) return cell_index(COLUMNS - 1 - c, ROWS - 1 - r);
        return cell;
    };
    auto allowed = [&](int cell) {
        const int c = column_of(cell), r = row_of(cell);
        if (symmetry == 2 && (r == 4 || r == 5)) return false;
        if (symmetry == 4 && c == 3 && (r == 4 || r == 5)) return false;
        return true;
    };
    Board shape{};
    int cells = 0;
    auto add = [&](int cell) {
        for (int x : {cell, image(cell)})
            if (!shape[x]) {
                shape[x] = FREE_CELL;
                ++cells;
            }
    };
    const int blobs = size >= 8 && rng() % 4 == 0 ? 2 : 1;
    for (int b = 0; b < blobs; ++b) {
        int start = 0;
        do start = static_cast<int>(rng() % CELLS);
        while (!allowed(start) || shape[start]);
        add(start);
        std::vector<int> members{start};
        const int goal = b + 1 == blobs ? size : size * (b + 1) / blobs;
        for (int guard = 0; cells < goal && guard < 400; ++guard) {
            const int from = members[rng() % members.size()];
            const Neighbours& n = neighbours_of(from);
            const int next = n.cell[rng() % n.count];
            if (shape[next] || !allowed(next)) continue;
            add(next);
            members.push_back(next);
        }
    }
    return shape;
}

Sketch sketch_of(const Board& shape, int index, const std::string& mode, int symmetry, int emptying) {
    Sketch s;
    s.index = index;
    s.mode = mode;
    s.symmetries = symmetry;
    const char* orders[] = {"random", "inside", "outside", "top", "bottom"};
    s.order = orders[index % 5];
    s.emptying_min = emptying > 1 ? 2 : emptying;
    s.emptying_max = emptying > 1 ? 4 : emptying;
    s.helpers_min = emptying;
    s.helpers_max = emptying + 1;
    s.extra_min = 2 * emptying;
    s.extra_max = 2 * emptying + 6;
    s.tries = 1;
    // Late in the set, detours through the target's own cells: a helper
    // beside the trouble is the first thing a person tries.
    s.inside_detours_percent = index >= 80 ? 100 : index >= 60 ? 70 : 33;
    s.loose_shape = index >= 60;
    for (int r = 0; r < ROWS; ++r) {
        s.rows[r].assign(COLUMNS, '.');
        for (int c = 0; c < COLUMNS; ++c)
            if (shape[cell_index(c, r)]) s.rows[r][static_cast<size_t>(c)] = '#';
    }
    return s;
}

}  // namespace

int design_curve(int argc, char** argv, const uint16_t* time_limits) {
    const std::string in = argv[2], out = argv[3];
    int from = 10, to = 99, tries = 400;
    uint64_t seed = 1, budget = 200'000;
    double slack = 0.06;  // how far below the curve a constructed solution may play and still be solved
    for (int i = 4; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--from") == 0) from = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--to") == 0) to = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--seed") == 0) seed = std::strtoull(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--tries") == 0) tries = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--budget") == 0) budget = std::strtoull(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--slack") == 0) slack = std::atof(argv[++i]);
    }
    std::string text;
    std::vector<Level> set;
    std::vector<std::string> errors;
    if (!read_text_file(in, text) || !parse_level_set(text, set, errors)) {
        std::fprintf(stderr, "%s: cannot read the level set\n", in.c_str());
        return 1;
    }
    std::set<Board> taken;
    for (const Level& level : set)
        if (level.index < from || level.index > to) taken.insert(canonical(level.target));

    // The whole set is written again after each level made, so that a long
    // run can be stopped and its finished levels kept.
    auto write_all = [&] {
        std::string result;
        for (const Level& level : set) {
            SolveResult figures;
            figures.optimal = true;
            figures.moves = level.solution;
            figures.lower_bound = static_cast<int>(level.solution.size());
            figures.emptying_moves = replay(level.solution, level.target).emptying_moves;
            result += '\n';
            result += figures_comment(level, figures, time_limits[level.index]);
            result += format_level(level);
        }
        std::vector<uint8_t> bytes(result.begin(), result.end());
        return write_binary_file(out, bytes);
    };
    for (Level& level : set) {
        const int limit = time_limits[level.index];
        if (level.index >= from && level.index <= to) {
            std::mt19937_64 rng(seed * 7919 + static_cast<uint64_t>(level.index));
            const double goal = curve_share(level.index);
            const double real = real_limit_seconds(limit);
            int low = 0, high = 0;
            emptying_range(level.index, limit, low, high);
            Designed best;
            double best_miss = 1e9;
            for (int t = 0; t < tries && best_miss > 0.015; ++t) {
                const int emptying = low + static_cast<int>(rng() % static_cast<uint64_t>(high - low + 1));
                // Cells: at most what the clicks alone allow, at least a third of it.
                const double click_seconds = 2.65 * 1.1;
                const int most = std::clamp(static_cast<int>((goal * real - 1.35) / click_seconds) - 2 * emptying, 3, 46);
                const int fewest = level.index < 16 ? most : std::max(3, level.index >= 80 ? most / 2 : most / 3);
                const int size = fewest + static_cast<int>(rng() % static_cast<uint64_t>(most - fewest + 1));
                const int symmetries[] = {0, 0, 0, 1, 2, 4};
                // (Late targets keep no mirror: detours inside the shape rarely keep one.)
                const int symmetry = level.index >= 80 ? 0 : symmetries[rng() % 6];
                const Board shape = random_shape(rng, size, symmetry);
                const Sketch sketch = sketch_of(shape, level.index, emptying == 0 ? "fill" : "tricky", symmetry, emptying);
                // A candidate whose constructed solution already plays too
                // easily is not worth a proof: the shortest is no longer.
                auto promising = [&](const Level& candidate) {
                    const double share = simulate_players(candidate, limit).first_share();
                    return share > goal - slack && share < goal + 1.2;
                };
                Designed d = design_level(sketch, limit, rng(), budget, false, promising);
                if (!d.ok || !d.grade.optimal) continue;
                if (taken.count(canonical(d.level.target))) continue;
                if (d.grade.emptying_moves < low || d.grade.emptying_moves > high) continue;
                d.level.name = level.name;
                const double share = simulate_players(d.level, limit).first_share();
                const double miss = std::abs(share - goal);
                if (miss < best_miss) {
                    best_miss = miss;
                    best = d;
                }
            }
            if (!best.ok) {
                std::fprintf(stderr, "level %d: no candidate\n", level.index);
            } else {
                level.target = best.level.target;
                level.solution = best.level.solution;
                const PlayerFigures f = simulate_players(level, limit);
                std::printf("level %d: cells %d, shortest %zu, emptying %d, share %.2f (curve %.2f)\n", level.index,
                            f.cells, level.solution.size(), best.grade.emptying_moves, f.first_share(), goal);
                std::fflush(stdout);
            }
            taken.insert(canonical(level.target));
            if (!write_all()) {
                std::fprintf(stderr, "%s: cannot write\n", out.c_str());
                return 1;
            }
        }
    }
    if (!write_all()) {
        std::fprintf(stderr, "%s: cannot write\n", out.c_str());
        return 1;
    }
    return 0;
}

}  // namespace levels
