/*
 * Gathers writes in one block and sends it with positioned writes. spaceAt() either extends the
 * block or sends it and begins another at the new position; when bridgedGap_ is not 0, the new
 * block is first filled from the file, so that bytes skipped between two writes go back as they
 * were. The first error stays in errorNumber_ and stops later writes until the next open().
 */
#include "core/in_place_file.h"

#include <unistd.h>

#include <algorithm>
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
    if (!gathered_) gathered_ = obtainLargeBlock<std::uint8_t>(kGatherSize, LargeBlockContent::leftOver);
    gatheredCount_ = 0;
    return true;
}

std::uint8_t* InPlaceFile::spaceAt(std::uint64_t position, std::size_t count)
{
    if (!file_ || errorNumber_ != 0 || count > kGatherSize) return nullptr;
    // With a block at 1000 holding 200 bytes, end is 1200. A write at 1300 joins if bridgedGap_ is
    // at least 100 and the block read at least 300 bytes: the skipped 100 are sent too, so they
    // must hold the file's content.
    const std::uint64_t end = gatheredPosition_ + gatheredCount_;
    // The gap, if any, must lie in what the block read from the file.
    bool joins = gatheredCount_ > 0 && position >= end && position - end <= bridgedGap_ &&
                 (position == end || position <= gatheredPosition_ + blockBytesRead_) &&
                 position + count - gatheredPosition_ <= kGatherSize;
    if (!joins) {
        sendGathered();
        beginBlock(position);
    }
    if (errorNumber_ != 0) return nullptr;
    std::uint8_t* space = gathered_.get() + (position - gatheredPosition_);
    // Counts the bytes before the caller has filled them; the next call may already send them.
    gatheredCount_ = static_cast<std::size_t>(position + count - gatheredPosition_);
    return space;
}

void InPlaceFile::beginBlock(std::uint64_t position)
{
    gatheredPosition_ = position;
    gatheredCount_ = 0;
    blockBytesRead_ = 0;
    // Past the length found at opening there is nothing to read, and without bridging nothing to
    // preserve.
    if (bridgedGap_ == 0 || position >= size_) return;
    std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(kGatherSize, size_ - position));
    while (blockBytesRead_ < wanted) {
        errno = 0;
        ssize_t got = pread(fileno(file_.get()), gathered_.get() + blockBytesRead_, wanted - blockBytesRead_,
                            static_cast<off_t>(position + blockBytesRead_));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            fail();
            return;
        }
        if (got == 0) return;  // the file became shorter: no gap past here is bridged
        blockBytesRead_ += static_cast<std::size_t>(got);
    }
}

bool InPlaceFile::close()
{
    if (!file_) return false;
    sendGathered();
    errno = 0;
    // release() gives up ownership first, so the deleter does not close the stream a second time.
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
        // A write of 0 bytes counts as a failure, or the loop would never end; errno is still 0
        // then, and fail() records EIO.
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
