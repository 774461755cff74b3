#include "core/resampling.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <vector>

namespace terrafold {
namespace {

// The single-precision value nearest to 1/1023, a hair below it: grid row
// 1023 lands just short of the last matrix row and is therefore written.
const double kStep = std::bit_cast<float>(0x3A802008u);
const double kDegreesPerRadian = 57.29578f;
const double kCosineFloor = 0.1f;

// Where a grid column falls in every matrix row: the same for all grid rows,
// so it is worked out once per load rather than once per cell.
struct ColumnPlace {
    int column = 0;
    std::int64_t ix = 0;
    double fx = 0;
};

std::vector<ColumnPlace> placeGridColumns(std::int32_t columns, float aspect)
{
    std::vector<ColumnPlace> places;
    places.reserve(MapGrid::kSize);
    const double lastColumn = columns - 1;
    for (int c = 0; c < MapGrid::kSize; ++c) {
        double x = c * kStep * lastColumn / aspect;
        // Compared before truncating (a tiny aspect puts x beyond any
        // integer); for x >= -1 this is the test ix >= columns - 1.
        if (!(x < lastColumn && x > -1)) continue;
        auto ix = static_cast<std::int64_t>(x);
        places.push_back({c, ix, x - static_cast<double>(ix)});
    }
    return places;
}

bool writesNoCell(std::int32_t rows, std::int32_t columns)
{
    return rows < 2 || columns < 2;  // no matrix cell to interpolate in
}

void interpolateGridRow(const MatrixRowPair& pair, float fy, const std::vector<ColumnPlace>& places, float* cells)
{
    for (const ColumnPlace& place : places) {
        const double fx = place.fx;
        int p00 = pair.upper[place.ix], p01 = pair.upper[place.ix + 1];
        int p10 = pair.lower[place.ix], p11 = pair.lower[place.ix + 1];
        double h;
        if (fy > fx) {
            h = (fx * (p11 - p10) + fy * static_cast<double>(p10 - p00)) + p00;
        } else {
            h = (fx * (p01 - p00) + fy * static_cast<double>(p11 - p01)) + p00;
        }
        cells[place.column] = static_cast<float>(h);
    }
}

// Rows straight out of samples held whole in memory.
class HeldSamples final : public MatrixRowSource {
public:
    HeldSamples(std::span<const std::int16_t> samples, std::int32_t columns) : samples_(samples), columns_(columns) {}

    MatrixRowPair rowPair(std::int64_t upperRow) override
    {
        const std::int16_t* upper = samples_.data() + static_cast<std::size_t>(upperRow) * columns_;
        return {upper, upper + columns_};
    }

private:
    std::span<const std::int16_t> samples_;
    std::size_t columns_;
};

}  // namespace

float aspectFor(const GeoBounds& bounds, std::int32_t columns, std::int32_t rows)
{
    double midLatitude = (static_cast<double>(bounds.north) + bounds.south) * 0.5;
    double k = std::cos(midLatitude / kDegreesPerRadian);
    if (!(k >= kCosineFloor)) k = kCosineFloor;  // NaN takes the floor too
    return static_cast<float>((static_cast<double>(columns) / rows) * k);
}

std::int64_t columnsReached(std::int32_t rows, std::int32_t columns, float aspect)
{
    if (writesNoCell(rows, columns)) return 0;
    std::int64_t reached = 0;
    for (const ColumnPlace& place : placeGridColumns(columns, aspect)) {
        if (place.ix + 2 > reached) reached = place.ix + 2;
    }
    return reached;
}

void resampleToGrid(MatrixRowSource& source, std::int32_t rows, std::int32_t columns, float aspect, MapGrid& grid)
{
    if (writesNoCell(rows, columns)) return;
    const std::vector<ColumnPlace> places = placeGridColumns(columns, aspect);
    if (places.empty()) return;

    const double lastRow = rows - 1;
    for (int r = 0; r < MapGrid::kSize; ++r) {
        double y = r * kStep * lastRow;
        auto iy = static_cast<std::int64_t>(y);
        if (iy >= rows - 1) continue;
        const float fy = static_cast<float>(y - static_cast<double>(iy));
        interpolateGridRow(source.rowPair(iy), fy, places, &grid.at(r, 0));
    }
}

void resampleToGrid(std::span<const std::int16_t> samples, std::int32_t rows, std::int32_t columns, float aspect,
                    MapGrid& grid)
{
    if (writesNoCell(rows, columns)) return;
    if (samples.size() < static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns)) return;
    HeldSamples held{samples, columns};
    resampleToGrid(held, rows, columns, aspect, grid);
}

}  // namespace terrafold
