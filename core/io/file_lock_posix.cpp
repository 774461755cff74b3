// Locks on POSIX systems: flock(2), which the kernel drops with the last
// descriptor of the open file, and so with its process.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/io/file_lock.h"

namespace terrafold {
namespace {

int descriptorOf(std::intptr_t handle) { return static_cast<int>(handle); }

int lockWithoutWaiting(int descriptor)
{
    int result = 0;
    do {
        result = flock(descriptor, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result;
}

}  // namespace

FileLock::~FileLock() { release(); }

LockAttempt FileLock::tryLock(const std::filesystem::path& path)
{
    release();
    // O_NOFOLLOW: a link planted under a temporary's name is never locked
    // for it, and so never removed as one. Any access will do for flock: a
    // file its owner may write but not read is opened for writing.
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int descriptor = ::open(path.c_str(), O_RDONLY | kFlags);
    if (descriptor < 0 && errno == EACCES) descriptor = ::open(path.c_str(), O_WRONLY | kFlags);
    if (descriptor < 0) return LockAttempt::heldElsewhere;
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return LockAttempt::heldElsewhere;
    }
    if (lockWithoutWaiting(descriptor) != 0) {
        bool held = errno == EWOULDBLOCK;
        ::close(descriptor);
        return held ? LockAttempt::heldElsewhere : LockAttempt::unsupported;
    }
    handle_ = descriptor;
    return LockAttempt::locked;
}

bool FileLock::stillAt(const std::filesystem::path& path) const
{
    if (!isHeld()) return false;
    struct stat locked {};
    struct stat named {};
    return fstat(descriptorOf(handle_), &locked) == 0 && locked.st_nlink > 0 && lstat(path.c_str(), &named) == 0 &&
           locked.st_dev == named.st_dev && locked.st_ino == named.st_ino;
}

void FileLock::release()
{
    if (!isHeld()) return;
    ::close(descriptorOf(handle_));
    handle_ = kNoHandle;
}

FolderCommitLock::FolderCommitLock(const std::filesystem::path& folder)
{
    int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    int result = 0;
    do {
        result = flock(descriptor, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        ::close(descriptor);
        return;
    }
    handle_ = descriptor;
}

FolderCommitLock::~FolderCommitLock()
{
    if (handle_ >= 0) ::close(descriptorOf(handle_));
}

}  // namespace terrafold
