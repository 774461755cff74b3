#include "core/in_place_file.h"

#include <cerrno>

namespace terrafold {
namespace {
constexpr std::size_t kBufferSize = std::size_t{1} << 20;
}

bool InPlaceFile::open(const std::filesystem::path& path)
{
    file_.reset();
    errorNumber_ = 0;
    errno = 0;
    file_.reset(std::fopen(path.c_str(), "r+b"));
    if (!file_) {
        fail();
        return false;
    }
    buffer_ = std::make_unique<char[]>(kBufferSize);
    std::setvbuf(file_.get(), buffer_.get(), _IOFBF, kBufferSize);
    if (fseeko(file_.get(), 0, SEEK_END) != 0) {
        fail();
        file_.reset();
        return false;
    }
    size_ = static_cast<std::uint64_t>(ftello(file_.get()));
    position_ = size_;
    return true;
}

void InPlaceFile::writeAt(std::uint64_t position, const void* bytes, std::size_t count)
{
    if (!file_ || errorNumber_ != 0 || count == 0) return;
    errno = 0;
    // Repositioning flushes the buffer, so it is done only where the rows are not contiguous.
    if (position != position_ && fseeko(file_.get(), static_cast<off_t>(position), SEEK_SET) != 0) {
        fail();
        return;
    }
    position_ = position;
    if (std::fwrite(bytes, 1, count, file_.get()) != count) {
        fail();
        return;
    }
    position_ += count;
}

bool InPlaceFile::close()
{
    if (!file_) return false;
    errno = 0;
    if (errorNumber_ == 0 && std::fflush(file_.get()) != 0) fail();
    if (std::fclose(file_.release()) != 0) fail();
    buffer_.reset();
    return errorNumber_ == 0;
}

void InPlaceFile::fail()
{
    if (errorNumber_ == 0) errorNumber_ = errno != 0 ? errno : EIO;
}

}  // namespace terrafold
