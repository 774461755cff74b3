#include "dem/void_filling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/io/file_errors.h"
#include "core/io/system_file.h"
#include "dem/background_job.h"
#include "dem/quadrant_fill.h"
#include "dem/row_blocks.h"
#include "dem/row_sharing.h"
#include "dem/stop_check.h"
#include "dem/tuning.h"

namespace terrafold::dem {

namespace {

// What the pass down the rows found for the voids, which the pass up needs
// for each void it fills: the nearest height above it in its column and its
// row, every row's voids in turn (nothing for a row without one). Kept in a
// work file beside the heights, in the grid's order, so that the disk holds
// a few bytes a void where GDAL's own fill kept its finds for every sample.
class NearestAbove {
public:
    explicit NearestAbove(const QuadrantFill& fill) : narrowRows_(fill.noRow() <= 0xFFFF) {}

    // The bytes of a row's `voids` finds.
    std::size_t bytesFor(std::size_t voids) const { return voids * (rowBytes() + sizeof(float)); }

    // Appends the finds of the voids of `heights` (NaN) from `here`, the
    // pass's nearest at or above their row: the rows first, then the heights.
    void append(std::span<const float> heights, const ColumnNearest& here, std::vector<std::uint8_t>& bytes) const
    {
        const std::size_t start = bytes.size();
        std::size_t voids = 0;
        for (float height : heights) voids += std::isnan(height) ? 1 : 0;
        bytes.resize(start + bytesFor(voids));
        std::uint8_t* rows = bytes.data() + start;
        std::uint8_t* found = rows + voids * rowBytes();
        for (std::size_t column = 0; column < heights.size(); ++column) {
            if (!std::isnan(heights[column])) continue;
            putRow(rows, here.rows[column]);
            std::memcpy(found, &here.heights[column], sizeof(float));
            rows += rowBytes();
            found += sizeof(float);
        }
    }

    // The nearest at or above row `row` in every column, as the pass down
    // found it: the row's own heights, and for its voids the finds `bytes`
    // begins with. Returns the bytes it took.
    std::size_t read(std::span<const float> heights, std::uint32_t row, const std::uint8_t* bytes,
                     ColumnNearest& above) const
    {
        std::size_t voids = 0;
        for (std::size_t column = 0; column < heights.size(); ++column) {
            above.rows[column] = row;
            above.heights[column] = heights[column];
            voids += std::isnan(heights[column]) ? 1 : 0;
        }
        const std::uint8_t* rows = bytes;
        const std::uint8_t* found = rows + voids * rowBytes();
        for (std::size_t column = 0; column < heights.size(); ++column) {
            if (!std::isnan(heights[column])) continue;
            above.rows[column] = getRow(rows);
            std::memcpy(&above.heights[column], found, sizeof(float));
            rows += rowBytes();
            found += sizeof(float);
        }
        return bytesFor(voids);
    }

private:
    // 16 bits where every row number and the mark of none fit, as in GDAL's
    // own work file.
    std::size_t rowBytes() const { return narrowRows_ ? sizeof(std::uint16_t) : sizeof(std::uint32_t); }
    void putRow(std::uint8_t* at, std::uint32_t row) const
    {
        if (narrowRows_) {
            const auto narrow = static_cast<std::uint16_t>(row);
            std::memcpy(at, &narrow, sizeof narrow);
        } else {
            std::memcpy(at, &row, sizeof row);
        }
    }
    std::uint32_t getRow(const std::uint8_t* at) const
    {
        if (narrowRows_) {
            std::uint16_t narrow = 0;
            std::memcpy(&narrow, at, sizeof narrow);
            return narrow;
        }
        std::uint32_t row = 0;
        std::memcpy(&row, at, sizeof row);
        return row;
    }

