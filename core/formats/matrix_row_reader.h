#pragma once

// The matrix file's rows of signed 16-bit little-endian samples, read one
// row at a time at the row's own position, as they lie in the file.

#include <cstdint>
#include <filesystem>
#include <span>

#include "core/io/system_file.h"

namespace terrafold {

// Hands out raw rows: no sample is checked or replaced here. A row comes out
// as a read of the whole file would give it: samples past the file's end
// are 0, and a last odd byte is a sample's low byte.
class MatrixRowReader {
public:
    // Rows of `columns` samples each.
    explicit MatrixRowReader(std::int32_t columns);

    // False when the file cannot be opened for reading; a folder counts as
    // such a file.
    bool open(const std::filesystem::path& path);

    // Fills `samples` with the leading samples of row `index`.
    void readRow(std::int64_t index, std::span<std::int16_t> samples);

private:
    SystemFile file_;
    std::int64_t rowBytes_;
};

}  // namespace terrafold
