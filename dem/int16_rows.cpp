/*
 * Reads blocks of matrix rows from int16 inputs and writes them to the matrix file. A block is cut
 * into slices of rows shared out over threads; each slice reads its inputs' parts, from their
 * files or through GDAL, and lays them into its own rows of the block. What the slices counted and
 * which input failed is merged into the object after the threads are done. Slices and totals are
 * reused from block to block, so two readings must not overlap.
 */
#include "dem/int16_rows.h"

#include <algorithm>
#include <limits>
#include <span>

#include "core/io/utf8_paths.h"
#include "dem/stop_check.h"
#include "dem/tuning.h"

namespace terrafold::dem {
namespace {

// The file's big-endian samples in the machine's order.
void swapBytes(std::int16_t* samples, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        // Unsigned, so that the right shift brings in zeros and not copies of the sign. The bytes
        // 01 2C load as 0x2C01 on a little-endian machine and become 0x012C, the height 300.
        const auto bits = static_cast<std::uint16_t>(samples[i]);
        samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>((bits >> 8) | (bits << 8)));
    }
}

bool covers(const SamplesOnGrid& on, std::int64_t row) { return row >= on.gridRow && row < on.gridRow + on.rows; }

// The counts of two sets of rows together.
void addSummary(const HeightSummary& more, HeightSummary& summary)
{
    // Without a valid height, lowest and highest mean nothing and must not enter the comparison;
    // for the same reason the first set that has heights replaces the summary's extremes instead
    // of being compared with them.
    if (more.validCount > 0) {
        summary.lowest = summary.validCount == 0 ? more.lowest : std::min(summary.lowest, more.lowest);
        summary.highest = summary.validCount == 0 ? more.highest : std::max(summary.highest, more.highest);
    }
    summary.validCount += more.validCount;
    summary.missingCount += more.missingCount;
    summary.heightsEqualToMissingCode += more.heightsEqualToMissingCode;
}

// Rows a thread takes at least: fewer are not worth its start.
constexpr std::int64_t kRowsPerSlice = 16;

}  // namespace

Int16Rows::Int16Rows(const std::vector<Int16Copy>& copies, std::int64_t columns, std::int16_t missingCode, int threads)
    : copies_(copies),
      columns_(columns),
      missingCode_(missingCode)
{
    // files_ gets an entry for each copy, null included, since readPart finds a copy's file by the
    // copy's index.
    for (const auto& copy : copies_) {
        std::unique_ptr<SystemFile> file;
        if (!copy.bigEndianFile.empty()) {
            file = std::make_unique<SystemFile>();
            // Where it cannot be opened, GDAL reads it, and says why it cannot.
            if (!file->open(pathFromUtf8(copy.bigEndianFile), SystemFile::Access::read)) file.reset();
        }
        files_.push_back(std::move(file));
    }
    // One input read by GDAL is enough for a single slice: its reads go through one lock, where
    // more threads would only wait.
    const bool allFromFiles =
        std::all_of(files_.begin(), files_.end(), [](const auto& file) { return file != nullptr; });
    slices_.resize(allFromFiles ? static_cast<std::size_t>(std::clamp(threads, 1, kMaxInt16ReadingThreads)) : 1);
    for (auto& slice : slices_) {
        slice.parts.resize(copies_.size());
        slice.partTops.resize(copies_.size());
    }
    sharing_ = std::make_unique<RowSharing>(static_cast<int>(slices_.size()));
}

// The reader holds a pointer to this object and must not be used after it is gone.
RowReader Int16Rows::samples() const
{
    return [this](std::int64_t firstRow, std::int64_t rowCount, void* samples) {
        return read(firstRow, rowCount, static_cast<std::int16_t*>(samples));
    };
}

namespace {

template <typename Height>
void heightsOf(std::span<const std::int16_t> samples, std::int16_t noHeight, Height* heights)
{
    for (std::size_t i = 0; i < samples.size(); ++i) {
        heights[i] =
            samples[i] == noHeight ? std::numeric_limits<Height>::quiet_NaN() : static_cast<Height>(samples[i]);
    }
}

}  // namespace

