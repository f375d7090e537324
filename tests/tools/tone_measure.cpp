// Measures the tones in a raw audio file (signed 16-bit, mono, 48 kHz, as
// SDL's "disk" audio driver writes it).  Prints one line per tone:
//   tone START_MS LENGTH_MS FREQUENCY_HZ
// A tone is a run of sound with no more than 10 ms of silence inside it; its
// frequency is the count of rising zero crossings over its length.
// Also prints "largest_step N", the largest jump between two neighbouring
// samples at the start or end of a tone (a click shows as a large one).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tone_measure FILE.raw\n");
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "rb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::vector<int16_t> samples;
    int16_t buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, sizeof buffer[0], 4096, file)) > 0) samples.insert(samples.end(), buffer, buffer + n);
    std::fclose(file);

    constexpr double kRate = 48000.0;
    constexpr size_t kGap = 480;  // 10 ms
    int largest_step = 0;
    size_t i = 0;
    while (i < samples.size()) {
        if (samples[i] == 0) {
            ++i;
            continue;
        }
        size_t start = i, last = i, quiet = 0;
        for (; i < samples.size() && quiet < kGap; ++i) {
            if (samples[i] != 0) {
                last = i;
                quiet = 0;
            } else {
                ++quiet;
            }
        }
        int crossings = 0;
        size_t first_crossing = 0, last_crossing = 0;
        for (size_t k = start + 1; k <= last; ++k)
            if (samples[k - 1] < 0 && samples[k] >= 0) {
                if (crossings == 0) first_crossing = k;
                last_crossing = k;
                ++crossings;
            }
        // Frequency over whole periods between the first and last rising crossing.
        double hz = crossings > 1 ? (crossings - 1) * kRate / static_cast<double>(last_crossing - first_crossing) : 0.0;
        for (size_t k : {start, last + 1}) {
            int before = k > 0 ? samples[k - 1] : 0;
            int after = k < samples.size() ? samples[k] : 0;
            largest_step = std::max(largest_step, std::abs(after - before));
        }
        std::printf("tone %.2f %.2f %.1f\n", static_cast<double>(start) * 1000.0 / kRate,
                    static_cast<double>(last + 1 - start) * 1000.0 / kRate, hz);
    }
    std::printf("largest_step %d\n", largest_step);
    std::printf("samples %zu\n", samples.size());
    return 0;
}
