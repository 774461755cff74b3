/*
 * Serves positioned reads from one window, which is refilled from the wanted position whenever it
 * does not hold the whole request. Requests larger than the window go straight into the caller's
 * buffer and leave the window as it was. Once the file has recorded an error, reads give nothing.
 */
#include "core/io/block_reader.h"

#include <algorithm>
#include <cstring>

namespace terrafold {
namespace {
constexpr std::size_t kWindowSize = BlockReader::kViewLimit;
}

bool BlockReader::open(const std::filesystem::path& path)
{
    if (!file_.open(path, SystemFile::Access::read)) return false;
    if (!window_) window_ = obtainLargeBlock<std::uint8_t>(kWindowSize, LargeBlockContent::leftOver);
    // The window's memory is kept across openings; a length of 0 stops the previous file's bytes
    // from being served.
    windowLength_ = 0;
    return true;
}

std::uint64_t BlockReader::size()
{
    if (!usable()) return 0;
    return file_.size();
}

std::size_t BlockReader::readAt(std::uint64_t position, std::uint8_t* out, std::size_t count)
{
    if (!usable()) return 0;
    if (count > kWindowSize) return readDirect(position, out, count);
    std::span<const std::uint8_t> bytes = viewAt(position, count);
    if (!bytes.empty()) std::memcpy(out, bytes.data(), bytes.size());
    return bytes.size();
}

std::span<const std::uint8_t> BlockReader::viewAt(std::uint64_t position, std::size_t count)
{
    if (!usable()) return {};
    count = std::min(count, kWindowSize);
    // A partly held request moves the window too: with bytes 0 to 2097151 held, 100 bytes at
    // 2097100 reload it from 2097100.
    if (!windowCovers(position, count)) fillWindow(position);
    // A fill at or past the file's end leaves a length of 0. Testing the start first keeps the
    // subtraction from wrapping.
    if (!usable() || position < windowStart_ || position - windowStart_ >= windowLength_) return {};
    std::size_t offset = static_cast<std::size_t>(position - windowStart_);
    return {window_.get() + offset, std::min(count, windowLength_ - offset)};
}

bool BlockReader::windowCovers(std::uint64_t position, std::size_t count) const
{
    return position >= windowStart_ && position + count <= windowStart_ + windowLength_;
}

void BlockReader::fillWindow(std::uint64_t position)
{
    windowStart_ = position;
    windowLength_ = readDirect(position, window_.get(), kWindowSize);
}

// One positioned read (no seek first); nothing of it counts after an error.
std::size_t BlockReader::readDirect(std::uint64_t position, std::uint8_t* out, std::size_t count)
{
    std::size_t got = file_.readAt(position, out, count);
    return file_.errorNumber() == 0 ? got : 0;
}

}  // namespace terrafold
