#pragma once

// One thread kept for a series of jobs, each running while the thread that
// gave it does something else: the reading of the next block, or the
// writing of the last.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace terrafold::dem {

class BackgroundJob {
public:
    BackgroundJob();
    ~BackgroundJob();  // waits for a job still running
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // Starts `job` on the thread; the one before must have been waited for.
    void start(std::function<bool()> job);

    // Waits for the job started last and returns what it returned: true
    // when there was none.
    bool wait();

private:
    void serve();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<bool()> job_;
    bool running_ = false;
    bool result_ = true;
    bool stopping_ = false;
    std::thread thread_;  // last: it starts once the rest is made
};

}  // namespace terrafold::dem
