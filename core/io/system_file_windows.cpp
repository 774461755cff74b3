// The file layer on Windows: the same SystemFile, over a HANDLE. Paths reach
// CreateFileW as the UTF-16 the path type holds. Positioned reads and writes
// give their offset in an OVERLAPPED record on a handle opened for ordinary
// (synchronous) use, which is Windows' pread and pwrite, save that they also
// move the file pointer: no caller mixes them with append. Failures are kept
// as the errno values the POSIX layer would give, so that the messages are
// the same on both systems.
#include <windows.h>
// After windows.h, which it builds on.
#include <aclapi.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "core/io/restore_privilege_windows.h"
#include "core/io/system_file.h"

namespace terrafold {
namespace {

// ReadFile and WriteFile take a 32-bit count.
constexpr std::size_t kLargestTransfer = std::size_t{1} << 30;

// The file class holds the system's handle as an integer, so that its
// header names no Windows type; a HANDLE is the kernel's value, never a
// pointer to memory, so the cast costs the optimiser nothing.
// NOLINTNEXTLINE(performance-no-int-to-ptr)
HANDLE handleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

int errnoFor(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_INVALID_PARAMETER:
        return EINVAL;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
        return EPIPE;
    default:
        return EIO;
    }
}

struct OpenMode {
    DWORD access;
    DWORD creation;
};

OpenMode openModeFor(SystemFile::Access access)
{
    switch (access) {
    case SystemFile::Access::read:
        return {GENERIC_READ, OPEN_EXISTING};
    case SystemFile::Access::readWrite:
        return {GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING};
    case SystemFile::Access::create:
        return {GENERIC_WRITE, CREATE_ALWAYS};
    case SystemFile::Access::createNew:
        return {GENERIC_WRITE, CREATE_NEW};
    }
    return {GENERIC_READ, OPEN_EXISTING};
}

bool isFolder(const std::filesystem::path& path)
{
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

OVERLAPPED at(std::uint64_t position)
{
    OVERLAPPED overlapped{};
    overlapped.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
    overlapped.OffsetHigh = static_cast<DWORD>(position >> 32);
    return overlapped;
}

// Writes all `count` bytes at `*position` (moved on as they go), or at the
// file pointer when `position` is null. 0, or the errno of the failure.
int writeWhole(HANDLE handle, std::uint64_t* position, const void* bytes, std::size_t count)
{
    const auto* next = static_cast<const std::uint8_t*>(bytes);
    while (count > 0) {
        OVERLAPPED overlapped = at(position ? *position : 0);
        DWORD written = 0;
        auto wanted = static_cast<DWORD>(std::min(count, kLargestTransfer));
        if (!WriteFile(handle, next, wanted, &written, position ? &overlapped : nullptr)) {
            return errnoFor(GetLastError());
        }
        if (written == 0) return EIO;
        next += written;
        if (position) *position += written;
        count -= written;
    }
    return 0;
}

}  // namespace

SystemFile::~SystemFile()
{
    if (isOpen()) CloseHandle(handleOf(handle_));
}

bool SystemFile::open(const std::filesystem::path& path, Access access)
{
    if (isOpen()) CloseHandle(handleOf(handle_));
    handle_ = kNoHandle;
    errorNumber_ = 0;
    OpenMode mode = openModeFor(access);
    // Shared every way, as a POSIX file is: another reader, or a removal,
    // does not fail because this handle is open. The handle is not
    // inherited by programs this one starts.
    HANDLE handle = CreateFileW(path.c_str(), mode.access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, mode.creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        // A folder refuses to open as a file with "access denied".
        keepFailure(error == ERROR_ACCESS_DENIED && isFolder(path) ? EISDIR : errnoFor(error));
        return false;
    }
    handle_ = reinterpret_cast<std::intptr_t>(handle);
    return true;
}

std::uint64_t SystemFile::size()
{
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(handleOf(handle_), &length)) {
        keepFailure(errnoFor(GetLastError()));
        return 0;
    }
    return static_cast<std::uint64_t>(length.QuadPart);
}

std::size_t SystemFile::readAt(std::uint64_t position, void* out, std::size_t count)
{
    auto* bytes = static_cast<std::uint8_t*>(out);
    std::size_t got = 0;
    while (got < count) {
        OVERLAPPED overlapped = at(position + got);
        DWORD bytesRead = 0;
        auto wanted = static_cast<DWORD>(std::min(count - got, kLargestTransfer));
        if (!ReadFile(handleOf(handle_), bytes + got, wanted, &bytesRead, &overlapped)) {
            DWORD error = GetLastError();
            // A read that starts at or past the end says so as an error.
            if (error != ERROR_HANDLE_EOF) keepFailure(errnoFor(error));
            break;
        }
        if (bytesRead == 0) break;
        got += bytesRead;
    }
    return got;
}

