#pragma once

// Which file a path names, whatever the spelling: two paths name the same
// file when the system gives both the same identity.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace terrafold {

// A file as the system knows it: on POSIX the device and the inode, on
// Windows the volume's serial number and the file's index on it. An inode
// number alone says nothing: each file system counts its own from 1.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
};

// Whether two identities are one file: the same file on the same device.
bool isSameFile(const FileIdentity& one, const FileIdentity& other);

// The identity of the file `path` names once links are followed (a link is
// known by what it points to; a hard link is the file itself). None when
// nothing is there, a link leads nowhere, or the system cannot tell. Each
// system has its file: file_identity_posix.cpp (stat) and
// file_identity_windows.cpp (GetFileInformationByHandle).
std::optional<FileIdentity> fileIdentityOf(const std::filesystem::path& path);

}  // namespace terrafold
