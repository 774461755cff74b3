#pragma once

// The heights' executor: the inputs laid on the matrix grid, copied or
// warped as the plan says, and read back as rows of heights.

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "dem/gdal_support.h"
#include "dem/height_plan.h"
#include "dem/matrix_grid.h"
#include "dem/problem.h"
#include "dem/row_blocks.h"
#include "dem/row_sharing.h"
#include "dem/warped_rows.h"

namespace terrafold::dem {

// One step of the mosaic, in the inputs' order: a run of inputs copied as
// they are, mosaicked in a virtual dataset of the grid's size, or one input
// warped a block of rows at a time.
struct MosaicLayer {
    DatasetHandle copied;
    std::unique_ptr<WarpedRows> warped;
    std::vector<std::string> inputs;  // the names of the inputs it holds, for messages
};

// The inputs laid on the matrix grid as the plan says (height_plan.h):
// heights, NaN where no input has one. It reads the inputs as it is read,
// so it holds no more than GDAL's block cache and a block of rows.
class Mosaic {
public:
    // `kernelThreads`: those the warped inputs' kernels share.
    Mosaic(GDALDataType sampleType, std::vector<MosaicLayer> layers, std::unique_ptr<RowSharing> kernelThreads);

    // Reads whole rows of the grid in the sample type; the mosaic must
    // outlive the reader and stay where it is.
    RowReader rows(std::int64_t columns) const;

    // The inputs of the layer whose reading failed last; empty while none did.
    const std::vector<std::string>& failedInputs() const { return failedInputs_; }

private:
    bool readRows(std::int64_t columns, std::int64_t firstRow, std::int64_t rowCount, void* heights) const;

    bool readLayer(const MosaicLayer& layer, std::int64_t columns, std::int64_t firstRow, std::int64_t rowCount,
                   void* heights, bool& started) const;

    GDALDataType sampleType_;
    // Before the layers, whose kernels use them: they go after them.
    std::unique_ptr<RowSharing> kernelThreads_;
    std::vector<MosaicLayer> layers_;
    // A later run of copied inputs, read before it goes over the heights.
    mutable std::vector<unsigned char> laterRun_;
    mutable std::vector<std::string> failedInputs_;
};

// Builds the mosaic the plan lays out: consecutive copied inputs through one
// virtual dataset, each warped one through WarpedRows with `resampling` on
// `threads` threads. The plan must outlive it.
std::variant<Mosaic, Problem> buildMosaic(const HeightPlan& plan, const MatrixGrid& grid, Resampling resampling,
                                          int threads, GdalMessageCapture& messages);

}  // namespace terrafold::dem
