#pragma once

// Where the grid's samples fall in an input: GDAL's transformer from grid
// pixels to input pixels, and its approximation as gdalwarp uses it.

#include <gdal.h>

#include <array>

namespace terrafold::dem {

// GDAL's transformer between an input's pixels and the matrix grid's (in
// the matrix's latitude/longitude system), with the approximation within
// an eighth of a pixel that gdalwarp interpolates whole rows by. Not to be
// shared between threads.
class GridToInput {
public:
    explicit GridToInput(GDALDatasetH input);
    ~GridToInput();
    GridToInput(const GridToInput&) = delete;
    GridToInput& operator=(const GridToInput&) = delete;

    // False when the input cannot be placed on the grid (GDAL's message says why).
    bool ready() const { return approximation_ != nullptr; }

    // Which grid the grid pixels are of: the whole grid, or a block of its rows.
    void setGridTransform(const std::array<double, 6>& transform);

    void* exact() const { return transformer_; }
    void* approximation() const { return approximation_; }

    // Takes grid pixel places to input pixel places as the warper does, in place.
    void toInput(int count, double* x, double* y, double* z, int* success) const;

private:
    void* transformer_ = nullptr;
    void* approximation_ = nullptr;
};

}  // namespace terrafold::dem
