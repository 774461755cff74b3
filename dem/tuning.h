#pragma once

// Every block and cache size of the conversion, in one place. None of them
// changes a height but kRowGranule (and, through kSamplesPerRowBlock, the
// blocks GDAL's warper is given); the others trade time for memory. Each
// says which measurement it came from; the figures are in bench/README.md,
// "Tuning constants", where a new measurement goes too.

#include <cstddef>
#include <cstdint>

namespace terrafold::dem {

// Samples a block of rows holds when GDAL's warper makes them: few reads,
// and 8 MiB of doubles at most for rows up to 8192 samples long. From the
// second round: utm in blocks of 2^20 and of 2^21 samples.
inline constexpr std::int64_t kSamplesPerRowBlock = std::int64_t{1} << 20;

// Bytes of heights a block of copied rows holds, twice over with the
// read-ahead. From the third round: tiles, fill and big against blocks of
// 2^20 samples, and big's int16 blocks of 13, 26 and 52 rows.
inline constexpr std::int64_t kCopiedBytesPerRowBlock = std::int64_t{1} << 20;

// Bytes of int16 samples a block holds when every input is read from its
// file (Int16Copy::bigEndianFile). From the fifth round: tiles in blocks of
// 1 and 4 MiB, when each block still started its reading threads anew.
inline constexpr std::int64_t kInt16FileBytesPerRowBlock = std::int64_t{4} << 20;

// Bytes of heights a block of rows holds when the tool's kernel resamples
// them. From the fourth round: utm in blocks of 68 and of 34 rows.
inline constexpr std::int64_t kResampledBytesPerRowBlock = std::int64_t{2} << 20;

// Blocks of more rows than this are whole multiples of it: the height of
// the blocks GDAL's virtual datasets and most tiled rasters are made of, so
// each is read once. The warper approximates positions chunk by chunk, so
// a warped input's heights depend, by a hair, on where its blocks are cut:
// changing it changes resampled matrices. Not measured: GDAL's block height.
inline constexpr std::int64_t kRowGranule = 128;

// The most threads that read and lay a block of int16 samples from their
// files while another writes the last block. From the fifth round: tiles
// with 1, 3, 4, 6, 8 and 12.
inline constexpr int kMaxInt16ReadingThreads = 6;

// int16 samples made and written at a time, not a whole block: the block's
// heights are already the largest buffer. From the third round: parts of
// this size written straight to the file against through the writer.
inline constexpr std::size_t kSamplesPerWrite = std::size_t{1} << 16;

// The most input samples the tool's kernel holds for one block: beyond it
// (an input rotated far from north-up) the warper resamples that block. A
// bound set in the fourth round, not a measured optimum.
inline constexpr std::int64_t kMaxHeldSamples = std::int64_t{1} << 22;

// Input samples the tool's kernel holds for a band of a block's rows, for
// each input: a coarser grid needs more input samples for each of its own,
// and its blocks are the warper's (height_plan.cpp says why), so the kernel
// resamples them a band of rows at a time. Heights do not depend on it.
// From the seventh round: the tiles at --spacing 3 with 2^19 to 2^21.
inline constexpr std::int64_t kKernelBandSamples = std::int64_t{1} << 19;

// The most input samples GDAL's warper reads for one call when it warps
// onto a grid coarser than the input: the rows of a block go to it a few
// at a time (warped_rows.cpp). Heights do not depend on it. From the fifth
// round: the tiles at --spacing 3 with 2^19 to 2^22. 2^21 takes about the
// time of a whole block a call for a third less memory; below it the memory
// falls 11 MiB a step and the time doubles, since the warper's threads have
// little to share in calls of a few rows.
inline constexpr std::int64_t kWarperSourceSamplesPerCall = std::int64_t{1} << 21;

// GDAL's block cache, for the whole process, whenever GDAL's warper warps
// an input, and the most any plan gives it: a fixed size whatever the
// machine (GDAL's own default grows with its memory). From the second
// round: big, whose row of 256-row tiles it holds, against 16 MiB.
inline constexpr std::int64_t kGdalBlockCacheBytes = std::int64_t{12} << 20;

// What the cache is given beyond the inputs' own rows of blocks: GDAL keeps
// a few small blocks of its own (masks, the last scanline of a format).
// From the third round, where the cache was first sized from the inputs.
inline constexpr std::int64_t kGdalBlockCacheMarginBytes = std::int64_t{1} << 20;

// The most samples of heights the fill's pass up fills at a time, its
// threads sharing the block's rows: it holds three blocks of heights (one
// read, one filled, one written), and each row's nearest heights below.
// Not measured: a few MiB, and rows enough for every thread.
inline constexpr std::int64_t kFilledSamplesPerRowBlock = std::int64_t{1} << 18;

}  // namespace terrafold::dem