template <typename Height>
RowReader Int16Rows::heightsAs() const
{
    // The int16 buffer belongs to the reader and keeps its memory between blocks. Copies of the
    // reader share it, so they cannot read at the same time.
    auto samples = std::make_shared<std::vector<std::int16_t>>();
    return [this, samples](std::int64_t firstRow, std::int64_t rowCount, void* heights) {
        samples->resize(static_cast<std::size_t>(rowCount * columns_));
        if (!read(firstRow, rowCount, samples->data())) return false;
        heightsOf(std::span<const std::int16_t>{*samples}, missingCode_, static_cast<Height*>(heights));
        return true;
    };
}

// The template's body is in this file, so other files can link to these two instantiations only.
template RowReader Int16Rows::heightsAs<float>() const;
template RowReader Int16Rows::heightsAs<double>() const;

bool Int16Rows::read(std::int64_t firstRow, std::int64_t rowCount, std::int16_t* samples) const
{
    // With four slices at hand, 100 rows give 100 / 16 = 6, held to 4; 40 rows give 2; fewer than
    // 32 rows stay in one slice.
    const auto slices = static_cast<std::int64_t>(
        std::clamp<std::size_t>(static_cast<std::size_t>(rowCount / kRowsPerSlice), 1, slices_.size()));
    // The first row of a slice, counted from the block's top. 50 rows in 3 slices start at 0, 16
    // and 33 and end at 50: each slice begins where the one before ends, and the remainder is
    // spread without a gap.
    auto sliceRows = [&](std::int64_t slice) { return rowCount * slice / slices; };
    // Chars, not bools: threads set neighbouring elements at once, and vector<bool> would pack
    // those into one shared byte.
    std::vector<char> sliceRead(static_cast<std::size_t>(slices), 0);
    sharing_->share(static_cast<int>(slices), 0, slices, 1, [&](int, std::int64_t from, std::int64_t to) {
        for (std::int64_t slice = from; slice < to; ++slice) {
            const std::int64_t top = sliceRows(slice);
            // The slice's number, not the thread's, picks the buffers and counts, so a thread that
            // takes several slices keeps them apart.
            sliceRead[static_cast<std::size_t>(slice)] =
                readSlice(slices_[static_cast<std::size_t>(slice)], firstRow + top, sliceRows(slice + 1) - top,
                          samples + top * columns_);
        }
    });
    const bool read = std::all_of(sliceRead.begin(), sliceRead.end(), [](char whole) { return whole != 0; });
    // Merged on the calling thread, so summary_ and failedInputs_ need no lock. This also runs
    // when a slice failed, as the failed input's name would otherwise be lost. Each slice is
    // emptied for the next block, or its rows would be counted again; where several slices failed,
    // the last one's input is kept.
    for (std::int64_t slice = 0; slice < slices; ++slice) {
        Slice& done = slices_[static_cast<std::size_t>(slice)];
        addSummary(done.summary, summary_);
        done.summary = {};
        if (!done.failedInputs.empty()) failedInputs_ = std::move(done.failedInputs);
        done.failedInputs.clear();
    }
    return read;
}

