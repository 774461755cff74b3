/*
 * Keeps helper threads asleep until a job is given, then lets them and the calling thread draw
 * rows from one atomic counter until it passes the end. The job is published under the mutex with
 * a new number, by which a helper knows it has not seen it yet. The caller leaves only when no
 * counted helper is still busy.
 */
#include "dem/row_sharing.h"

#include <algorithm>
#include <atomic>

namespace terrafold::dem {

struct RowSharing::Job {
    const Work& work;
    std::int64_t to;
    std::int64_t rowsATake;
    int parts;
    std::atomic<std::int64_t> next;
};

RowSharing::RowSharing(int threads)
{
    for (int part = 1; part < threads; ++part) helpers_.emplace_back([this, part] { help(part); });
}

RowSharing::~RowSharing()
{
    {
        std::lock_guard lock{mutex_};
        stopping_ = true;
    }
    jobGiven_.notify_all();
    for (auto& helper : helpers_) helper.join();
}

void RowSharing::takeRows(Job& job, int part)
{
    // With rows 0 to 10 taken 4 at a time, the takes are 0-4, 4-8 and 8-10; the next fetch yields
    // 12 and ends the loop.
    for (std::int64_t first = job.next.fetch_add(job.rowsATake); first < job.to;
         first = job.next.fetch_add(job.rowsATake)) {
        job.work(part, first, std::min(first + job.rowsATake, job.to));
    }
}

void RowSharing::share(int parts, std::int64_t from, std::int64_t to, std::int64_t rowsATake, const Work& work)
{
    parts = std::clamp(parts, 1, threads());
    Job job{work, to, std::max<std::int64_t>(rowsATake, 1), parts, {from}};
    if (parts > 1) {
        {
            std::lock_guard lock{mutex_};
            job_ = &job;
            ++jobNumber_;
            helping_ = parts - 1;
        }
        jobGiven_.notify_all();
    }
    takeRows(job, 0);
    if (parts > 1) {
        // The job lives on this stack: no helper may still hold it.
        std::unique_lock lock{mutex_};
        helpersDone_.wait(lock, [this] { return helping_ == 0; });
        job_ = nullptr;
    }
}

void RowSharing::help(int part)
{
    std::uint64_t jobsSeen = 0;
    std::unique_lock lock{mutex_};
    for (;;) {
        jobGiven_.wait(lock, [&] { return stopping_ || jobNumber_ != jobsSeen; });
        if (stopping_) return;
        jobsSeen = jobNumber_;
        Job* job = job_;
        // A helper may wake after the job has ended, or have a part beyond those asked for: it was
        // not counted in helping_ and must not lower it.
        if (job == nullptr || part >= job->parts) continue;
        lock.unlock();
        takeRows(*job, part);
        lock.lock();
        if (--helping_ == 0) helpersDone_.notify_one();
    }
}

}  // namespace terrafold::dem
