#include "core/validated_matrix_rows.h"

#include <new>

#include "core/matrix_loading.h"

namespace terrafold {

ValidatedMatrixRows::ValidatedMatrixRows(std::int32_t columns, std::int64_t columnsUsed, std::int32_t missingValue)
    : reader_(columns),
      columnsUsed_(static_cast<std::size_t>(columnsUsed > 0 ? columnsUsed : 0)),
      missingValue_(missingValue)
{
}

bool ValidatedMatrixRows::obtainStorage()
{
    try {
        for (HeldRow& row : held_) row.samples.resize(columnsUsed_);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

MatrixRowPair ValidatedMatrixRows::rowPair(std::int64_t upperRow)
{
    const HeldRow& upper = heldRow(upperRow, nullptr);
    const HeldRow& lower = heldRow(upperRow + 1, &upper);
    return {upper.samples.data(), lower.samples.data()};
}

// A row held already is served again: with fewer matrix rows than grid rows,
// neighbouring grid rows share their matrix rows.
const ValidatedMatrixRows::HeldRow& ValidatedMatrixRows::heldRow(std::int64_t index, const HeldRow* keep)
{
    for (HeldRow& row : held_) {
        if (row.index == index) return row;
    }
    HeldRow& reused = rowToReplace(keep);
    reused.index = index;
    reader_.readRow(index, reused.samples);
    replaceInvalidSamples(reused.samples, missingValue_);
    return reused;
}

ValidatedMatrixRows::HeldRow& ValidatedMatrixRows::rowToReplace(const HeldRow* keep)
{
    if (keep == &held_[0]) return held_[1];
    if (keep == &held_[1]) return held_[0];
    // Rows are asked for in increasing order: the lower one is done with.
    return held_[0].index < held_[1].index ? held_[0] : held_[1];
}

}  // namespace terrafold
