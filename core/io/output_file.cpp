/*
 * Gathers output bytes in one buffer and sends them to a file that, for a replaced target, takes
 * its final name only in commit(). create() decides where the bytes go: straight to a stream or to
 * the caller's own temporary name, otherwise to a temporary name beside the target. write() fills
 * the buffer and sendBuffered() empties it; both stop at the first error, which file_ remembers,
 * so a caller may write on and check once at commit(). The destructor and a new create() go
 * through abandon(), which drops a file still open.
 */
#include "core/io/output_file.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "core/io/temporary_name.h"

namespace terrafold {
namespace {

constexpr std::size_t kBufferSize = kLargeBlockGranule;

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

// A link to a regular file is kept a link: the file it points to is the one
// replaced.
std::filesystem::path replacedFile(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error)) return path;
    auto target = std::filesystem::canonical(path, error);
    return error ? path : target;
}

}  // namespace

OutputFile::~OutputFile() { abandon(); }

bool OutputFile::create(const std::filesystem::path& path, Placement placement)
{
    abandon();
    path_ = path;
    finalPath_.clear();
    removable_ = true;
    placingError_ = 0;
    if (isStream(path)) {
        removable_ = false;
    } else if (placement == Placement::replaceWhenWhole) {
        // Without this the folder would only show when the rename fails.
        if (isFolder(path)) {
            // Opened only to fail: the attempt leaves EISDIR in file_ for errorNumber() to report.
            removable_ = false;
            file_.open(path, PosixFile::Access::create);
            return false;
        }
        finalPath_ = replacedFile(path);
        placingError_ = refusalToReplace(finalPath_);
        if (placingError_ != 0) {
            removable_ = false;
            return false;
        }
        path_ = temporaryNameFor(finalPath_);
    }
    if (!file_.open(path_, PosixFile::Access::create)) return false;
    buffer_ = obtainLargeBlock<std::uint8_t>(kBufferSize, LargeBlockContent::leftOver);
    bufferedCount_ = 0;
    return true;
}

void OutputFile::write(const void* bytes, std::size_t size)
{
    const auto* next = static_cast<const std::uint8_t*>(bytes);
    // A piece larger than the room left is split: 3 MiB into an empty 2 MiB buffer sends 2 MiB and
    // leaves 1 MiB buffered.
    while (file_.isOpen() && file_.errorNumber() == 0 && size > 0) {
        std::size_t room = std::min(size, kBufferSize - bufferedCount_);
        std::memcpy(buffer_.get() + bufferedCount_, next, room);
        bufferedCount_ += room;
        next += room;
        size -= room;
        if (bufferedCount_ == kBufferSize) sendBuffered();
    }
}

// Written at the file offset, not at a position: the output may be a pipe.
void OutputFile::sendBuffered()
{
    if (bufferedCount_ > 0 && file_.errorNumber() == 0) file_.append(buffer_.get(), bufferedCount_);
    bufferedCount_ = 0;
}

bool OutputFile::commit()
{
    if (!file_.isOpen()) return false;
    sendBuffered();
    // Closed before the renaming, so that an error reported only at closing still keeps the
    // earlier file.
    file_.close();
    buffer_.reset();
    if (file_.errorNumber() == 0 && !finalPath_.empty()) {
        // Taken before the renaming, after which the earlier file's bits can no longer be read at
        // that path.
        takePermissionsOf(finalPath_, path_);
        placingError_ = replaceFile(path_, finalPath_);
    }
    if (errorNumber() != 0) {
        if (removable_) {
            std::error_code ignored;
            std::filesystem::remove(path_, ignored);
        }
        return false;
    }
    removable_ = false;
    return true;
}

void OutputFile::abandon()
{
    // After commit(), whether it succeeded or failed, the file is closed and this does nothing.
    if (!file_.isOpen()) return;
    file_.close();
    buffer_.reset();
    if (!removable_) return;
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

}  // namespace terrafold
