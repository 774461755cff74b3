#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/io/posix_file.h"
#include "core/resampling.h"

namespace terrafold {

// The matrix file read one row at a time, at the row's own position, as the
// resampling asks for rows: the grid touches at most two matrix rows per
// grid row and only their leading columns, so a load reads a small part of
// a large matrix and holds two rows, not the whole matrix. The rows come out
// as the whole-matrix read would give them: samples past the file's end are
// 0 (a last odd byte is a sample's low byte) and every invalid sample is 0.
class MatrixRowReader final : public MatrixRowSource {
public:
    // Rows of `columns` samples, of which the first `columnsUsed` are read.
    MatrixRowReader(std::int32_t columns, std::int64_t columnsUsed, std::int32_t missingValue);

    // Obtains the two rows' storage. False when it cannot be obtained.
    bool obtainStorage();

    // False when the file cannot be opened for reading; a folder counts as
    // such a file.
    bool open(const std::filesystem::path& path);

    MatrixRowPair rowPair(std::int64_t upperRow) override;

private:
    struct HeldRow {
        std::int64_t index = -1;
        std::vector<std::int16_t> samples;
    };

    const HeldRow& heldRow(std::int64_t index, const HeldRow* keep);
    HeldRow& rowToReplace(const HeldRow* keep);
    void readRow(HeldRow& row);

    PosixFile file_;
    std::int64_t rowBytes_;
    std::size_t columnsUsed_;
    std::int32_t missingValue_;
    HeldRow held_[2];
};

}  // namespace terrafold
