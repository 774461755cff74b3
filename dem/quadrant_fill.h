#pragma once

// Filling the voids of a grid of heights a row at a time, each from the
// nearest height in each of the four quadrants around it, weighted by the
// inverse of its distance: GDALFillNodata's interpolation (without its
// smoothing passes), its arithmetic repeated operation for operation so
// that every filled height is the very one it gives. GDAL keeps what its
// two passes over the rows find in three work files of the grid's size; the
// caller here keeps only what the second pass needs of the first, for the
// voids alone (void_filling.cpp).
//
// The passes, as GDAL makes them: down the rows, each column's nearest
// height at or above each row (within the search distance); then up them,
// each column's nearest below, and every void filled from the nearest of
// each quadrant among the columns within the distance: up and left (its own
// row and column included), down and left, up and right, down and right.

#include <cstdint>
#include <span>
#include <vector>

namespace terrafold::dem {

// The nearest height in each column met so far in one direction, and the
// row it lies in; `QuadrantFill::noRow` where none lies within the search
// distance (its height then means nothing).
struct ColumnNearest {
    std::vector<std::uint32_t> rows;
    std::vector<float> heights;
};

class QuadrantFill {
public:
    // A grid of `columns` x `rows` searched up to `searchDistance` samples
    // from each void (0: as far as the grid reaches).
    QuadrantFill(std::int64_t columns, std::int64_t rows, double searchDistance);

    // The mark of no height within the distance: GDAL's, which depends on
    // the grid's size (and is a row number no grid it fills has).
    std::uint32_t noRow() const { return noRow_; }

    // Nearest heights with none in any column, to begin a pass with.
    ColumnNearest noneYet() const;

    // The nearest at or above row `row` in each column, from the nearest
    // above it (`above`, for the row before) and the row's own heights (NaN
    // a void).
    void passDown(const ColumnNearest& above, std::span<const float> heights, std::uint32_t row,
                  ColumnNearest& here) const;

    // The same up the rows: `below` is the nearest at or below the row
    // after. Only columns [first, end) of the row, each column being a pass
    // of its own.
    void passUp(const ColumnNearest& below, std::span<const float> heights, std::uint32_t row, ColumnNearest& here,
                std::size_t first, std::size_t end) const;

    // Fills the voids of row `row` (NaN in `heights`) that have a height
    // within the distance, from `above` (passDown's for this row) and
    // `below` (passUp's for the row after, noneYet() for the last row).
    // Every fill is worked out from the heights as they were: a filled void
    // is no height for its neighbours. Returns how many it filled.
    std::int64_t fillRow(std::span<float> heights, std::uint32_t row, const ColumnNearest& above,
                         const ColumnNearest& below) const;

private:
    std::int64_t columns_;
    double searchDistance_;
    int searchSteps_;
    std::uint32_t noRow_;
};

// A height as GDAL reads a double into a float: past the float range, an
// infinity.
float fillHeight(double height);
inline float fillHeight(float height) { return height; }

}  // namespace terrafold::dem
