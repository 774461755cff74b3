#include "core/resampling.h"

#include <bit>
#include <cmath>
#include <cstddef>

namespace terrafold {
namespace {

// The single-precision value nearest to 1/1023, a hair below it: grid row
// 1023 lands just short of the last matrix row and is therefore written.
const double kStep = std::bit_cast<float>(0x3A802008u);
const double kDegreesPerRadian = 57.29578f;
const double kCosineFloor = 0.1f;

}  // namespace

float aspectFor(const GeoBounds& bounds, std::int32_t columns, std::int32_t rows)
{
    double midLatitude = (static_cast<double>(bounds.north) + bounds.south) * 0.5;
    double k = std::cos(midLatitude / kDegreesPerRadian);
    if (!(k >= kCosineFloor)) k = kCosineFloor;  // NaN takes the floor too
    return static_cast<float>((static_cast<double>(columns) / rows) * k);
}

void resampleToGrid(std::span<const std::int16_t> samples, std::int32_t rows, std::int32_t columns,
                    float aspect, MapGrid& grid)
{
    if (rows < 2 || columns < 2) return;  // no matrix cell to interpolate in
    if (samples.size() < static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns)) return;

    const double lastRow = rows - 1;
    const double lastColumn = columns - 1;
    const std::size_t stride = static_cast<std::size_t>(columns);
    for (int r = 0; r < MapGrid::kSize; ++r) {
        double y = r * kStep * lastRow;
        auto iy = static_cast<std::int64_t>(y);
        if (iy >= rows - 1) continue;
        const float fy = static_cast<float>(y - static_cast<double>(iy));
        const std::int16_t* upper = samples.data() + static_cast<std::size_t>(iy) * stride;
        const std::int16_t* lower = upper + stride;

        for (int c = 0; c < MapGrid::kSize; ++c) {
            double x = c * kStep * lastColumn / aspect;
            // Compared before truncating (a tiny aspect puts x beyond any
            // integer); for x >= -1 this is the test ix >= columns - 1.
            if (!(x < lastColumn && x > -1)) continue;
            auto ix = static_cast<std::int64_t>(x);
            double fx = x - static_cast<double>(ix);

            int p00 = upper[ix], p01 = upper[ix + 1];
            int p10 = lower[ix], p11 = lower[ix + 1];
            double h;
            if (fy > fx) {
                h = (fx * (p11 - p10) + fy * static_cast<double>(p10 - p00)) + p00;
            } else {
                h = (fx * (p01 - p00) + fy * static_cast<double>(p11 - p01)) + p00;
            }
            grid.at(r, c) = static_cast<float>(h);
        }
    }
}

}  // namespace terrafold
