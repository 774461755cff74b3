// Locks on Windows: LockFileEx on a byte range far past any data (so the
// lock never bars a read or a write of the file itself), which the system
// drops when the handle or its process goes; and for a folder, which
// LockFileEx cannot lock, a named mutex, which the system also hands on when
// its holder dies.
#include <windows.h>

#include <cstdint>
#include <cwctype>
#include <string>

#include "core/io/file_lock.h"

namespace terrafold {
namespace {

// The file class holds the system's handle as an integer, so that its
// header names no Windows type; a HANDLE is the kernel's value, never a
// pointer to memory, so the cast costs the optimiser nothing.
// NOLINTNEXTLINE(performance-no-int-to-ptr)
HANDLE handleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

bool sameFile(HANDLE one, HANDLE other)
{
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    return GetFileInformationByHandle(one, &first) && GetFileInformationByHandle(other, &second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber && first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}

HANDLE openWithoutFollowing(const std::filesystem::path& path, DWORD access = GENERIC_READ)
{
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// The mutex's name stands for the folder: a hash of its absolute path, in
// lower case as the file system compares names.
std::wstring mutexNameFor(const std::filesystem::path& folder)
{
    std::error_code error;
    auto absolute = std::filesystem::absolute(folder.empty() ? "." : folder, error).lexically_normal();
    std::uint64_t hash = 14695981039346656037ull;
    for (wchar_t character : absolute.native()) {
        hash ^= static_cast<std::uint64_t>(std::towlower(character));
        hash *= 1099511628211ull;
    }
    return L"Local\\terrafold-commit-" + std::to_wstring(hash);
}

}  // namespace

FileLock::~FileLock() { release(); }

LockAttempt FileLock::tryLock(const std::filesystem::path& path)
{
    release();
    HANDLE handle = openWithoutFollowing(path, GENERIC_READ);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
        handle = openWithoutFollowing(path, GENERIC_WRITE);
    }
    if (handle == INVALID_HANDLE_VALUE) return LockAttempt::heldElsewhere;
    BY_HANDLE_FILE_INFORMATION information{};
    bool regularFile = GetFileInformationByHandle(handle, &information) &&
                       (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
    if (!regularFile) {
        CloseHandle(handle);
        return LockAttempt::heldElsewhere;
    }
    OVERLAPPED range{};
    range.OffsetHigh = kLockOffsetHigh;
    if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range)) {
        bool held = GetLastError() == ERROR_LOCK_VIOLATION;
        CloseHandle(handle);
        return held ? LockAttempt::heldElsewhere : LockAttempt::unsupported;
    }
    handle_ = reinterpret_cast<std::intptr_t>(handle);
    return LockAttempt::locked;
}

bool FileLock::stillAt(const std::filesystem::path& path) const
{
    if (!isHeld()) return false;
    FILE_STANDARD_INFO standard{};
    if (!GetFileInformationByHandleEx(handleOf(handle_), FileStandardInfo, &standard, sizeof standard) ||
        standard.DeletePending) {
        return false;
    }
    HANDLE named = openWithoutFollowing(path);
    if (named == INVALID_HANDLE_VALUE) return false;
    bool same = sameFile(handleOf(handle_), named);
    CloseHandle(named);
    return same;
}

void FileLock::release()
{
    if (!isHeld()) return;
    CloseHandle(handleOf(handle_));
    handle_ = kNoHandle;
}

FolderCommitLock::FolderCommitLock(const std::filesystem::path& folder)
{
    HANDLE mutex = CreateMutexW(nullptr, FALSE, mutexNameFor(folder).c_str());
    if (mutex == nullptr) return;
    // WAIT_ABANDONED: the last holder died holding it, which hands it on.
    DWORD waited = WaitForSingleObject(mutex, INFINITE);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        CloseHandle(mutex);
        return;
    }
    handle_ = reinterpret_cast<std::intptr_t>(mutex);
}

FolderCommitLock::~FolderCommitLock()
{
    if (handle_ == -1) return;
    ReleaseMutex(handleOf(handle_));
    CloseHandle(handleOf(handle_));
}

}  // namespace terrafold
