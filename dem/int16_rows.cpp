#include "dem/int16_rows.h"

#include <algorithm>

namespace terrafold::dem {

RowReader Int16Rows::lone(std::int64_t columns) const
{
    return [this, columns](std::int64_t firstRow, std::int64_t rowCount, void* samples) {
        const Int16Copy& input = copies_.front();
        bool read = GDALRasterIO(input.band, GF_Read, static_cast<int>(input.samples.sourceColumn),
                                 static_cast<int>(input.samples.sourceRow + firstRow), static_cast<int>(columns),
                                 static_cast<int>(rowCount), samples, static_cast<int>(columns),
                                 static_cast<int>(rowCount), GDT_Int16, 0, 0) == CE_None;
        if (!read) failedInputs_ = {input.input};
        return read;
    };
}

RowReader Int16Rows::composed(std::int64_t columns) const
{
    return [this, columns](std::int64_t firstRow, std::int64_t rowCount, void* block) {
        return compose(columns, firstRow, rowCount, static_cast<std::int32_t*>(block));
    };
}

bool Int16Rows::compose(std::int64_t columns, std::int64_t firstRow, std::int64_t rowCount,
                        std::int32_t* composed) const
{
    std::fill(composed, composed + columns * rowCount, kNoComposedHeight);
    for (const auto& copy : copies_) {
        const SamplesOnGrid& on = copy.samples;
        const std::int64_t top = std::max(firstRow, on.gridRow);
        const std::int64_t bottom = std::min(firstRow + rowCount, on.gridRow + on.rows);
        if (top >= bottom) continue;
        copyPart_.resize(static_cast<std::size_t>(on.columns * (bottom - top)));
        if (GDALRasterIO(copy.band, GF_Read, static_cast<int>(on.sourceColumn),
                         static_cast<int>(on.sourceRow + top - on.gridRow), static_cast<int>(on.columns),
                         static_cast<int>(bottom - top), copyPart_.data(), static_cast<int>(on.columns),
                         static_cast<int>(bottom - top), GDT_Int16, 0, 0) != CE_None) {
            failedInputs_ = {copy.input};
            return false;
        }
        for (std::int64_t row = top; row < bottom; ++row) {
            const std::int16_t* from = copyPart_.data() + (row - top) * on.columns;
            std::int32_t* to = composed + (row - firstRow) * columns + on.gridColumn;
            for (std::int64_t column = 0; column < on.columns; ++column) {
                if (!copy.voidCode || from[column] != *copy.voidCode) to[column] = from[column];
            }
        }
    }
    return true;
}

}  // namespace terrafold::dem
