#pragma once

// The int16 executor: int16 inputs copied as they are, read straight into
// the matrix's int16 samples with no float mosaic in between.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "dem/height_plan.h"
#include "dem/row_blocks.h"

namespace terrafold::dem {

// Where composed int16 samples have no height (no int16 is this).
constexpr std::int32_t kNoComposedHeight = std::numeric_limits<std::int32_t>::min();

// Reads the plan's int16 copies (HeightPlan::int16Copies); they must
// outlive it.
class Int16Rows {
public:
    explicit Int16Rows(const std::vector<Int16Copy>& copies) : copies_(copies) {}

    // Whole rows of the lone input's int16 samples as they are (loneInt16).
    RowReader lone(std::int64_t columns) const;

    // Whole rows of the int16 inputs laid on each other as int32
    // (composedInt16): kNoComposedHeight where none has a height, a later
    // input's height over an earlier one's. The composed rows are what the
    // float mosaic gives, without a float in between.
    RowReader composed(std::int64_t columns) const;

    // The input whose reading failed last; empty while none did.
    const std::vector<std::string>& failedInputs() const { return failedInputs_; }

private:
    bool compose(std::int64_t columns, std::int64_t firstRow, std::int64_t rowCount, std::int32_t* composed) const;

    const std::vector<Int16Copy>& copies_;
    // One input's part of a block, before it goes over the others.
    mutable std::vector<std::int16_t> copyPart_;
    mutable std::vector<std::string> failedInputs_;
};

}  // namespace terrafold::dem
