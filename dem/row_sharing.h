#pragma once

// Threads kept for as long as their owner that share out the rows of each
// block among themselves: starting threads anew for every block of a warp
// cost thousands of thread starts, whose stacks, mapped and unmapped,
// stalled every core the process ran on (bench/README.md, the sixth round).

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace terrafold::dem {

class RowSharing {
public:
    // What one thread does with rows [from, to) of a block; `part` says
    // which thread it is (0 the calling one), so that each may use things
    // of its own.
    using Work = std::function<void(int part, std::int64_t from, std::int64_t to)>;

    // `threads` in all, the calling thread among them (at least one).
    explicit RowSharing(int threads);
    ~RowSharing();
    RowSharing(const RowSharing&) = delete;
    RowSharing& operator=(const RowSharing&) = delete;

    int threads() const { return static_cast<int>(helpers_.size()) + 1; }

    // Runs `work` over rows [from, to) on at most `parts` threads, the
    // calling one among them, which take `rowsATake` rows at a time: a
    // thread the system holds back leaves its rows to the others instead of
    // keeping them all waiting. Returns when every thread it gave the rows
    // to is done. One caller at a time.
    void share(int parts, std::int64_t from, std::int64_t to, std::int64_t rowsATake, const Work& work);

private:
    struct Job;
    void help(int part);
    static void takeRows(Job& job, int part);

    std::vector<std::thread> helpers_;
    std::mutex mutex_;
    std::condition_variable jobGiven_;
    std::condition_variable helpersDone_;
    Job* job_ = nullptr;
    std::uint64_t jobNumber_ = 0;
    int helping_ = 0;  // helpers given the job and not yet done with it
    bool stopping_ = false;
};

}  // namespace terrafold::dem
