// A file's identity on Windows: the serial number of its volume and its
// index on that volume, which GetFileInformationByHandle gives for an open
// handle. (ReFS holds 128-bit indexes, of which this gives the low 64 bits;
// NTFS, FAT and the network shares give the whole index.)
#include <windows.h>

#include "core/io/file_identity.h"

namespace terrafold {

std::optional<FileIdentity> fileIdentityOf(const std::filesystem::path& path)
{
    // No access is asked for, only the file's attributes: a file another
    // program holds open, or one this user may not read, still opens.
    // Shared every way, so that the look disturbs no other program. Symbolic
    // links and junctions are followed, as stat() follows them; backup
    // semantics let a folder open too, so that it is told apart as well.
    HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(handle, &information) != 0;
    CloseHandle(handle);
    if (!known) return std::nullopt;
    return FileIdentity{information.dwVolumeSerialNumber,
                        (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

}  // namespace terrafold
