#pragma once

#include <cstdint>
#include <span>

#include "core/workspace.h"

namespace terrafold {

// Divisor of the east-west resampling step: (columns / rows) times the
// cosine of the mid-latitude, the cosine never below 0.1.
float aspectFor(const GeoBounds& bounds, std::int32_t columns, std::int32_t rows);

// Interpolates every grid cell the matrix reaches on one of the two
// triangles of its matrix cell; cells the matrix does not reach keep their
// values. `samples` holds rows x columns validated samples in file order.
void resampleToGrid(std::span<const std::int16_t> samples, std::int32_t rows, std::int32_t columns,
                    float aspect, MapGrid& grid);

}  // namespace terrafold
