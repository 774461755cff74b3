#pragma once

// The file descriptor under every reader and writer of the core.

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace terrafold {

// The one place the core calls the system's file functions. Every reader
// and writer of the tool sits on it: the descriptor is closed on every
// path, reads and writes are whole (a call the system cuts short or a
// signal interrupts is carried on), and the errno of the first failure is
// kept for the message. A folder is never taken for a file: opening one
// fails with EISDIR, where the system would open it for reading and fail
// only at the first read. Each system has its file: posix_file.cpp, and
// windows_file.cpp, which gives the same errno values for its failures so
// that the same reasons are reported.
class PosixFile {
public:
    enum class Access {
        read,       // an existing file, read only
        readWrite,  // an existing file, rewritten in place
        create,     // created, or cut to length 0, for writing
    };

    PosixFile() = default;
    ~PosixFile();
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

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

// Gives the file at `to` the permission bits of the file at `from`, when
// there is one, so that a file renamed over an earlier one keeps its
// permissions rather than taking the umask's. Windows keeps no such bits:
// nothing happens there.
void takePermissionsOf(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace terrafold