bool SystemFile::writeAt(std::uint64_t position, const void* bytes, std::size_t count)
{
    int error = writeWhole(handleOf(handle_), &position, bytes, count);
    if (error != 0) keepFailure(error);
    return error == 0;
}

bool SystemFile::append(const void* bytes, std::size_t count)
{
    int error = writeWhole(handleOf(handle_), nullptr, bytes, count);
    if (error != 0) keepFailure(error);
    return error == 0;
}

// Windows has no request to start writing back without waiting for it.
void SystemFile::startWritingToDisk() {}

bool SystemFile::sync()
{
    if (FlushFileBuffers(handleOf(handle_))) return true;
    keepFailure(errnoFor(GetLastError()));
    return false;
}

bool SystemFile::close()
{
    if (!isOpen()) return false;
    HANDLE handle = handleOf(handle_);
    handle_ = kNoHandle;
    if (!CloseHandle(handle)) {
        keepFailure(errnoFor(GetLastError()));
        return false;
    }
    return true;
}

// A call that fails without saying why still counts as a failure.
void SystemFile::keepFailure(int error)
{
    if (errorNumber_ == 0) errorNumber_ = error != 0 ? error : EIO;
}

// MoveFileExW replaces an existing file where the C library's rename fails;
// a file another program holds open cannot be replaced.
int replaceFile(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : errnoFor(GetLastError());
}

// A read-only file cannot be opened for writing; MoveFileExW would not
// replace it either, but only once the new file had been written.
int refusalToReplace(const std::filesystem::path& path)
{
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
    bool readOnlyFile = (attributes & FILE_ATTRIBUTE_READONLY) != 0 && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    return readOnlyFile ? EACCES : 0;
}

namespace {

// Whether the rules were shielded from the folder's (inheritance turned
// off for the file), as the copy must say: the system would otherwise
// decide it from the new file.
SECURITY_INFORMATION inheritanceOf(PSECURITY_DESCRIPTOR descriptor)
{
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    bool shielded = GetSecurityDescriptorControl(descriptor, &control, &revision) && (control & SE_DACL_PROTECTED) != 0;
    return shielded ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION;
}

}  // namespace

// The Windows form of an owner and permission bits is the security
// descriptor: its owner, group and access rules (the DACL) are copied. The
// rules are copied as they stand, the folder's with them: where they were
// not shielded from the folder's, the system takes those it copies for
// the folder's and gives the new file the folder's afresh, so that a file
// that took them keeps taking them. The owner and group are set together
// with the rules, in one step, where the system lets the user set them;
// where it refuses, only the rules are set, which the new file's owner (the
// running user) may always do. Like chown and chmod, a refusal is not a
// failure of the write: the file is then as any new file in the folder.
void takeOwnerAndPermissionsOf(const std::filesystem::path& from, const std::filesystem::path& to)
{
    constexpr SECURITY_INFORMATION kOwnerAndGroup = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION;
    PSID owner = nullptr;
    PSID group = nullptr;
    PACL rules = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(from.c_str(), SE_FILE_OBJECT, kOwnerAndGroup | DACL_SECURITY_INFORMATION, &owner, &group,
                              &rules, nullptr, &descriptor) != ERROR_SUCCESS) {
        return;
    }
    const SECURITY_INFORMATION rulesOnly = DACL_SECURITY_INFORMATION | inheritanceOf(descriptor);
    std::wstring name = to.native();
    DWORD refusal = ERROR_SUCCESS;
    {
        RestorePrivilegeOnThisThread privilege;
        refusal = SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, kOwnerAndGroup | rulesOnly, owner, group, rules,
                                        nullptr);
    }
    if (refusal != ERROR_SUCCESS) {
        SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, rulesOnly, nullptr, nullptr, rules, nullptr);
    }
    LocalFree(descriptor);
}

// Windows has no sticky folders: a link is followed as the system would
// follow it, to the end of its chain.
std::filesystem::path fileToReplace(const std::filesystem::path& path, int& refusal)
{
    refusal = 0;
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error)) return path;
    auto target = std::filesystem::canonical(path, error);
    return error ? path : target;
}

bool ownedByRunningUser(const std::filesystem::path&) { return true; }

}  // namespace terrafold
