#include "core/formats/matrix_row_reader.h"

#include <bit>
#include <cstring>

namespace terrafold {

MatrixRowReader::MatrixRowReader(std::int32_t columns) : rowBytes_(2 * static_cast<std::int64_t>(columns)) {}

bool MatrixRowReader::open(const std::filesystem::path& path) { return file_.open(path, SystemFile::Access::read); }

// One positioned read per row, straight into the caller's storage: no seek
// and no stream buffer that would copy every byte once more. Nothing tests
// how much was read, as with one bulk read of the whole matrix: what the
// file does not hold (nor what a read error leaves out) reads as 0.
void MatrixRowReader::readRow(std::int64_t index, std::span<std::int16_t> samples)
{
    auto* bytes = reinterpret_cast<unsigned char*>(samples.data());
    const std::size_t wanted = samples.size_bytes();
    const auto position = static_cast<std::uint64_t>(index * rowBytes_);
    const std::size_t got = file_.isOpen() ? file_.readAt(position, bytes, wanted) : 0;
    std::memset(bytes + got, 0, wanted - got);
    if constexpr (std::endian::native == std::endian::big) {
        for (auto& sample : samples) {
            auto bits = static_cast<std::uint16_t>(sample);
            sample = static_cast<std::int16_t>((bits >> 8) | (bits << 8));
        }
    }
}

}  // namespace terrafold
