/*
 * Keeps one POSIX descriptor, set by open() and given back by close() or the destructor, with a
 * negative value while no file is open. The reading, writing and size calls rely on a successful
 * open() before them. Their failures go through keepFailure, which holds the first one until the
 * next open() clears it.
 */
#include "core/io/posix_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace terrafold {
namespace {

int openFlags(PosixFile::Access access)
{
    switch (access) {
    case PosixFile::Access::read:
        return O_RDONLY;
    case PosixFile::Access::readWrite:
        return O_RDWR;
    case PosixFile::Access::create:
        return O_WRONLY | O_CREAT | O_TRUNC;
    }
    return O_RDONLY;
}

bool isFolder(int descriptor)
{
    struct stat status {};
    return fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

PosixFile::~PosixFile()
{
    if (descriptor_ >= 0) ::close(descriptor_);
}

bool PosixFile::open(const std::filesystem::path& path, Access access)
{
    if (descriptor_ >= 0) ::close(descriptor_);
    errorNumber_ = 0;
    // O_CLOEXEC keeps the descriptor from programs started by exec; the umask takes its bits from
    // 0666 when a file is created.
    descriptor_ = ::open(path.c_str(), openFlags(access) | O_CLOEXEC, 0666);
    if (descriptor_ < 0) {
        keepFailure(errno);
        return false;
    }
    if (isFolder(descriptor_)) {
        ::close(descriptor_);
        descriptor_ = -1;
        keepFailure(EISDIR);
        return false;
    }
    return true;
}

std::uint64_t PosixFile::size()
{
    // This moves the file offset to the end, so a later append() starts there; a pipe has no
    // offset and fails with ESPIPE.
    off_t end = lseek(descriptor_, 0, SEEK_END);
    if (end < 0) {
        keepFailure(errno);
        return 0;
    }
    return static_cast<std::uint64_t>(end);
}

std::size_t PosixFile::readAt(std::uint64_t position, void* out, std::size_t count)
{
    auto* bytes = static_cast<std::uint8_t*>(out);
    std::size_t got = 0;
    while (got < count) {
        // With count 10 and a first read of 6, the next asks for 4 bytes at position + 6.
        ssize_t bytesRead = pread(descriptor_, bytes + got, count - got, static_cast<off_t>(position + got));
        if (bytesRead < 0 && errno == EINTR) continue;
        if (bytesRead < 0) {
            keepFailure(errno);
            break;
        }
        if (bytesRead == 0) break;
        got += static_cast<std::size_t>(bytesRead);
    }
    return got;
}

bool PosixFile::writeAt(std::uint64_t position, const void* bytes, std::size_t count)
{
    const auto* next = static_cast<const std::uint8_t*>(bytes);
    while (count > 0) {
        // A write that returns 0 sets no errno, so clearing it keeps an older value from being
        // reported; keepFailure turns the 0 into EIO.
        errno = 0;
        ssize_t written = pwrite(descriptor_, next, count, static_cast<off_t>(position));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            keepFailure(errno);
            return false;
        }
        next += written;
        position += static_cast<std::uint64_t>(written);
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

bool PosixFile::append(const void* bytes, std::size_t count)
{
    const auto* next = static_cast<const std::uint8_t*>(bytes);
    while (count > 0) {
        errno = 0;
        ssize_t written = ::write(descriptor_, next, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            keepFailure(errno);
            return false;
        }
        next += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

bool PosixFile::close()
{
    if (descriptor_ < 0) return false;
    int descriptor = descriptor_;
    // Cleared before the call, so that the destructor cannot close the same number again after the
    // system has given it to another file.
    descriptor_ = -1;
    // The descriptor is gone whatever close says, even when interrupted.
    if (::close(descriptor) != 0 && errno != EINTR) {
        keepFailure(errno);
        return false;
    }
    return true;
}

// A call that fails without saying why still counts as a failure.
void PosixFile::keepFailure(int error)
{
    if (errorNumber_ == 0) errorNumber_ = error != 0 ? error : EIO;
}

}  // namespace terrafold
