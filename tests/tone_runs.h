// Runs of sound in a recording of the speaker's stream, for the audio tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tone_runs {

struct Span {
    size_t start, length;
};

// Runs of sound separated by at least 10 ms of silence.
inline std::vector<Span> tones(const std::vector<int16_t>& s) {
    std::vector<Span> runs;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == 0) {
            ++i;
            continue;
        }
        size_t start = i, last = i;
        for (size_t quiet = 0; i < s.size() && quiet < 480; ++i) {
            if (s[i] != 0) last = i, quiet = 0;
            else ++quiet;
        }
        runs.push_back({start, last + 1 - start});
    }
    return runs;
}

}  // namespace tone_runs
