#include "core/formats/matrix_row_reader.h"

#include <bit>
#include <cstring>
#include <new>

#include "core/matrix_loading.h"

namespace terrafold {

MatrixRowReader::MatrixRowReader(std::int32_t columns, std::int64_t columnsUsed, std::int32_t missingValue)
    : rowBytes_(2 * static_cast<std::int64_t>(columns)),
      columnsUsed_(static_cast<std::size_t>(columnsUsed > 0 ? columnsUsed : 0)),
      missingValue_(missingValue)
{
}

bool MatrixRowReader::obtainStorage()
{
    try {
        for (HeldRow& row : held_) row.samples.resize(columnsUsed_);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool MatrixRowReader::open(const std::filesystem::path& path) { return file_.open(path, PosixFile::Access::read); }

MatrixRowPair MatrixRowReader::rowPair(std::int64_t upperRow)
{
    const HeldRow& upper = heldRow(upperRow, nullptr);
    const HeldRow& lower = heldRow(upperRow + 1, &upper);
    return {upper.samples.data(), lower.samples.data()};
}

// A row held already is served again: with fewer matrix rows than grid rows,
// neighbouring grid rows share their matrix rows.
const MatrixRowReader::HeldRow& MatrixRowReader::heldRow(std::int64_t index, const HeldRow* keep)
{
    for (HeldRow& row : held_) {
        if (row.index == index) return row;
    }
    HeldRow& reused = rowToReplace(keep);
    reused.index = index;
    readRow(reused);
    return reused;
}

MatrixRowReader::HeldRow& MatrixRowReader::rowToReplace(const HeldRow* keep)
{
    if (keep == &held_[0]) return held_[1];
    if (keep == &held_[1]) return held_[0];
    // Rows are asked for in increasing order: the lower one is done with.
    return held_[0].index < held_[1].index ? held_[0] : held_[1];
}

// One positioned read per row, straight into the row's storage: no seek and
// no stream buffer that would copy every byte once more. Nothing tests how
// much was read, as with one bulk read of the whole matrix: what the file
// does not hold (nor what a read error leaves out) reads as 0.
void MatrixRowReader::readRow(HeldRow& row)
{
    auto* bytes = reinterpret_cast<unsigned char*>(row.samples.data());
    const std::size_t wanted = columnsUsed_ * sizeof(std::int16_t);
    const auto position = static_cast<std::uint64_t>(row.index * rowBytes_);
    const std::size_t got = file_.isOpen() ? file_.readAt(position, bytes, wanted) : 0;
    std::memset(bytes + got, 0, wanted - got);
    if constexpr (std::endian::native == std::endian::big) {
        for (auto& sample : row.samples) {
            auto bits = static_cast<std::uint16_t>(sample);
            sample = static_cast<std::int16_t>((bits >> 8) | (bits << 8));
        }
    }
    replaceInvalidSamples(row.samples, missingValue_);
}

}  // namespace terrafold
