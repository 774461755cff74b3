#pragma once

// The system's file, a POSIX descriptor or a Windows handle, under every
// reader and writer of the core.

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "core/io/file_errors.h"

namespace terrafold {

// The one place the core calls the system's file functions. Every reader
// and writer of the tool sits on it: the descriptor is closed on every
// path, reads and writes are whole (a call the system cuts short or a
// signal interrupts is carried on), and the errno of the first failure is
// kept for the message. A folder is never taken for a file: opening one
// fails with EISDIR, where the system would open it for reading and fail
// only at the first read. Each system has its file: system_file_posix.cpp,
// and system_file_windows.cpp, which gives the same errno values for its
// failures so that the same reasons are reported.
class SystemFile {
public:
    enum class Access {
        read,       // an existing file, read only
        readWrite,  // an existing file, rewritten in place
        create,     // created, or cut to length 0, for writing
        createNew,  // created for writing; EEXIST when anything has that name, a link too
    };

    SystemFile() = default;
    ~SystemFile();
    SystemFile(const SystemFile&) = delete;
    SystemFile& operator=(const SystemFile&) = delete;

    // Forgets an earlier failure and any file opened before.
    bool open(const std::filesystem::path& path, Access access);
    bool isOpen() const { return handle_ != kNoHandle; }

    // The file's length as it stands now; 0 when it cannot be told.
    std::uint64_t size();

    // Reads up to `count` bytes at `position` without moving the file
    // offset; fewer at the file's end. After a read error, what came before
    // it, with the error kept.
    std::size_t readAt(std::uint64_t position, void* out, std::size_t count);

    // Writes all `count` bytes at `position`, without moving the offset.
    bool writeAt(std::uint64_t position, const void* bytes, std::size_t count);

    // Writes all `count` bytes at the file offset and moves it on: the form
    // for outputs that may be pipes or devices, where positions mean nothing.
    bool append(const void* bytes, std::size_t count);

    // Waits until what was written is on the disk, so that it survives a
    // power loss. False when the system says it is not.
    bool sync();

    // Asks the system to start writing what was written so far to the disk,
    // without waiting, so that a sync() later has less left to wait for.
    // Where the system has no such request, nothing.
    void startWritingToDisk();

    // False when the closing failed (or nothing was open).
    bool close();

    // errno of the first failure since the file was opened, 0 while none.
    int errorNumber() const { return errorNumber_; }

private:
    void keepFailure(int error);

    // The file descriptor, or on Windows the HANDLE.
    static constexpr std::intptr_t kNoHandle = -1;
    std::intptr_t handle_ = kNoHandle;
    int errorNumber_ = 0;
};

// Renames `from` over `to`, replacing a file of that name in one step, as
// the system allows it. 0, or the errno of the failure.
int replaceFile(const std::filesystem::path& from, const std::filesystem::path& to);

// Whether this user may write over an earlier file at `path`: 0 when it may,
// or when there is none; else the errno its opening for writing would give
// (EACCES for a file the user may not write, on Windows a read-only one). An
// output renamed over an earlier file asks first, so that it refuses what
// opening the earlier file for writing would refuse.
int refusalToReplace(const std::filesystem::path& path);

// Gives the file at `to` the owner, group and permission bits of the file
// at `from`, when there is one, so that a file renamed over an earlier one
// is still its owner's and keeps its permissions rather than taking the
// umask's. The owner changes only where the running user may change it
// (root); elsewhere the group changes where the user is in it. On Windows
// the permissions are the access rules (the DACL), copied whether or not
// they are shielded from the folder's, and the owner and group change where
// the user holds the restore privilege (an administrator). Best effort: a
// refusal leaves the file as any new file would be, and fails nothing.
void takeOwnerAndPermissionsOf(const std::filesystem::path& from, const std::filesystem::path& to);

// The file an output named `path` replaces: `path` itself, or where it is a
// symbolic link, the file it leads to (the link stays a link). A link is
// followed only where the system's own rule for shared folders would follow
// it: in a sticky folder that every user may write (/tmp), only a link of
// the running user or of the folder's owner. Otherwise `refusal` is
// kLinkOfAnotherUser (and ELOOP for a chain of links without end), and
// `path` is returned.
std::filesystem::path fileToReplace(const std::filesystem::path& path, int& refusal);

// True when the file or folder at `path` (a link itself, not followed)
// belongs to the running user. On Windows, where the tool does not compare
// owners (an administrator's files may be the Administrators group's
// rather than the user's), always true.
bool ownedByRunningUser(const std::filesystem::path& path);

}  // namespace terrafold
