#pragma once

// The one working state of a run: the matrix's name, its header values, the
// seven fields the user can type, and the 1024 x 1024 grid a load fills.
// Every operation of the core reads or fills this record; the dialog shows
// it and the command line builds one per command.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/io/large_block.h"
#include "core/read_files.h"

namespace terrafold {

// The matrix area's limits in degrees, in the order of their header positions.
struct GeoBounds {
    float west = 0;
    float south = 0;
    float east = 0;
    float north = 0;
};

// 1024 x 1024 resampled heights, row-major, row 0 first. One block obtained
// once and zeroed; a load rewrites only the cells it reaches, so the grid is
// never cleared or copied.
class MapGrid {
public:
    static constexpr int kSize = 1024;
    static constexpr std::size_t kCellCount = std::size_t{kSize} * kSize;

    MapGrid() : cells_(obtainLargeBlock<float>(kCellCount)) {}
    MapGrid(const MapGrid&) = delete;
    MapGrid& operator=(const MapGrid&) = delete;

    float& at(int row, int column) { return cells_[index(row, column)]; }
    float at(int row, int column) const { return cells_[index(row, column)]; }
    float* data() { return cells_.get(); }
    const float* data() const { return cells_.get(); }

private:
    static std::size_t index(int row, int column)
    {
        return static_cast<std::size_t>(row) * kSize + static_cast<std::size_t>(column);
    }

    LargeBlock<float> cells_;
};

// The one working state of a run. Every field starts at 0 (or empty); the
// seven dialog fields are the ones a user can type.
struct Workspace {
    // Bare name, without folder, of the matrix file chosen last.
    static constexpr std::size_t kMaxFileNameLength = 127;
    std::string matrixFileName;
    // The matrix and header the last load read (or tried to): the map files
    // and the grid are made from them, and may not write over either, even
    // once the working folder has moved on. Empty before any load.
    std::vector<ReadFile> loadedFiles;

    float scale = 0;
    float offset = 0;
    float heightMax = 0;
    float heightMin = 0;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::int32_t greyscale = 0;  // nonzero: grey palette

    std::int32_t missingValue = 0;
    float aspect = 0;  // divisor of the east-west resampling step
    GeoBounds bounds;
    MapGrid grid;
};

}  // namespace terrafold
