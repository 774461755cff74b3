#pragma once

// Locks the system drops when their holder ends, however it ends: a kill, a
// crash or a power loss frees them as surely as a clean exit. They tell a
// live run's temporary files from an abandoned run's, also across PID
// namespaces, where a process number alone cannot. Each system has its
// file: file_lock_posix.cpp (flock) and file_lock_windows.cpp (LockFileEx
// and a named mutex).

#include <cstdint>
#include <filesystem>

namespace terrafold {

// What came of trying to lock a file.
enum class LockAttempt {
    locked,
    heldElsewhere,  // another holder has it, or it is no regular file of its own that can be opened
    unsupported,    // the file system keeps no such locks (some network file systems)
};

// An exclusive lock on one file, held until release() or destruction. The
// lock is taken through a handle of its own, so the file may be written,
// closed and renamed under it while it is held.
class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock of the regular file at `path` without waiting; a link
    // is not followed.
    LockAttempt tryLock(const std::filesystem::path& path);

    // True while the locked file is still the one at `path`: a file locked
    // in the instant after another run removed or replaced it is not.
    bool stillAt(const std::filesystem::path& path) const;

    bool isHeld() const { return handle_ != kNoHandle; }
    void release();

private:
    // The file descriptor, or on Windows the HANDLE.
    static constexpr std::intptr_t kNoHandle = -1;
    std::intptr_t handle_ = kNoHandle;
};

// The lock under which a pair of files in one folder is replaced: while one
// run renames its matrix and header in (or puts an abandoned run's earlier
// matrix back), another waits, so the pair on disk is always one run's.
class FolderCommitLock {
public:
    // Waits for the lock of `folder`. Where the folder cannot be opened to
    // lock (no read right on it) the commit goes on unlocked.
    explicit FolderCommitLock(const std::filesystem::path& folder);
    ~FolderCommitLock();
    FolderCommitLock(const FolderCommitLock&) = delete;
    FolderCommitLock& operator=(const FolderCommitLock&) = delete;

private:
    std::intptr_t handle_ = -1;
};

}  // namespace terrafold
