#pragma once

// Resampling: the matrix's samples, interpolated on the two triangles of
// each matrix cell, become the 1024 x 1024 MapGrid, the east-west step
// stretched by the cosine of the mid-latitude.

#include <cstdint>
#include <span>

#include "core/workspace.h"

namespace terrafold {

// Divisor of the east-west resampling step: (columns / rows) times the
// cosine of the mid-latitude, the cosine never below 0.1.
float aspectFor(const GeoBounds& bounds, std::int32_t columns, std::int32_t rows);

// Matrix rows iy and iy + 1, validated, between which one grid row is
// interpolated.
struct MatrixRowPair {
    const std::int16_t* upper = nullptr;
    const std::int16_t* lower = nullptr;
};

// Hands the resampling the matrix rows it interpolates between, so that a
// loader need hold only the rows the grid touches. The resampling asks for
// row pairs in increasing order; the pointers stay valid until the next
// request, and each row holds at least columnsReached(...) samples.
class MatrixRowSource {
public:
    virtual MatrixRowPair rowPair(std::int64_t upperRow) = 0;

protected:
    ~MatrixRowSource() = default;
};

// How many leading samples of each matrix row the resampling reads: the
// grid's columns reach no further. 0 when it writes no cell.
std::int64_t columnsReached(std::int32_t rows, std::int32_t columns, float aspect);

// Interpolates every grid cell the matrix reaches on one of the two
// triangles of its matrix cell; cells the matrix does not reach keep their
// values. Only the row pairs of grid rows that are written are asked for.
void resampleToGrid(MatrixRowSource& source, std::int32_t rows, std::int32_t columns, float aspect, MapGrid& grid);

// The same from rows x columns validated samples held in file order.
void resampleToGrid(std::span<const std::int16_t> samples, std::int32_t rows, std::int32_t columns, float aspect,
                    MapGrid& grid);

}  // namespace terrafold
