#include "dem/row_blocks.h"

#include <algorithm>
#include <vector>

namespace terrafold::dem {
namespace {

// Blocks of whole multiples of 128 rows, the height of the blocks GDAL's
// virtual datasets and most tiled rasters are made of, so each is read once.
// A warped input's heights depend, by a hair, on where its blocks are cut
// (the warper approximates positions and scales chunk by chunk): changing
// this changes resampled matrices.
constexpr std::int64_t kRowGranule = 128;

std::int64_t rowsPerBlock(std::int64_t columns, std::int64_t samplesPerBlock)
{
    std::int64_t rows = std::max<std::int64_t>(1, samplesPerBlock / std::max<std::int64_t>(columns, 1));
    return rows >= kRowGranule ? rows / kRowGranule * kRowGranule : rows;
}

}  // namespace

RowReader bandRows(GDALRasterBandH band, GDALDataType type, std::int64_t columns)
{
    return [band, type, columns](std::int64_t firstRow, std::int64_t rowCount, void* heights) {
        return GDALRasterIO(band, GF_Read, 0, static_cast<int>(firstRow), static_cast<int>(columns),
                            static_cast<int>(rowCount), heights, static_cast<int>(columns), static_cast<int>(rowCount),
                            type, 0, 0) == CE_None;
    };
}

template <typename Height>
bool forEachRowBlock(const RowReader& read, std::int64_t columns, std::int64_t rows, std::int64_t samplesPerBlock,
                     const std::function<bool(std::int64_t firstRow, std::span<const Height> heights)>& use)
{
    std::int64_t blockRows = std::min(rowsPerBlock(columns, samplesPerBlock), rows);
    std::vector<Height> heights(static_cast<std::size_t>(blockRows * columns));
    for (std::int64_t row = 0; row < rows; row += blockRows) {
        std::int64_t count = std::min(blockRows, rows - row);
        std::span<Height> block{heights.data(), static_cast<std::size_t>(count * columns)};
        if (!read(row, count, block.data())) return false;
        if (!use(row, block)) return false;
    }
    return true;
}

template bool forEachRowBlock<float>(const RowReader&, std::int64_t, std::int64_t, std::int64_t,
                                     const std::function<bool(std::int64_t, std::span<const float>)>&);
template bool forEachRowBlock<double>(const RowReader&, std::int64_t, std::int64_t, std::int64_t,
                                      const std::function<bool(std::int64_t, std::span<const double>)>&);

}  // namespace terrafold::dem
