// The clock's arithmetic: tick and retrace times exact at every scale, from
// the first tick to centuries of emulated time.
#include <gtest/gtest.h>

#include "platform/machine.h"

namespace {

__extension__ typedef unsigned __int128 Wide;

TEST(ClockArithmetic, TickAndFrameTimesAreExactAtEveryScale) {
    const uint64_t counts[] = {0, 1, 2, 17, 18, 1'193'182, 1'573'040, 86'400'000, 999'999'999, 1'000'000'000,
                               1'000'000'001, (uint64_t{1} << 47) - 1, uint64_t{1} << 47, (uint64_t{1} << 50) + 12345};
    for (uint64_t n : counts) {
        SCOPED_TRACE(n);
        EXPECT_EQ(machine::tick_time_ns(n), static_cast<uint64_t>(static_cast<Wide>(n) * 65536u * 1'000'000'000u / 1'193'182u));
        if (n < (uint64_t{1} << 40)) {
            const uint64_t start = machine::retrace_start_ns(n);
            EXPECT_EQ(start, static_cast<uint64_t>(static_cast<Wide>(n) * 14'368'000'000u / 1007u));
            // The frame of a moment is the last whose retrace started by then.
            EXPECT_EQ(machine::frame_index_at(start), n);
            if (n > 0) {
                EXPECT_EQ(machine::frame_index_at(start - 1), n - 1);
            }
        }
    }
}

}  // namespace