bool Int16Rows::readSlice(Slice& slice, std::int64_t firstRow, std::int64_t rowCount, std::int16_t* samples) const
{
    const SamplesOnGrid& first = copies_.front().samples;
    // A single input that spans the full width and all the rows asked for needs no part buffer and
    // no laying. At the top or bottom edge of an input that covers fewer rows, the block takes the
    // general way below.
    if (copies_.size() == 1 && first.gridColumn == 0 && first.columns == columns_ && first.gridRow <= firstRow &&
        firstRow + rowCount <= first.gridRow + first.rows) {
        return readLone(slice, firstRow, rowCount, samples);
    }
    for (std::size_t index = 0; index < copies_.size(); ++index) {
        const SamplesOnGrid& on = copies_[index].samples;
        // The input's rows that fall in this slice. For rows 100 to 149 and an input on grid rows
        // 120 to 319, top is 120 and bottom 150, so 30 rows are read. For an input that starts at
        // row 200, bottom lies above top: its part is left empty, and layRow does not touch it,
        // since the input covers none of the rows.
        const std::int64_t top = std::max(firstRow, on.gridRow);
        const std::int64_t bottom = std::min(firstRow + rowCount, on.gridRow + on.rows);
        auto& part = slice.parts[index];
        slice.partTops[index] = top;
        part.resize(static_cast<std::size_t>(on.columns * std::max<std::int64_t>(bottom - top, 0)));
        if (top < bottom && !readPart(slice, index, top, bottom - top, part.data(), on.columns)) return false;
    }
    for (std::int64_t row = firstRow; row < firstRow + rowCount; ++row) layRow(slice, row, firstRow, samples);
    return true;
}

// Straight into the block, each sample made a matrix sample where it lies.
bool Int16Rows::readLone(Slice& slice, std::int64_t firstRow, std::int64_t rowCount, std::int16_t* samples) const
{
    if (!readPart(slice, 0, firstRow, rowCount, samples, columns_)) return false;
    const std::span<std::int16_t> block{samples, static_cast<std::size_t>(rowCount * columns_)};
    // The block is source and target at once: the input's void code is turned into the missing
    // code in place, and the samples are counted on the way.
    copySamples(block, copies_.front().voidCode, missingCode_, block, slice.summary);
    return true;
}

bool Int16Rows::readPart(Slice& slice, std::size_t index, std::int64_t top, std::int64_t rows, std::int16_t* part,
                         std::int64_t lineSamples) const
{
    const Int16Copy& copy = copies_[index];
    const SamplesOnGrid& on = copy.samples;
    // From a grid row to the input's own row: an input whose row 10 lies on grid row 120 gives row
    // 15 for grid row 125.
    const std::int64_t sourceRow = on.sourceRow + top - on.gridRow;
    if (SystemFile* file = files_[index].get()) {
        const std::int64_t width = copy.inputColumns;
        const auto rowBytes = static_cast<std::size_t>(on.columns) * sizeof(std::int16_t);
        bool whole = true;
        // One read serves all rows only if they adjoin both in the file and in the buffer.
        // Otherwise each row is read alone, so that neither the file's other columns nor the
        // buffer's space between lines is touched.
        if (on.columns == width && lineSamples == width) {
            const auto bytes = rowBytes * static_cast<std::size_t>(rows);
            whole = file->readAt(static_cast<std::uint64_t>(sourceRow * width) * sizeof(std::int16_t), part, bytes) ==
                    bytes;
        } else {
            for (std::int64_t row = 0; row < rows && whole; ++row) {
                // Counted in samples, then turned into bytes: with rows 1000 samples wide, row 2
                // and column 5 is sample 2005, at byte 4010.
                const auto position = static_cast<std::uint64_t>((sourceRow + row) * width + on.sourceColumn);
                whole = file->readAt(position * sizeof(std::int16_t), part + row * lineSamples, rowBytes) == rowBytes;
            }
        }
        // Bytes are swapped only after every row came in whole. After a short read the part is
        // left as it is, and GDAL's read below fills it from its first row again.
        if (whole) {
            for (std::int64_t row = 0; row < rows; ++row) {
                swapBytes(part + row * lineSamples, static_cast<std::size_t>(on.columns));
            }
            return true;
        }
        // A file cut short since it was opened: GDAL reads it again, and
        // its message says what is wrong with it.
    }
    // Needed even where all inputs have files: several slices may meet a file cut short at the
    // same moment and all turn to GDAL. These samples are used as they come, without a swap.
    const std::lock_guard<std::mutex> oneThread{gdalReads_};
    const bool read =
        copy.readByGdal && copy.readByGdal(on.sourceColumn, sourceRow, on.columns, rows, part, lineSamples);
    if (!read) slice.failedInputs = {copy.input};
    return read;
}

