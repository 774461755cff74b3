#include "dem/quadrant_fill.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace terrafold::dem {
namespace {

// GDAL counts rows and columns in int and keeps rows found in 16 bits
// where every row number of the grid fits beside its mark.
constexpr std::int64_t kMostSamplesFor16BitRows = 65533;
constexpr std::uint32_t kNoRow16 = 65535;
constexpr std::uint32_t kNoRow32 = 4000002;

// The nearest height of a quadrant found so far.
struct QuadrantNearest {
    double distance;
    float height = 0.0F;

    // Takes the height at (column, row) if it is nearer than the one found.
    void consider(int column, std::uint32_t row, float height, int voidColumn, int voidRow, std::uint32_t noRow)
    {
        if (row == noRow) return;
        const double across = static_cast<double>(column) - static_cast<double>(voidColumn);
        const double down = static_cast<double>(row) - static_cast<double>(voidRow);
        const double squared = across * across + down * down;
        if (squared < distance * distance) {
            distance = std::sqrt(squared);
            this->height = height;
        }
    }
};

}  // namespace

QuadrantFill::QuadrantFill(std::int64_t columns, std::int64_t rows, double searchDistance)
    : columns_(columns),
      searchDistance_(searchDistance == 0.0 ? static_cast<double>(std::max(columns, rows) + 1) : searchDistance),
      searchSteps_(static_cast<int>(std::floor(searchDistance_))),
      noRow_(columns > kMostSamplesFor16BitRows || rows > kMostSamplesFor16BitRows ? kNoRow32 : kNoRow16)
{
}

ColumnNearest QuadrantFill::noneYet() const
{
    const auto columns = static_cast<std::size_t>(columns_);
    return {std::vector<std::uint32_t>(columns, noRow_), std::vector<float>(columns, 0.0F)};
}

void QuadrantFill::passDown(const ColumnNearest& above, std::span<const float> heights, std::uint32_t row,
                            ColumnNearest& here) const
{
    const auto rowNumber = static_cast<double>(static_cast<int>(row));
    for (std::size_t column = 0; column < heights.size(); ++column) {
        if (!std::isnan(heights[column])) {
            here.heights[column] = heights[column];
            here.rows[column] = row;
        } else if (rowNumber <= searchDistance_ + above.rows[column]) {
            // No height here: the one above, while within the distance. The
            // mark of none passes this test too, and stays the mark.
            here.heights[column] = above.heights[column];
            here.rows[column] = above.rows[column];
        } else {
            here.rows[column] = noRow_;
        }
    }
}

void QuadrantFill::passUp(const ColumnNearest& below, std::span<const float> heights, std::uint32_t row,
                          ColumnNearest& here, std::size_t first, std::size_t end) const
{
    for (std::size_t column = first; column < end; ++column) {
        if (!std::isnan(heights[column])) {
            here.heights[column] = heights[column];
            here.rows[column] = row;
        } else if (below.rows[column] - row <= searchDistance_) {
            // Unsigned, as GDAL subtracts: the mark stays far.
            here.heights[column] = below.heights[column];
            here.rows[column] = below.rows[column];
        } else {
            here.rows[column] = noRow_;
        }
    }
}

std::int64_t QuadrantFill::fillRow(std::span<float> heights, std::uint32_t row, const ColumnNearest& above,
                                   const ColumnNearest& below) const
{
    const int lastColumn = static_cast<int>(columns_) - 1;
    const int voidRow = static_cast<int>(row);
    std::int64_t filled = 0;
    for (int column = 0; column <= lastColumn; ++column) {
        if (!std::isnan(heights[static_cast<std::size_t>(column)])) continue;
        // 0 up and left, 1 down and left, 2 up and right, 3 down and right.
        QuadrantNearest nearest[4] = {
            {searchDistance_ + 1.0}, {searchDistance_ + 1.0}, {searchDistance_ + 1.0}, {searchDistance_ + 1.0}};
        int steps = searchSteps_;
        for (int step = 0; step <= steps; ++step) {
            const int left = std::max(0, column - step);
            const int right = std::min(lastColumn, column + step);
            const auto l = static_cast<std::size_t>(left);
            const auto r = static_cast<std::size_t>(right);
            nearest[0].consider(left, above.rows[l], above.heights[l], column, voidRow, noRow_);
            nearest[1].consider(left, below.rows[l], below.heights[l], column, voidRow, noRow_);
            // The void's own column is the left quadrants'.
            if (step == 0) continue;
            nearest[2].consider(right, above.rows[r], above.heights[r], column, voidRow, noRow_);
            nearest[3].consider(right, below.rows[r], below.heights[r], column, voidRow, noRow_);
            // Every fourth step, no further than the farthest quadrant's find.
            if ((step & 0x3) == 0) {
                steps = static_cast<int>(std::floor(std::max(std::max(nearest[0].distance, nearest[1].distance),
                                                             std::max(nearest[2].distance, nearest[3].distance))));
            }
        }
        double weights = 0.0;
        double weighted = 0.0;
        bool found = false;
        for (const QuadrantNearest& quadrant : nearest) {
            if (!(quadrant.distance <= searchDistance_)) continue;
            found = true;
            const double weight = 1.0 / quadrant.distance;
            weights += weight;
            weighted += quadrant.height * weight;
        }
        if (!found) continue;
        heights[static_cast<std::size_t>(column)] = weights > 0.0 ? static_cast<float>(weighted / weights) : 0.0F;
        ++filled;
    }
    return filled;
}

float fillHeight(double height)
{
    if (height > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (height < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(height);
}

}  // namespace terrafold::dem
