/*
 * Serves reads at any position of a file through one large window. Small reads are copied out of a
 * view, larger ones go straight to the caller's buffer, and a view that the window does not cover
 * refills it from the asked position. A view points into the window, so a later refill overwrites
 * its bytes. The first error is kept until the next open, and until then reads come back empty.
 */
#include "core/block_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace terrafold {
namespace {
constexpr std::size_t kWindowSize = BlockReader::kViewLimit;
}

bool BlockReader::open(const std::filesystem::path& path)
{
    file_.reset();
    errorNumber_ = 0;
    std::error_code ignored;
    // The C library opens a folder for reading and fails only at the first read.
    if (std::filesystem::is_directory(path, ignored)) {
        errorNumber_ = EISDIR;
        return false;
    }
    // Cleared so that fail() can tell an error the call set from a stale one.
    errno = 0;
    file_.reset(std::fopen(path.c_str(), "rb"));
    if (!file_) {
        fail();
        return false;
    }
    if (!window_) window_ = obtainLargeBlock<std::uint8_t>(kWindowSize, LargeBlockContent::leftOver);
    // The buffer is kept from one open to the next, so the earlier file's bytes must stop counting
    // as its content.
    windowLength_ = 0;
    return true;
}

std::uint64_t BlockReader::size()
{
    if (!file_ || errorNumber_ != 0) return 0;
    errno = 0;
    // Moving the stream's position disturbs no read, as readDirect passes its own position to
    // pread.
    off_t end = fseeko(file_.get(), 0, SEEK_END) == 0 ? ftello(file_.get()) : -1;
    if (end < 0) {
        fail();
        return 0;
    }
    return static_cast<std::uint64_t>(end);
}

std::size_t BlockReader::readAt(std::uint64_t position, std::uint8_t* out, std::size_t count)
{
    if (!file_ || errorNumber_ != 0) return 0;
    if (count > kWindowSize) return readDirect(position, out, count);
    std::span<const std::uint8_t> bytes = viewAt(position, count);
    if (!bytes.empty()) std::memcpy(out, bytes.data(), bytes.size());
    return bytes.size();
}

std::span<const std::uint8_t> BlockReader::viewAt(std::uint64_t position, std::size_t count)
{
    if (!file_ || errorNumber_ != 0) return {};
    count = std::min(count, kWindowSize);
    if (!windowCovers(position, count)) fillWindow(position);
    // Past the file's end the window is empty or short. In a 10-byte file, 4 bytes asked at
    // position 8 give a view of 2, and at position 10 an empty one.
    if (errorNumber_ != 0 || position < windowStart_ || position - windowStart_ >= windowLength_) return {};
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

// One positioned read (no seek first), repeated only where the system
// hands over less than was asked before the file's end.
std::size_t BlockReader::readDirect(std::uint64_t position, std::uint8_t* out, std::size_t count)
{
    std::size_t got = 0;
    while (got < count) {
        errno = 0;
        ssize_t bytesRead = pread(fileno(file_.get()), out + got, count - got, static_cast<off_t>(position + got));
        // A signal came before any byte was read, so the same read is tried again.
        if (bytesRead < 0 && errno == EINTR) continue;
        if (bytesRead < 0) {
            fail();
            // Bytes already read are given up too, so a failed read never passes for a short file.
            return 0;
        }
        if (bytesRead == 0) break;
        got += static_cast<std::size_t>(bytesRead);
    }
    return got;
}

void BlockReader::fail()
{
    // Later failures do not replace the first, and EIO stands in where the call left errno at
    // zero.
    if (errorNumber_ == 0) errorNumber_ = errno != 0 ? errno : EIO;
}

}  // namespace terrafold
