// pelorix_levels: the level tool.
//
//   pelorix_levels build LEVELS.TXT OUT.LST   write the game's level file
//   pelorix_levels check LEVELS.TXT           check the set, replaying every
//                                             solution with the game's rule
//   pelorix_levels table LEVELS.TXT [--budget N]
//                                             solve every level, print figures
//                                             (N nodes for the proof, as many
//                                             again for shorter solutions)
//   pelorix_levels solve LEVELS.TXT INDEX [--budget N]
//                                             solve one level, print the moves
//   pelorix_levels annotate LEVELS.TXT [--budget N]
//                                             as table, and store each shorter
//                                             solution found and the figures in
//                                             the comment above each level
//   pelorix_levels play LEVELS.TXT [--chart OUT.PNG]
//                                             the simulated players: per level
//                                             the real limit, a first-time and
//                                             a practiced player's time and
//                                             their shares of it (player.h)
//   pelorix_levels sheet LEVELS.TXT DATA_DIR OUT.PNG
//                                             a picture of every target, drawn
//                                             with the game's tiles
//   pelorix_levels design SHAPES.TXT OUT.TXT [--seed S] [--budget N]
//                                             make levels from shape sketches
//                                             (see generator.h)
//   pelorix_levels curve LEVELS.TXT OUT.TXT --from A --to B [--seed S]
//                                             remake levels A..B to follow the
//                                             simulated players' curve (curve.cpp)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "content/levels/game_replay.h"
#include "content/levels/generator.h"
#include "content/levels/level_set.h"
#include "content/levels/pictures.h"
#include "content/levels/player.h"
#include "content/levels/solver.h"
#include "puzzle/board.h"

