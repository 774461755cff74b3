#include "core/in_place_file.h"

#include <unistd.h>

#include <cerrno>

namespace terrafold {
namespace {
constexpr std::size_t kGatherSize = InPlaceFile::kSpaceLimit;
}

InPlaceFile::~InPlaceFile()
{
    if (file_) close();
}

bool InPlaceFile::open(const std::filesystem::path& path)
{
    if (file_) close();
    errorNumber_ = 0;
    errno = 0;
    file_.reset(std::fopen(path.c_str(), "r+b"));
    if (!file_) {
        fail();
        return false;
    }
    if (fseeko(file_.get(), 0, SEEK_END) != 0) {
        fail();
        file_.reset();
        return false;
    }
    size_ = static_cast<std::uint64_t>(ftello(file_.get()));
    if (!gathered_) gathered_ = obtainLargeBlock<std::uint8_t>(kGatherSize);
    gatheredCount_ = 0;
    return true;
}

std::uint8_t* InPlaceFile::spaceAt(std::uint64_t position, std::size_t count)
{
    if (!file_ || errorNumber_ != 0 || count > kGatherSize) return nullptr;
    bool follows = position == gatheredPosition_ + gatheredCount_;
    if (!follows || gatheredCount_ + count > kGatherSize) sendGathered();
    if (errorNumber_ != 0) return nullptr;
    if (gatheredCount_ == 0) gatheredPosition_ = position;
    std::uint8_t* space = gathered_.get() + gatheredCount_;
    gatheredCount_ += count;
    return space;
}

bool InPlaceFile::close()
{
    if (!file_) return false;
    sendGathered();
    errno = 0;
    if (std::fclose(file_.release()) != 0) fail();
    gathered_.reset();
    return errorNumber_ == 0;
}

void InPlaceFile::sendGathered()
{
    if (gatheredCount_ == 0) return;
    writeThrough(gatheredPosition_, gathered_.get(), gatheredCount_);
    gatheredCount_ = 0;
}

// Positioned writes: rows that are not back to back cost one call each, not
// a repositioning and a write.
void InPlaceFile::writeThrough(std::uint64_t position, const void* bytes, std::size_t count)
{
    const auto* next = static_cast<const std::uint8_t*>(bytes);
    while (errorNumber_ == 0 && count > 0) {
        errno = 0;
        ssize_t written = pwrite(fileno(file_.get()), next, count, static_cast<off_t>(position));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            fail();
            return;
        }
        next += written;
        position += static_cast<std::uint64_t>(written);
        count -= static_cast<std::size_t>(written);
    }
}

void InPlaceFile::fail()
{
    if (errorNumber_ == 0) errorNumber_ = errno != 0 ? errno : EIO;
}

}  // namespace terrafold
