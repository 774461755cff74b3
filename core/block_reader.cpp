#include "core/block_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace terrafold {
namespace {
constexpr std::size_t kWindowSize = std::size_t{1} << 20;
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
    errno = 0;
    file_.reset(std::fopen(path.c_str(), "rb"));
    if (!file_) {
        fail();
        return false;
    }
    // The window is the only buffer: a second one in the stream would copy every byte twice.
    std::setvbuf(file_.get(), nullptr, _IONBF, 0);
    window_.resize(kWindowSize);
    windowLength_ = 0;
    return true;
}

std::uint64_t BlockReader::size()
{
    if (!file_ || errorNumber_ != 0) return 0;
    errno = 0;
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
    if (count > window_.size()) return readDirect(position, out, count);
    if (!windowCovers(position, count)) fillWindow(position);
    if (errorNumber_ != 0 || position < windowStart_ || position - windowStart_ >= windowLength_) return 0;
    std::size_t offset = static_cast<std::size_t>(position - windowStart_);
    std::size_t available = std::min(count, windowLength_ - offset);
    std::memcpy(out, window_.data() + offset, available);
    return available;
}

bool BlockReader::windowCovers(std::uint64_t position, std::size_t count) const
{
    return position >= windowStart_ && position + count <= windowStart_ + windowLength_;
}

void BlockReader::fillWindow(std::uint64_t position)
{
    windowStart_ = position;
    windowLength_ = readDirect(position, window_.data(), window_.size());
}

std::size_t BlockReader::readDirect(std::uint64_t position, std::uint8_t* out, std::size_t count)
{
    errno = 0;
    if (fseeko(file_.get(), static_cast<off_t>(position), SEEK_SET) != 0) {
        fail();
        return 0;
    }
    std::size_t got = std::fread(out, 1, count, file_.get());
    if (std::ferror(file_.get())) {
        fail();
        return 0;
    }
    return got;
}

void BlockReader::fail()
{
    if (errorNumber_ == 0) errorNumber_ = errno != 0 ? errno : EIO;
}

}  // namespace terrafold
