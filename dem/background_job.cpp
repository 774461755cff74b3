/*
 * Runs jobs one at a time on one kept thread: start hands a job over under the mutex, serve runs
 * it unlocked, and wait blocks until it ends and takes its result.
 */
#include "dem/background_job.h"

#include <utility>

namespace terrafold::dem {

BackgroundJob::BackgroundJob() : thread_([this] { serve(); }) {}

BackgroundJob::~BackgroundJob()
{
    wait();
    {
        std::lock_guard lock{mutex_};
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void BackgroundJob::start(std::function<bool()> job)
{
    {
        std::lock_guard lock{mutex_};
        job_ = std::move(job);
        // Set before the thread wakes, so a wait called straight after start cannot return early.
        running_ = true;
    }
    changed_.notify_all();
}

bool BackgroundJob::wait()
{
    std::unique_lock lock{mutex_};
    changed_.wait(lock, [this] { return !running_; });
    return std::exchange(result_, true);
}

void BackgroundJob::serve()
{
    std::unique_lock lock{mutex_};
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || job_; });
        if (stopping_) return;
        // Emptying job_ keeps the next pass from running the same job again.
        auto job = std::exchange(job_, nullptr);
        lock.unlock();
        const bool result = job();
        lock.lock();
        result_ = result;
        running_ = false;
        changed_.notify_all();
    }
}

}  // namespace terrafold::dem
