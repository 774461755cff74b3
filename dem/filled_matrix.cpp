/*
 * Connects the void filling to the matrix file: the filling calls back with each finished block of
 * rows, which is rounded to int16 and written at its own offset. The blocks share one sample
 * buffer and one height summary. A failed write or a stop request travels back through the
 * callback's result, and the filling's outcome then becomes this file's result.
 */
#include "dem/filled_matrix.h"

#include <span>
#include <vector>

#include "dem/stop_check.h"

namespace terrafold::dem {
namespace {

// Rounds a block of filled heights into the matrix's samples where they lie
// in it: the filling hands them on from the last block up.
template <typename Height>
bool writeFilledBlock(std::int64_t firstRow, std::int64_t rowCount, const void* heights, std::int64_t columns,
                      std::int16_t missingCode, std::vector<std::int16_t>& samples, OutputFile& matrix,
                      HeightSummary& summary)
{
    const auto count = static_cast<std::size_t>(rowCount * columns);
    // The caller's vector is reused from block to block, so its memory is allocated again just
    // when a block is larger than those before.
    samples.resize(count);
    convertHeights(std::span<const Height>{static_cast<const Height*>(heights), count}, missingCode, samples, summary);
    // The matrix is little-endian int16, the machine's own order here.
    const auto position = static_cast<std::uint64_t>(firstRow * columns) * sizeof(std::int16_t);
    // Blocks arrive from the bottom up, so each is written at its own offset: with 3601 columns,
    // row 100 begins at byte 100 * 3601 * 2 = 720200.
    matrix.writeAt(position, samples.data(), count * sizeof(std::int16_t));
    return matrix.errorNumber() == 0 && conversionStopSignal() == 0;
}

}  // namespace

std::variant<FilledMatrix, Problem> fillIntoMatrix(const VoidFillingRequest& request, std::int16_t missingCode,
                                                   OutputFile& matrix, const ProgressReport& progress)
{
    FilledMatrix filled;
    std::vector<std::int16_t> samples;
    const std::int64_t columns = request.grid.columns;
    // The heights come untyped; request.doubles tells which type they have, and a wrong choice
    // would misread the whole block. The lambda holds references to this call's locals, so it must
    // not be kept after fillVoids returns.
    auto write = [&](std::int64_t firstRow, std::int64_t rowCount, const void* heights) {
        return request.doubles ? writeFilledBlock<double>(firstRow, rowCount, heights, columns, missingCode, samples,
                                                          matrix, filled.summary)
                               : writeFilledBlock<float>(firstRow, rowCount, heights, columns, missingCode, samples,
                                                         matrix, filled.summary);
    };
    // Reading takes the first half of the progress, filling and writing the second.
    auto filling = fillVoids(request, {&progress, 0, 0.5}, {&progress, 0.5, 0.5}, write);
    if (auto* problem = std::get_if<Problem>(&filling)) return std::move(*problem);
    filled.voidsBefore = std::get<std::int64_t>(filling);
    return filled;
}

}  // namespace terrafold::dem
