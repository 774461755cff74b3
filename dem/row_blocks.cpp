/*
 * Walks a grid from its first row to its last in blocks of whole rows, handing each block to a
 * callback. Without reading ahead, a single buffer is filled, used and filled again. With it, a
 * background job fills a second buffer while the callback works on the first, and the two are
 * swapped once both are done. A failed read or a callback returning false ends the walk with
 * false.
 */
#include "dem/row_blocks.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "dem/background_job.h"
#include "dem/tuning.h"

namespace terrafold::dem {
namespace {

// Whole multiples of kRowGranule, which tuning.h says why.
std::int64_t rowsPerBlock(std::int64_t columns, std::int64_t samplesPerBlock)
{
    // A row wider than the sample budget still gives a block of one row, and the inner max keeps a
    // column count of zero from being divided by. From one granule up the count is rounded down:
    // were kRowGranule 16, 50 rows would become 48, while 10 would stay 10.
    std::int64_t rows = std::max<std::int64_t>(1, samplesPerBlock / std::max<std::int64_t>(columns, 1));
    return rows >= kRowGranule ? rows / kRowGranule * kRowGranule : rows;
}

}  // namespace

RowBlocks rowBlocksOf(std::int64_t bytes, std::int64_t bytesPerHeight, std::int64_t samplesPerRowBlock, bool readAhead)
{
    // For 1000 bytes of 4-byte heights the byte limit comes to 250 samples.
    return {std::min(samplesPerRowBlock, bytes / bytesPerHeight), readAhead};
}

template <typename Height>
bool forEachRowBlock(const RowReader& read, std::int64_t columns, std::int64_t rows, std::int64_t samplesPerBlock,
                     bool readAhead,
                     const std::function<bool(std::int64_t firstRow, std::span<const Height> heights)>& use)
{
    const std::int64_t blockRows = std::min(rowsPerBlock(columns, samplesPerBlock), rows);
    // The last block may be short: 10 rows in blocks of 4 are read as 4, 4 and 2.
    auto rowsFrom = [&](std::int64_t row) { return std::min(blockRows, rows - row); };
    auto blockSize = static_cast<std::size_t>(blockRows * columns);
    std::vector<Height> current(blockSize);
    std::vector<Height> next(readAhead ? blockSize : 0);
    if (rows <= 0) return true;
    if (!read(0, rowsFrom(0), current.data())) return false;
    // One thread for all the blocks read ahead: a thread started for each
    // block cost more than the block's reading where blocks are small and
    // many (bench/README.md, the sixth round).
    std::optional<BackgroundJob> reader;
    if (readAhead && blockRows < rows) reader.emplace();
    for (std::int64_t row = 0; row < rows; row += blockRows) {
        const std::int64_t nextRow = row + blockRows;
        const bool more = nextRow < rows;
        if (more && reader) {
            // The job holds a plain pointer into `next`, so the buffers may be swapped only after
            // wait() has returned.
            reader->start(
                [&read, nextRow, count = rowsFrom(nextRow), into = next.data()] { return read(nextRow, count, into); });
        }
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
