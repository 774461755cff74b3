/*
 * Runs jobs of rows through one RowSharing object, 200 in a row for each case, and counts in an
 * atomic per row how often the callback visits it. The counters are checked as soon as share
 * returns, so a row still being worked on then shows up as a failure.
 */
#include "dem/row_sharing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

namespace terrafold::dem {
namespace {

struct SharingCase {
    const char* what;
    int threads;
    int parts;
    std::int64_t from;
    std::int64_t to;
    std::int64_t rowsATake;
};

// Every row done once, by a thread the job was given to, and done when
// share returns, job after job from the same threads.
TEST(RowSharingTest, EveryRowIsDoneOnceByTheThreadsItIsGiven)
{
    const std::vector<SharingCase> cases = {
        {"as many parts as threads", 4, 4, 0, 1000, 4}, {"fewer parts than threads", 6, 2, 10, 517, 3},
        {"more parts than threads", 2, 8, 0, 333, 1},   {"the calling thread alone", 1, 1, 0, 50, 4},
        {"fewer rows than a take", 4, 4, 7, 9, 16},     {"no rows", 3, 3, 5, 5, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RowSharing sharing{c.threads};
        for (int job = 0; job < 200; ++job) {
            // Sized by to rather than to - from, so rows index it directly: with from 10 and to
            // 517, entries 0 to 9 must stay 0.
            std::vector<std::atomic<int>> done(static_cast<std::size_t>(c.to));
            std::atomic<int> outsideParts{0};
            sharing.share(c.parts, c.from, c.to, c.rowsATake, [&](int part, std::int64_t from, std::int64_t to) {
                // The smaller count sets the limit: 2 threads with 8 parts may see parts 0 and 1.
                if (part < 0 || part >= std::min(c.parts, c.threads)) ++outsideParts;
                for (std::int64_t row = from; row < to; ++row) ++done[static_cast<std::size_t>(row)];
            });
            ASSERT_EQ(outsideParts.load(), 0) << "job " << job;
            for (std::int64_t row = 0; row < c.to; ++row) {
                ASSERT_EQ(done[static_cast<std::size_t>(row)].load(), row >= c.from ? 1 : 0)
                    << "job " << job << ", row " << row;
            }
        }
    }
}

}  // namespace
}  // namespace terrafold::dem