namespace {

using namespace levels;

// Nodes per level for the search for a proof (and as many again for shorter
// solutions): a count, so that the figures are the same on any machine.
constexpr uint64_t DEFAULT_BUDGET = 2'000'000;

int usage() {
    std::fprintf(stderr,
                 "usage: pelorix_levels build LEVELS.TXT OUT.LST\n"
                 "       pelorix_levels check LEVELS.TXT\n"
                 "       pelorix_levels table LEVELS.TXT [--budget NODES]\n"
                 "       pelorix_levels solve LEVELS.TXT INDEX [--budget NODES]\n"
                 "       pelorix_levels annotate LEVELS.TXT [--budget NODES]\n"
                 "       pelorix_levels play LEVELS.TXT [--chart OUT.PNG]\n"
                 "       pelorix_levels sheet LEVELS.TXT DATA_DIR OUT.PNG\n"
                 "       pelorix_levels design SHAPES.TXT OUT.TXT [--seed N] [--budget NODES]\n"
                 "       pelorix_levels curve LEVELS.TXT OUT.TXT --from A --to B [--seed N] [--tries N]\n");
    return 2;
}

bool load(const std::string& path, std::vector<Level>& set) {
    std::string text;
    if (!read_text_file(path, text)) {
        std::fprintf(stderr, "%s: cannot read\n", path.c_str());
        return false;
    }
    std::vector<std::string> errors;
    if (!parse_level_set(text, set, errors)) {
        for (const std::string& e : errors) std::fprintf(stderr, "%s: %s\n", path.c_str(), e.c_str());
        return false;
    }
    return true;
}

bool report(const std::string& path, const std::vector<std::string>& problems) {
    for (const std::string& p : problems) std::fprintf(stderr, "%s: %s\n", path.c_str(), p.c_str());
    return problems.empty();
}

int time_limit(int index) { return index >= 0 && index < levels::LEVEL_COUNT ? TimeLimitTable[index] : 0; }

struct Row {
    int index, limit, cells, lower, upper, emptying;
    bool optimal;
    uint64_t nodes;
    double first_share;  // the simulated first-time player's share of the real limit
};

Row solve_row(const Level& level, const SolveOptions& options, SolveResult* out = nullptr) {
    const SolveResult r = solve(level.target, options, &level.solution);
    Row row{level.index,
            time_limit(level.index),
            count_non_empty(level.target),
            r.lower_bound,
            static_cast<int>(r.moves.size()),
            r.emptying_moves,
            r.optimal,
            r.nodes,
            0.0};
    Level played = level;
    if (!r.moves.empty()) played.solution = r.moves;
    row.first_share = simulate_players(played, row.limit).first_share();
    if (out) *out = r;
    return row;
}

void print_header() {
    std::printf("level  time  cells  shortest  emptying  first-time share   nodes\n");
}

void print_row(const Row& row) {
    char shortest[32];
    if (row.optimal)
        std::snprintf(shortest, sizeof shortest, "%d", row.upper);
    else
        std::snprintf(shortest, sizeof shortest, "%d..%d", row.lower, row.upper);
    // Played with the best solution known.
    std::printf("%5d  %4d  %5d  %8s  %8d  %16.2f  %6llu\n", row.index, row.limit, row.cells, shortest, row.emptying,
                row.first_share, static_cast<unsigned long long>(row.nodes));
}

uint64_t parse_budget(int argc, char** argv, int from, uint64_t fallback) {
    for (int i = from; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--budget") == 0) return std::strtoull(argv[i + 1], nullptr, 10);
    return fallback;
}

int command_build(const std::string& in, const std::string& out) {
    std::vector<Level> set;
    if (!load(in, set)) return 1;
    if (!report(in, check_level_set(set))) return 1;
    if (!write_binary_file(out, level_file_bytes(set))) {
        std::fprintf(stderr, "%s: cannot write\n", out.c_str());
        return 1;
    }
    return 0;
}

int command_check(const std::string& in) {
    std::vector<Level> set;
    if (!load(in, set)) return 1;
    bool ok = report(in, check_level_set(set));
    ok = report(in, replay_with_game(set)) && ok;
    if (!ok) return 1;
    std::printf("%s: %zu levels, each named once, all different, every stored solution solves its level with the game's "
                "move rule at its last move\n",
                in.c_str(), set.size());
    return 0;
}

int command_table(const std::string& in, uint64_t budget) {
    std::vector<Level> set;
    if (!load(in, set)) return 1;
    SolveOptions options;
    options.node_budget = budget;
    options.improve_budget = budget;
    print_header();
    for (const Level& level : set) {
        print_row(solve_row(level, options));
        std::fflush(stdout);
    }
    return 0;
}

int command_solve(const std::string& in, int index, uint64_t budget) {
    std::vector<Level> set;
    if (!load(in, set)) return 1;
    for (const Level& level : set) {
        if (level.index != index) continue;
        SolveOptions options;
        options.node_budget = budget;
        options.improve_budget = budget;
        SolveResult r;
        print_header();
        print_row(solve_row(level, options, &r));
        std::printf("solution %s\n", format_moves(r.moves).c_str());
        return 0;
    }
    std::fprintf(stderr, "%s: no level %d\n", in.c_str(), index);
    return 1;
}

// Solves every level, stores a solution shorter than the stored one when the
// search finds one, and writes the solver's figures into the comment line
// above each level.  Everything else in the file stays as it was.
int command_annotate(const std::string& in, uint64_t budget) {
    std::vector<Level> set;
    std::string text;
    if (!load(in, set) || !read_text_file(in, text)) return 1;
    std::vector<std::string> lines;
    for (size_t pos = 0; pos < text.size();) {
        const size_t end = text.find('\n', pos);
        lines.push_back(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        pos = end == std::string::npos ? text.size() : end + 1;
    }
    SolveOptions options;
    options.node_budget = budget;
    options.improve_budget = budget;
    // From the last level up, so that an inserted line moves nothing above.
    for (auto level = set.rbegin(); level != set.rend(); ++level) {
        const SolveResult r = solve(level->target, options, &level->solution);
        size_t header = static_cast<size_t>(level->line - 1);
        if (!r.moves.empty() && r.moves.size() < level->solution.size()) {
            std::printf("level %d: %zu -> %zu moves\n", level->index, level->solution.size(), r.moves.size());
            for (size_t i = header + 1; i < lines.size(); ++i)
                if (lines[i].rfind("solution", 0) == 0) {
                    lines[i] = "solution " + format_moves(r.moves);
                    break;
                }
        }
        std::string comment = figures_comment(*level, r, time_limit(level->index));
        comment.pop_back();  // its newline
        if (header > 0 && lines[header - 1].rfind("# ", 0) == 0 && lines[header - 1].find(", cells ") != std::string::npos)
            lines[header - 1] = comment;
        else
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(header), comment);
    }
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        out += lines[i];
        if (i + 1 < lines.size() || (!text.empty() && text.back() == '\n')) out += '\n';
    }
    std::vector<uint8_t> bytes(out.begin(), out.end());
    if (!write_binary_file(in, bytes)) {
        std::fprintf(stderr, "%s: cannot write\n", in.c_str());
        return 1;
    }
    return 0;
}

int command_play(const std::string& in, const char* chart) {
    std::vector<Level> set;
    if (!load(in, set)) return 1;
    std::vector<PlayerFigures> figures;
    for (const Level& level : set) figures.push_back(simulate_players(level, time_limit(level.index)));
    std::fputs(player_table(figures).c_str(), stdout);
    if (chart && !write_player_chart(chart, figures)) {
        std::fprintf(stderr, "%s: cannot write\n", chart);
        return 1;
    }
    return 0;
}

int command_sheet(const std::string& in, const std::string& data_dir, const std::string& out) {
    std::vector<Level> set;
    if (!load(in, set)) return 1;
    std::string error;
    if (!write_contact_sheet(out, set, data_dir, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string command = argv[1];
    if (command == "build" && argc == 4) return command_build(argv[2], argv[3]);
    if (command == "check" && argc == 3) return command_check(argv[2]);
    if (command == "table") return command_table(argv[2], parse_budget(argc, argv, 3, DEFAULT_BUDGET));
    if (command == "solve" && argc >= 4)
        return command_solve(argv[2], std::atoi(argv[3]), parse_budget(argc, argv, 4, DEFAULT_BUDGET));
    if (command == "annotate") return command_annotate(argv[2], parse_budget(argc, argv, 3, DEFAULT_BUDGET));
    if (command == "play" && (argc == 3 || (argc == 5 && std::strcmp(argv[3], "--chart") == 0)))
        return command_play(argv[2], argc == 5 ? argv[4] : nullptr);
    if (command == "sheet" && argc == 5) return command_sheet(argv[2], argv[3], argv[4]);
    if (command == "curve" && argc >= 4) return design_curve(argc, argv, TimeLimitTable);
    if (command == "design" && argc >= 4) return design_levels(argc, argv, TimeLimitTable);
    return usage();
}
