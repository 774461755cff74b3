#include "core/io/output_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/io/temporary_name.h"

namespace terrafold {
namespace {

constexpr std::size_t kBufferSize = kLargeBlockGranule;

// Bytes written between two requests to start writing them to the disk, for
// a file that must be on the disk when committed: the disk writes the first
// ones while the last are made, and the commit waits for fewer.
constexpr std::uint64_t kBytesBetweenWriteBacks = std::uint64_t{16} << 20;

// A pipe, a device or a socket, through any links: written as it goes.
bool isStream(const std::filesystem::path& path)
{
    std::error_code error;
    auto status = std::filesystem::status(path, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
           !std::filesystem::is_directory(status);
}

bool isFolder(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// A process of the same number in another PID namespace, or a clean-up
// that took a temporary in the instant before it was locked, makes the
// writer try another name; a few tries are plenty.
constexpr int kNameTries = 16;

}  // namespace

OutputFile::~OutputFile() { abandon(); }

bool OutputFile::create(const std::filesystem::path& path, Placement placement, Durability durability)
{
    abandon();
    path_ = path;
    finalPath_.clear();
    removable_ = true;
    placingError_ = 0;
    durability_ = durability;
    unstartedBytes_ = 0;
    if (placement == Placement::inPlace) return open(SystemFile::Access::create);
    // A link to a device is no safer to follow than a link to a file.
    auto target = fileToReplace(path, placingError_);
    if (placingError_ != 0) {
        removable_ = false;
        return false;
    }
    if (isStream(target)) {
        removable_ = false;
        return open(SystemFile::Access::create);
    }
    // Without this the folder would only show when the rename fails.
    if (isFolder(target)) {
        removable_ = false;
        file_.open(path, SystemFile::Access::create);
        return false;
    }
    finalPath_ = target;
    placingError_ = refusalToReplace(finalPath_);
    if (placingError_ != 0) {
        removable_ = false;
        return false;
    }
    if (!createTemporary()) return false;
    startBuffer();
    return true;
}

bool OutputFile::open(SystemFile::Access access)
{
    if (!file_.open(path_, access)) return false;
    startBuffer();
    return true;
}

void OutputFile::startBuffer()
{
    buffer_ = obtainLargeBlock<std::uint8_t>(kBufferSize, LargeBlockContent::leftOver);
    bufferedCount_ = 0;
}

// A new name, never an existing file or a link planted under it, locked
// before anything is written into it.
bool OutputFile::createTemporary()
{
    for (int tries = 0; tries < kNameTries; ++tries) {
        path_ = temporaryNameFor(finalPath_);
        if (!file_.open(path_, SystemFile::Access::createNew)) {
            if (file_.errorNumber() == EEXIST) continue;
            removable_ = false;
            return false;
        }
        // Where the file system keeps no locks the temporary goes unlocked:
        // no clean-up can then prove it abandoned, so none removes it.
        const LockAttempt attempt = temporaryLock_.tryLock(path_);
        if (attempt == LockAttempt::unsupported) return true;
        if (attempt == LockAttempt::locked && temporaryLock_.stillAt(path_)) return true;
        // Taken by a clean-up in between: it is that one's to remove.
        file_.close();
        temporaryLock_.release();
    }
    removable_ = false;
    return false;
}

void OutputFile::write(const void* bytes, std::size_t size)
{
    // Bytes that would fill half the buffer or more gain nothing from being
    // copied into it: they go to the file as they are, after what it holds.
    if (size >= kBufferSize / 2) {
        sendBuffered();
        if (file_.isOpen() && file_.errorNumber() == 0 && file_.append(bytes, size)) sent(size);
        return;
    }
    const auto* next = static_cast<const std::uint8_t*>(bytes);
    while (file_.isOpen() && file_.errorNumber() == 0 && size > 0) {
        std::size_t room = std::min(size, kBufferSize - bufferedCount_);
        std::memcpy(buffer_.get() + bufferedCount_, next, room);
        bufferedCount_ += room;
        next += room;
        size -= room;
        if (bufferedCount_ == kBufferSize) sendBuffered();
    }
}

void OutputFile::writeAt(std::uint64_t position, const void* bytes, std::size_t size)
{
    sendBuffered();
    if (file_.isOpen() && file_.errorNumber() == 0 && file_.writeAt(position, bytes, size)) sent(size);
}

// Written at the file offset, not at a position: the output may be a pipe.
void OutputFile::sendBuffered()
{
    if (bufferedCount_ > 0 && file_.errorNumber() == 0 && file_.append(buffer_.get(), bufferedCount_)) {
        sent(bufferedCount_);
    }
    bufferedCount_ = 0;
}

void OutputFile::sent(std::size_t size)
{
    if (durability_ != Durability::onDiskWhenCommitted) return;
    unstartedBytes_ += size;
    if (unstartedBytes_ < kBytesBetweenWriteBacks) return;
    file_.startWritingToDisk();
    unstartedBytes_ = 0;
}

bool OutputFile::commit()
{
    if (!file_.isOpen()) return false;
    sendBuffered();
    if (durability_ == Durability::onDiskWhenCommitted && file_.errorNumber() == 0) file_.sync();
    file_.close();
    buffer_.reset();
    if (file_.errorNumber() == 0 && !finalPath_.empty()) {
        takeOwnerAndPermissionsOf(finalPath_, path_);
        placingError_ = replaceFile(path_, finalPath_);
    }
    if (errorNumber() != 0) {
        if (removable_) {
            std::error_code ignored;
            std::filesystem::remove(path_, ignored);
        }
        temporaryLock_.release();
        return false;
    }
    removable_ = false;
    temporaryLock_.release();
    return true;
}

void OutputFile::abandon()
{
    if (!file_.isOpen()) return;
    file_.close();
    buffer_.reset();
    if (removable_) {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    temporaryLock_.release();
}

}  // namespace terrafold