// One row of the block: cut where an input's columns begin or end, each
// piece from the inputs over it, the last one's height over the others'.
void Int16Rows::layRow(Slice& slice, std::int64_t row, std::int64_t firstRow, std::int16_t* samples) const
{
    // In a row of 100 columns, inputs over columns 0 to 59 and 40 to 99 give the cuts 0, 40, 60
    // and 100: the first alone, both, then the second alone. Cuts that coincide are dropped below,
    // so no piece is empty.
    std::vector<std::int64_t> cuts{0, columns_};
    for (const auto& copy : copies_) {
        if (!covers(copy.samples, row)) continue;
        cuts.push_back(copy.samples.gridColumn);
        cuts.push_back(copy.samples.gridColumn + copy.samples.columns);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::int16_t* rowSamples = samples + (row - firstRow) * columns_;
    std::vector<LaidHeights> layers;
    for (std::size_t cut = 0; cut + 1 < cuts.size(); ++cut) {
        const std::int64_t from = cuts[cut];
        const std::int64_t to = cuts[cut + 1];
        layers.clear();
        for (std::size_t index = 0; index < copies_.size(); ++index) {
            const SamplesOnGrid& on = copies_[index].samples;
            // No input begins or ends between two neighbouring cuts, so one either covers the
            // whole piece or none of it. Layers are added in the order of copies_, which is what
            // puts a later input over an earlier one.
            if (!covers(on, row) || from < on.gridColumn || to > on.gridColumn + on.columns) continue;
            const std::int16_t* part = slice.parts[index].data() + (row - slice.partTops[index]) * on.columns;
            layers.push_back({part + (from - on.gridColumn), copies_[index].voidCode});
        }
        const std::span<std::int16_t> piece{rowSamples + from, static_cast<std::size_t>(to - from)};
        // Exactly one of the three branches fills a piece and is handed the summary, so columns
        // where inputs overlap are not counted once for each input.
        if (layers.empty()) {
            fillMissingSamples(missingCode_, piece, slice.summary);
        } else if (layers.size() == 1) {
            copySamples({layers.front().heights, piece.size()}, layers.front().voidCode, missingCode_, piece,
                        slice.summary);
        } else {
            laySamples(layers, missingCode_, piece, slice.summary);
        }
    }
}

Int16MatrixWritten writeInt16Matrix(const std::vector<Int16Copy>& copies, const MatrixGrid& grid,
                                    const RowBlocks& blocks, std::int16_t missingCode, int threads, OutputFile& file,
                                    const std::function<void(double)>& progress)
{
    // With read-ahead one thread is left for writing. If threads is 1, this passes 0, which the
    // constructor raises to 1.
    const Int16Rows inputs{copies, grid.columns, missingCode, blocks.readAhead ? threads - 1 : 1};
    const bool whole = forEachRowBlock<std::int16_t>(
        inputs.samples(), grid.columns, grid.rows, blocks.samplesPerBlock, blocks.readAhead,
        [&](std::int64_t row, std::span<const std::int16_t> block) {
            file.write(block.data(), block.size_bytes());
            const std::int64_t blockRows = static_cast<std::int64_t>(block.size()) / grid.columns;
            // row is the block's first row, so the block's own rows are added: 100 rows from row
            // 300 of 1000 report 0.4.
            if (progress) progress(static_cast<double>(row + blockRows) / static_cast<double>(grid.rows));
            // A write error is looked up in the file after the write, and a false answer ends the
            // loop before further blocks are written.
            return file.errorNumber() == 0 && conversionStopSignal() == 0;
        });
    return {whole, inputs.summary(), inputs.failedInputs()};
}

}  // namespace terrafold::dem
