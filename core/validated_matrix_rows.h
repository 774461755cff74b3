#pragma once

// The rows the resampling interpolates between, as the load gives them: read
// from the matrix file as the resampling asks for them, with every invalid
// sample replaced by 0.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/formats/matrix_row_reader.h"
#include "core/resampling.h"

namespace terrafold {

// The grid touches at most two matrix rows per grid row and only their
// leading columns, so a load reads a small part of a large matrix and holds
// two rows, not the whole matrix. The rows come out as the whole-matrix
// read and the validity rule would give them.
class ValidatedMatrixRows final : public MatrixRowSource {
public:
    // Rows of `columns` samples, of which the first `columnsUsed` are read.
    ValidatedMatrixRows(std::int32_t columns, std::int64_t columnsUsed, std::int32_t missingValue);

    // Obtains the two rows' storage. False when it cannot be obtained.
    bool obtainStorage();

    // False when the file cannot be opened for reading.
    bool open(const std::filesystem::path& path) { return reader_.open(path); }

    MatrixRowPair rowPair(std::int64_t upperRow) override;

private:
    struct HeldRow {
        std::int64_t index = -1;
        std::vector<std::int16_t> samples;
    };

    const HeldRow& heldRow(std::int64_t index, const HeldRow* keep);
    HeldRow& rowToReplace(const HeldRow* keep);

    MatrixRowReader reader_;
    std::size_t columnsUsed_;
    std::int32_t missingValue_;
    HeldRow held_[2];
};

}  // namespace terrafold
