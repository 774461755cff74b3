#pragma once

// The int16 executor: int16 inputs copied as they are, read straight into
// the matrix's int16 samples with no float mosaic in between.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/io/output_file.h"
#include "core/io/system_file.h"
#include "dem/height_samples.h"
#include "dem/int16_copy.h"
#include "dem/row_blocks.h"
#include "dem/row_sharing.h"

namespace terrafold::dem {

// Reads the plan's int16 copies (HeightPlan::int16Copies), which must
// outlive it, into whole rows of the matrix's samples: a lone input's
// samples as they are (loneInt16), or the inputs laid on each other, a
// later input's height over an earlier one's (composedInt16); its no-data
// code, or where no input has a height, the missing code. What the samples
// come to is counted as they are read: the heights' summary is the rows'
// own, with no pass over them of its own. Where every input is read from
// its file, a block's rows are shared out over up to `threads` threads:
// one alone reads and lays them slower than the matrix is written.
class Int16Rows {
public:
    Int16Rows(const std::vector<Int16Copy>& copies, std::int64_t columns, std::int16_t missingCode, int threads);

    // Reads the rows into int16 samples; one reading at a time, in order.
    RowReader samples() const;

    // Reads the same rows as float or double heights, NaN where a sample is
    // the missing code: given the inputs' one void code as that, the heights
    // the mosaic would give. One reading at a time, in order.
    template <typename Height>
    RowReader heightsAs() const;

    // What the rows read so far came to.
    const HeightSummary& summary() const { return summary_; }

    // The input whose reading failed last; empty while none did.
    const std::vector<std::string>& failedInputs() const { return failedInputs_; }

private:
    // What one thread reads: its inputs' parts of its rows, before they go
    // over each other, and what its rows came to.
    struct Slice {
        std::vector<std::vector<std::int16_t>> parts;  // by copy
        std::vector<std::int64_t> partTops;            // the first grid row each holds
        HeightSummary summary;
        std::vector<std::string> failedInputs;
    };

    bool read(std::int64_t firstRow, std::int64_t rowCount, std::int16_t* samples) const;
    bool readSlice(Slice& slice, std::int64_t firstRow, std::int64_t rowCount, std::int16_t* samples) const;
    bool readLone(Slice& slice, std::int64_t firstRow, std::int64_t rowCount, std::int16_t* samples) const;
    bool readPart(Slice& slice, std::size_t index, std::int64_t top, std::int64_t rows, std::int16_t* part,
                  std::int64_t lineSamples) const;
    void layRow(Slice& slice, std::int64_t row, std::int64_t firstRow, std::int16_t* samples) const;

    const std::vector<Int16Copy>& copies_;
    std::int64_t columns_;
    std::int16_t missingCode_;
    // The files read without GDAL, by copy; null where GDAL reads.
    std::vector<std::unique_ptr<SystemFile>> files_;
    mutable std::vector<Slice> slices_;
    // Its threads read the slices of a block, for every block; they are no
    // state of the rows'.
    std::unique_ptr<RowSharing> sharing_;
    // GDAL's datasets take one thread at a time.
    mutable std::mutex gdalReads_;
    mutable HeightSummary summary_;
    mutable std::vector<std::string> failedInputs_;
};

// What writing int16 copies into a matrix file came to: whether every block
// went in, what the samples came to, and when a block could not be read,
// the input it was read from.
struct Int16MatrixWritten {
    bool whole = false;
    HeightSummary summary;
    std::vector<std::string> unreadInputs;
};

// Reads the copies' rows in `blocks` and writes them into `file` as the
// matrix's samples (little-endian int16, the machine's own order), telling
// `progress` the fraction of rows written; the next block is read ahead
// by the other threads, one writes. Stops at a write error or when a stop
// is asked for.
Int16MatrixWritten writeInt16Matrix(const std::vector<Int16Copy>& copies, const MatrixGrid& grid,
                                    const RowBlocks& blocks, std::int16_t missingCode, int threads, OutputFile& file,
                                    const std::function<void(double)>& progress);

}  // namespace terrafold::dem