    bool narrowRows_;
};

// The work files of a filling, removed with it, and what the pass down
// leaves for the pass up.
struct FillWork {
    ~FillWork()
    {
        heights.close();
        nearest.close();
        for (const auto& path : paths) {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
    }

    std::vector<std::filesystem::path> paths;
    SystemFile nearest;
    SystemFile heights;                      // when the heights cannot be read again
    std::vector<std::uint64_t> nearestEnds;  // each row's end in `nearest`
    std::uint64_t nearestBytes = 0;
    std::int64_t voids = 0;
};

// The heights as the fill reads them: float, a double past the float range
// an infinity, as GDAL reads a band into floats. Floats are themselves.
template <typename Height>
std::span<float> fillHeights(std::span<Height> heights, std::vector<float>& converted)
{
    if constexpr (std::is_same_v<Height, float>) {
        return heights;
    } else {
        converted.resize(heights.size());
        std::transform(heights.begin(), heights.end(), converted.begin(), [](Height h) { return fillHeight(h); });
        return converted;
    }
}

// The pass down: reads the heights block by block (into their work file
// where it keeps them), counting the voids (an infinite height is one: it is copied as a void, to
// be filled, and never spreads into the voids around it), and keeps for
// each void the nearest height above it.
template <typename Height>
bool copyPassingDown(const VoidFillingRequest& request, const QuadrantFill& fill, FillWork& work,
                     const ProgressSpan& progress)
{
    const auto& grid = request.grid;
    const auto columns = static_cast<std::size_t>(grid.columns);
    const NearestAbove nearestAbove{fill};
    std::vector<Height> heights;
    std::vector<float> converted;
    std::vector<std::uint8_t> found;
    ColumnNearest above = fill.noneYet();
    ColumnNearest here = fill.noneYet();
    work.nearestEnds.reserve(static_cast<std::size_t>(grid.rows));
    return forEachRowBlock<Height>(
        request.heights, grid.columns, grid.rows, request.samplesPerRowBlock, request.readAhead,
        [&](std::int64_t firstRow, std::span<const Height> block) {
            heights.assign(block.begin(), block.end());
            found.clear();
            const std::size_t rows = heights.size() / columns;
            for (std::size_t i = 0; i < rows; ++i) {
                std::span<Height> row{heights.data() + i * columns, columns};
                for (Height& height : row) {
                    if (std::isfinite(height)) continue;
                    height = std::numeric_limits<Height>::quiet_NaN();
                    ++work.voids;
                }
                std::span<const float> floats = fillHeights<Height>(row, converted);
                fill.passDown(above, floats, static_cast<std::uint32_t>(firstRow + static_cast<std::int64_t>(i)), here);
                nearestAbove.append(floats, here, found);
                work.nearestEnds.push_back(work.nearestBytes + found.size());
                std::swap(above, here);
            }
            work.nearestBytes += found.size();
            const bool kept =
                !work.heights.isOpen() || work.heights.append(heights.data(), heights.size() * sizeof(Height));
            const bool written = kept && work.nearest.append(found.data(), found.size());
            progress(static_cast<double>(firstRow + static_cast<std::int64_t>(rows)) / static_cast<double>(grid.rows));
            return written && conversionStopSignal() == 0;
        });
}

// Rows of heights the pass up takes at a time: those of the copy's blocks,
// or fewer, since it holds three blocks and each row's nearest below.
std::int64_t filledBlockRows(const VoidFillingRequest& request)
{
    const std::int64_t samples = std::min(request.samplesPerRowBlock, kFilledSamplesPerRowBlock);
    return std::clamp<std::int64_t>(samples / request.grid.columns, 1, std::max<std::int64_t>(request.grid.rows, 1));
}

// Rows [first, end) of the heights for the pass up: read again, or from the
// work file; every infinite height a void, as it was to the pass down.
template <typename Height>
bool readWorkRows(const VoidFillingRequest& request, FillWork& work, std::int64_t first, std::int64_t end, Height* into)
{
    const auto count = static_cast<std::size_t>((end - first) * request.grid.columns);
    if (request.heightsAgain) {
        if (!request.heightsAgain(first, end - first, into)) return false;
        std::replace_if(
            into, into + count, [](Height height) { return !std::isfinite(height); },
            std::numeric_limits<Height>::quiet_NaN());
        return true;
    }
    const auto rowBytes = static_cast<std::uint64_t>(request.grid.columns) * sizeof(Height);
    const std::uint64_t bytes = static_cast<std::uint64_t>(end - first) * rowBytes;
    return work.heights.readAt(static_cast<std::uint64_t>(first) * rowBytes, into, bytes) == bytes;
}

// The pass up, a block of rows at a time from the last: each row's nearest
// below worked out in turn, then the rows' voids filled on every thread
// (each fill needs only the heights as they were), and the block handed on;
// the next block is read, and the last handed on, while one is filled.
template <typename Height>
bool fillPassingUp(const VoidFillingRequest& request, const QuadrantFill& fill, FillWork& work,
                   const ProgressSpan& progress, const FilledRows& filledRows, bool& handedOn)
{
    const auto& grid = request.grid;
    const auto columns = static_cast<std::size_t>(grid.columns);
    const std::int64_t blockRows = filledBlockRows(request);
    const NearestAbove nearestAbove{fill};
    // One block read, one filled, one handed on.
    std::vector<Height> blocks[3];
    for (auto& block : blocks) block.resize(static_cast<std::size_t>(blockRows) * columns);
    std::vector<float> floats;
    std::vector<std::uint8_t> found;
    std::vector<std::size_t> foundStarts(static_cast<std::size_t>(blockRows));
    // up[i]: the nearest at or below row first + i; up[count], the row after the block's.
    std::vector<ColumnNearest> up(static_cast<std::size_t>(blockRows) + 1);
    for (auto& nearest : up) nearest = fill.noneYet();
    ColumnNearest afterBlock = fill.noneYet();
    RowSharing threads{std::max(request.threads, 1)};
    std::vector<ColumnNearest> above(static_cast<std::size_t>(threads.threads()), fill.noneYet());
    // Strips of columns a thread takes at a time on the pass up: a cache
    // line of rows and heights many times over.
    constexpr std::size_t kColumnsAStrip = 512;
    const auto columnStrips = static_cast<std::int64_t>((columns + kColumnsAStrip - 1) / kColumnsAStrip);
    auto foundEnd = [&](std::int64_t row) {
        return row == 0 ? std::uint64_t{0} : work.nearestEnds[static_cast<std::size_t>(row - 1)];
    };
    auto firstOf = [&](std::int64_t end) { return std::max<std::int64_t>(0, end - blockRows); };
    BackgroundJob reading;
    BackgroundJob handing;
    auto readBlock = [&](std::int64_t end, std::vector<Height>& block) {
        reading.start([&, end] { return readWorkRows<Height>(request, work, firstOf(end), end, block.data()); });
    };
    readBlock(grid.rows, blocks[0]);
    for (std::int64_t end = grid.rows, k = 0; end > 0; ++k) {
        const std::int64_t first = firstOf(end);
        const auto count = static_cast<std::size_t>(end - first);
        std::vector<Height>& heights = blocks[k % 3];
        if (!reading.wait()) return false;
        if (first > 0) readBlock(first, blocks[(k + 1) % 3]);
        const std::uint64_t foundFrom = foundEnd(first);
        found.resize(static_cast<std::size_t>(foundEnd(end) - foundFrom));
        if (work.nearest.readAt(foundFrom, found.data(), found.size()) != found.size()) return false;
        for (std::size_t i = 0; i < count; ++i) {
            foundStarts[i] = static_cast<std::size_t>(foundEnd(first + static_cast<std::int64_t>(i)) - foundFrom);
        }
        std::span<Height> block{heights.data(), count * columns};
        std::span<float> blockFloats = fillHeights<Height>(block, floats);
        auto rowOf = [&](std::size_t i) { return blockFloats.subspan(i * columns, columns); };

        std::swap(up[count], afterBlock);
        // Each column's pass is its own: the threads share them out.
        threads.share(threads.threads(), 0, columnStrips, 1, [&](int, std::int64_t from, std::int64_t to) {
            const auto firstColumn = static_cast<std::size_t>(from) * kColumnsAStrip;
            const auto endColumn = std::min(columns, static_cast<std::size_t>(to) * kColumnsAStrip);
            for (std::size_t i = count; i-- > 0;) {
                const auto row = static_cast<std::uint32_t>(first + static_cast<std::int64_t>(i));
                fill.passUp(up[i + 1], rowOf(i), row, up[i], firstColumn, endColumn);
            }
        });
        threads.share(threads.threads(), 0, static_cast<std::int64_t>(count), 1,
                      [&](int part, std::int64_t from, std::int64_t to) {
                          ColumnNearest& rowAbove = above[static_cast<std::size_t>(part)];
                          for (auto i = static_cast<std::size_t>(from); i < static_cast<std::size_t>(to); ++i) {
                              const auto row = static_cast<std::uint32_t>(first + static_cast<std::int64_t>(i));
                              nearestAbove.read(rowOf(i), row, found.data() + foundStarts[i], rowAbove);
                              fill.fillRow(rowOf(i), row, rowAbove, up[i + 1]);
                          }
                      });
        std::swap(afterBlock, up[0]);

        // GDAL's fill reads and writes every row as floats, doubles too.
        if constexpr (!std::is_same_v<Height, float>) std::copy(blockFloats.begin(), blockFloats.end(), block.begin());
        if (!handing.wait()) {
            handedOn = false;
            return false;
        }
        handing.start([&filledRows, first, end, data = block.data()] { return filledRows(first, end - first, data); });
        end = first;
        progress(static_cast<double>(grid.rows - end) / static_cast<double>(grid.rows));
        if (conversionStopSignal() != 0) return false;
    }
    handedOn = handing.wait();
    return handedOn;
}

// Hands on the heights as they were copied, when there is no void.
template <typename Height>
bool handOnUnfilled(const VoidFillingRequest& request, FillWork& work, const FilledRows& filledRows, bool& handedOn)
{
    const std::int64_t blockRows = filledBlockRows(request);
    std::vector<Height> heights(static_cast<std::size_t>(blockRows * request.grid.columns));
    for (std::int64_t end = request.grid.rows; end > 0;) {
        const std::int64_t first = std::max<std::int64_t>(0, end - blockRows);
        if (!readWorkRows<Height>(request, work, first, end, heights.data())) return false;
        if (!filledRows(first, end - first, heights.data())) {
            handedOn = false;
            return false;
        }
        end = first;
    }
    return true;
}

// The fill steps out from each void, a column at a time, to the
// search distance wherever one of its four quadrants holds no height, so a
// distance far past the grid costs that many steps a void (bench/README.md,
// "Tuning constants", measured on an 11 x 11 grid). No two
// samples lie further apart than the grid's width plus its height, and up to
// that every step still reaches a new column or row: any longer distance
// fills the same heights.
double searchDistanceWithin(const MatrixGrid& grid, double searchDistance)
{
    return std::min(searchDistance, static_cast<double>(grid.columns + grid.rows));
}

// A new file, opened again to be read as well as written.
bool createWorkFile(SystemFile& file, const std::filesystem::path& path, std::vector<std::filesystem::path>& paths)
{
    if (!file.open(path, SystemFile::Access::createNew)) return false;
    paths.push_back(path);
    return file.close() && file.open(path, SystemFile::Access::readWrite);
}

template <typename Height>
std::variant<std::int64_t, Problem> fillAs(const VoidFillingRequest& request, const ProgressSpan& copyProgress,
                                           const ProgressSpan& fillProgress, const FilledRows& filledRows)
{
    FillWork work;
    auto failed = [&](const char* what) {
        const int error = work.nearest.errorNumber() != 0 ? work.nearest.errorNumber() : work.heights.errorNumber();
        std::string reason = error != 0 ? fileErrorText(error) : request.readFailure();
        return Problem{request.matrix, std::string{what} + reason};
    };
    if (!createWorkFile(work.nearest, voidFillingWorkFile(request.folder), work.paths) ||
        (!request.heightsAgain && !createWorkFile(work.heights, request.folder / "fill.heights", work.paths))) {
        return failed("cannot create the work file for filling voids: ");
    }
    const QuadrantFill fill{request.grid.columns, request.grid.rows,
                            searchDistanceWithin(request.grid, request.searchDistance)};
    if (!copyPassingDown<Height>(request, fill, work, copyProgress)) {
        return failed("cannot copy the heights for filling voids: ");
    }
    bool handedOn = true;
    const bool done = work.voids > 0 ? fillPassingUp<Height>(request, fill, work, fillProgress, filledRows, handedOn)
                                     : handOnUnfilled<Height>(request, work, filledRows, handedOn);
    if (!handedOn) return Problem{request.matrix, ""};
    if (!done) return failed("cannot fill the voids: ");
    return work.voids;
}

}  // namespace

std::filesystem::path voidFillingWorkFile(const std::filesystem::path& folder) { return folder / "fill.nearest"; }

std::variant<std::int64_t, Problem> fillVoids(const VoidFillingRequest& request, const ProgressSpan& copyProgress,
                                              const ProgressSpan& fillProgress, const FilledRows& filled)
{
    return request.doubles ? fillAs<double>(request, copyProgress, fillProgress, filled)
                           : fillAs<float>(request, copyProgress, fillProgress, filled);
}

}  // namespace terrafold::dem
