// The level solver over the whole level set: the time it takes and the table
// it produces.  A benchmark: it prints figures and checks nothing.
//
//   solver_bench [LEVELS.TXT] [NODE_BUDGET] [THREADS]
//
// Without arguments it reads content/levels/levels.txt of this source tree,
// with the level tool's default budget (per level, that many nodes for the
// search for a proof and as many again for shorter solutions), on two
// threads: the levels are shared out one at a time, each solved whole by one
// thread.  It prints a line per level, then how many are proven shortest and
// the wall-clock time for all of them.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "content/levels/level_set.h"
#include "content/levels/solver.h"
#include "puzzle/board.h"

int main(int argc, char** argv) {
    // This file lives in bench/ of the source tree.
    std::string source = __FILE__;
    source = source.substr(0, source.rfind('/'));
    source = source.substr(0, source.rfind('/'));
    const std::string path = argc > 1 ? argv[1] : source + "/content/levels/levels.txt";
    const uint64_t budget = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 2'000'000;
    const int threads = argc > 3 ? std::max(1, std::atoi(argv[3])) : 2;

    std::string text;
    if (!levels::read_text_file(path, text)) {
        std::fprintf(stderr, "%s: cannot read\n", path.c_str());
        return 1;
    }
    std::vector<levels::Level> set;
    std::vector<std::string> errors;
    if (!levels::parse_level_set(text, set, errors)) {
        for (const auto& e : errors) std::fprintf(stderr, "%s: %s\n", path.c_str(), e.c_str());
        return 1;
    }

    levels::SolveOptions options;
    options.node_budget = budget;
    options.improve_budget = budget;
    std::printf("solver over %zu levels of %s, node budget %llu (+%llu for shorter solutions)\n\n", set.size(),
                path.c_str(), static_cast<unsigned long long>(budget), static_cast<unsigned long long>(budget));
    std::printf("level  time  cells  shortest  emptying      nodes       ms\n");

    using clock = std::chrono::steady_clock;
    struct Outcome {
        levels::SolveResult result;
        double ms = 0;
    };
    std::vector<Outcome> outcomes(set.size());
    std::atomic<size_t> next{0};
    const auto start = clock::now();
    auto work = [&] {
        for (size_t i = next++; i < set.size(); i = next++) {
            const auto t0 = clock::now();
            outcomes[i].result = levels::solve(set[i].target, options, &set[i].solution);
            outcomes[i].ms = std::chrono::duration<double, std::milli>(clock::now() - t0).count();
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) pool.emplace_back(work);
    for (std::thread& t : pool) t.join();
    const double total = std::chrono::duration<double>(clock::now() - start).count();

    uint64_t all_nodes = 0;
    int proven = 0;
    double slowest = 0, solver_seconds = 0;
    int slowest_level = -1;
    for (size_t i = 0; i < set.size(); ++i) {
        const levels::Level& level = set[i];
        const levels::SolveResult& r = outcomes[i].result;
        const double ms = outcomes[i].ms;
        const int cells = levels::count_non_empty(level.target);
        const int length = static_cast<int>(r.moves.size());
        const int limit = level.index >= 0 && level.index < LEVEL_COUNT ? TimeLimitTable[level.index] : 0;
        char shortest[32];
        if (r.optimal)
            std::snprintf(shortest, sizeof shortest, "%d", length);
        else
            std::snprintf(shortest, sizeof shortest, "%d..%d", r.lower_bound, length);
        std::printf("%5d  %4d  %5d  %8s  %8d  %9llu  %7.1f\n", level.index, limit, cells, shortest, r.emptying_moves,
                    static_cast<unsigned long long>(r.nodes), ms);
        all_nodes += r.nodes;
        proven += r.optimal;
        solver_seconds += ms / 1000;
        if (ms > slowest) {
            slowest = ms;
            slowest_level = level.index;
        }
    }
    std::printf("\n%d of %zu proven shortest in %.2f s on %d thread%s (%.2f s of solving, %llu nodes, %.0f nodes/s); "
                "slowest level %d, %.0f ms\n",
                proven, set.size(), total, threads, threads == 1 ? "" : "s", solver_seconds, static_cast<unsigned long long>(all_nodes),
                solver_seconds > 0 ? static_cast<double>(all_nodes) / solver_seconds : 0.0, slowest_level, slowest);
    return 0;
}
