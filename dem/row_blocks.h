#pragma once

// Reading the matrix grid's heights a block of whole rows at a time.

#include <cstdint>
#include <functional>
#include <span>

namespace terrafold::dem {

// Fills `heights` with `rowCount` whole rows of the matrix grid from
// `firstRow` on, in the type the reader was made for: float or double
// heights, NaN where there is none (the mosaic, or the filled heights read
// back); or the matrix's int16 samples of int16 inputs copied as they are.
// False on a read error.
using RowReader = std::function<bool(std::int64_t firstRow, std::int64_t rowCount, void* heights)>;

// How the heights go through in blocks of rows: those GDAL's warper warps
// in blocks of the options' size, any other in blocks no larger than the
// kernel or the copy needs (tuning.h); the next block is read while the
// last is written whenever there is a thread to spare.
struct RowBlocks {
    std::int64_t samplesPerBlock = 0;
    bool readAhead = false;
};

// Blocks of at most `bytes` of heights of `bytesPerHeight` each, and at most
// `samplesPerRowBlock` samples.
RowBlocks rowBlocksOf(std::int64_t bytes, std::int64_t bytesPerHeight, std::int64_t samplesPerRowBlock, bool readAhead);

// Reads the grid a block of whole rows at a time, in the reader's type,
// and hands each block on in order from the northernmost row: as many rows
// a block as `samplesPerBlock` holds (at least one), in whole multiples of
// kRowGranule (tuning.h) once they are that many. With `readAhead`,
// the next block is read on a thread of its own while `use` has the last
// one, in a second buffer; the reader then must not share GDAL datasets
// with `use`. Stops at the first read error or when `use` returns false;
// true when every row was read and used.
template <typename Height>
bool forEachRowBlock(const RowReader& read, std::int64_t columns, std::int64_t rows, std::int64_t samplesPerBlock,
                     bool readAhead,
                     const std::function<bool(std::int64_t firstRow, std::span<const Height> heights)>& use);

}  // namespace terrafold::dem
