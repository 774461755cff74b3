#include "dem/row_blocks.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "dem/tuning.h"

namespace terrafold::dem {
namespace {

// Whole multiples of kRowGranule, which tuning.h says why.
std::int64_t rowsPerBlock(std::int64_t columns, std::int64_t samplesPerBlock)
{
    std::int64_t rows = std::max<std::int64_t>(1, samplesPerBlock / std::max<std::int64_t>(columns, 1));
    return rows >= kRowGranule ? rows / kRowGranule * kRowGranule : rows;
}

// One thread for all the blocks a reading reads ahead: a thread started
// for each block cost more than the block's reading where blocks are small
// and many (bench/README.md, the sixth round).
class ReadAhead {
public:
    explicit ReadAhead(const RowReader& read) : read_(read), thread_([this] { serve(); }) {}
    ~ReadAhead()
    {
        {
            std::lock_guard lock{mutex_};
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    void start(std::int64_t firstRow, std::int64_t rowCount, void* heights)
    {
        {
            std::lock_guard lock{mutex_};
            request_ = Request{firstRow, rowCount, heights};
            done_ = false;
        }
        changed_.notify_all();
    }

    // Whether the block started last was read, once it is.
    bool wait()
    {
        std::unique_lock lock{mutex_};
        changed_.wait(lock, [this] { return done_; });
        return lastReadWhole_;
    }

private:
    struct Request {
        std::int64_t firstRow = 0;
        std::int64_t rowCount = 0;
        void* heights = nullptr;
    };

    void serve()
    {
        std::unique_lock lock{mutex_};
        for (;;) {
            changed_.wait(lock, [this] { return stopping_ || request_.heights != nullptr; });
            if (stopping_) return;
            const Request request = std::exchange(request_, Request{});
            lock.unlock();
            const bool read = read_(request.firstRow, request.rowCount, request.heights);
            lock.lock();
            lastReadWhole_ = read;
            done_ = true;
            changed_.notify_all();
        }
    }

    const RowReader& read_;
    std::mutex mutex_;
    std::condition_variable changed_;
    Request request_;
    bool done_ = true;
    bool lastReadWhole_ = true;
    bool stopping_ = false;
    std::thread thread_;  // last: it starts once the rest is made
};

}  // namespace

RowBlocks rowBlocksOf(std::int64_t bytes, std::int64_t bytesPerHeight, std::int64_t samplesPerRowBlock, bool readAhead)
{
    return {std::min(samplesPerRowBlock, bytes / bytesPerHeight), readAhead};
}

template <typename Height>
bool forEachRowBlock(const RowReader& read, std::int64_t columns, std::int64_t rows, std::int64_t samplesPerBlock,
                     bool readAhead,
                     const std::function<bool(std::int64_t firstRow, std::span<const Height> heights)>& use)
{
    const std::int64_t blockRows = std::min(rowsPerBlock(columns, samplesPerBlock), rows);
    auto rowsFrom = [&](std::int64_t row) { return std::min(blockRows, rows - row); };
    auto blockSize = static_cast<std::size_t>(blockRows * columns);
    std::vector<Height> current(blockSize);
    std::vector<Height> next(readAhead ? blockSize : 0);
    if (rows <= 0) return true;
    if (!read(0, rowsFrom(0), current.data())) return false;
    std::optional<ReadAhead> reader;
    if (readAhead && blockRows < rows) reader.emplace(read);
    for (std::int64_t row = 0; row < rows; row += blockRows) {
        const std::int64_t nextRow = row + blockRows;
        const bool more = nextRow < rows;
        if (more && reader) reader->start(nextRow, rowsFrom(nextRow), next.data());
        bool used =
            use(row, std::span<const Height>{current.data(), static_cast<std::size_t>(rowsFrom(row) * columns)});
        // The reading thread writes into `next`: it is waited for before anything goes.
        bool nextWasRead = more && reader ? reader->wait() : true;
        if (!used) return false;
        if (!more) break;
        if (reader) {
            if (!nextWasRead) return false;
            current.swap(next);
        } else if (!read(nextRow, rowsFrom(nextRow), current.data())) {
            return false;
        }
    }
    return true;
}

template bool forEachRowBlock<float>(const RowReader&, std::int64_t, std::int64_t, std::int64_t, bool,
                                     const std::function<bool(std::int64_t, std::span<const float>)>&);
template bool forEachRowBlock<std::int16_t>(const RowReader&, std::int64_t, std::int64_t, std::int64_t, bool,
                                            const std::function<bool(std::int64_t, std::span<const std::int16_t>)>&);
template bool forEachRowBlock<double>(const RowReader&, std::int64_t, std::int64_t, std::int64_t, bool,
                                      const std::function<bool(std::int64_t, std::span<const double>)>&);

}  // namespace terrafold::dem
