#include "core/io/in_place_file.h"

#include <algorithm>

namespace terrafold {
namespace {
constexpr std::size_t kGatherSize = InPlaceFile::kSpaceLimit;
}

InPlaceFile::~InPlaceFile()
{
    if (file_.isOpen()) close();
}

bool InPlaceFile::open(const std::filesystem::path& path)
{
    if (file_.isOpen()) close();
    if (!file_.open(path, SystemFile::Access::readWrite)) return false;
    size_ = file_.size();
    if (file_.errorNumber() != 0) {
        file_.close();
        return false;
    }
    if (!gathered_) gathered_ = obtainLargeBlock<std::uint8_t>(kGatherSize, LargeBlockContent::leftOver);
    gatheredCount_ = 0;
    return true;
}

std::uint8_t* InPlaceFile::spaceAt(std::uint64_t position, std::size_t count)
{
    if (!usable() || count > kGatherSize) return nullptr;
    const std::uint64_t end = gatheredPosition_ + gatheredCount_;
    // The gap, if any, must lie in what the block read from the file.
    bool joins = gatheredCount_ > 0 && position >= end && position - end <= bridgedGap_ &&
                 (position == end || position <= gatheredPosition_ + blockBytesRead_) &&
                 position + count - gatheredPosition_ <= kGatherSize;
    if (!joins) {
        sendGathered();
        beginBlock(position);
    }
    if (!usable()) return nullptr;
    std::uint8_t* space = gathered_.get() + (position - gatheredPosition_);
    gatheredCount_ = static_cast<std::size_t>(position + count - gatheredPosition_);
    return space;
}

// A block that bridges gaps starts as the file's own bytes; one that stops
// short (the file became shorter) bridges no gap past its end.
void InPlaceFile::beginBlock(std::uint64_t position)
{
    gatheredPosition_ = position;
    gatheredCount_ = 0;
    blockBytesRead_ = 0;
    if (bridgedGap_ == 0 || position >= size_) return;
    std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(kGatherSize, size_ - position));
    blockBytesRead_ = file_.readAt(position, gathered_.get(), wanted);
}

bool InPlaceFile::close()
{
    if (!file_.isOpen()) return false;
    sendGathered();
    file_.close();
    gathered_.reset();
    return file_.errorNumber() == 0;
}

// Positioned writes: rows that are not back to back cost one call each, not
// a repositioning and a write.
void InPlaceFile::sendGathered()
{
    if (gatheredCount_ == 0) return;
    if (usable()) file_.writeAt(gatheredPosition_, gathered_.get(), gatheredCount_);
    gatheredCount_ = 0;
}

}  // namespace terrafold
