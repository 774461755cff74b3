#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/io/system_file.h"

namespace terrafold {
namespace {

int openFlags(SystemFile::Access access)
{
    switch (access) {
    case SystemFile::Access::read:
        return O_RDONLY;
    case SystemFile::Access::readWrite:
        return O_RDWR;
    case SystemFile::Access::create:
        return O_WRONLY | O_CREAT | O_TRUNC;
    case SystemFile::Access::createNew:
        return O_WRONLY | O_CREAT | O_EXCL;
    }
    return O_RDONLY;
}

// The descriptor the handle holds on this system.
int descriptorOf(std::intptr_t handle) { return static_cast<int>(handle); }

bool isFolder(int descriptor)
{
    struct stat status {};
    return fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

SystemFile::~SystemFile()
{
    if (handle_ >= 0) ::close(descriptorOf(handle_));
}

bool SystemFile::open(const std::filesystem::path& path, Access access)
{
    if (handle_ >= 0) ::close(descriptorOf(handle_));
    errorNumber_ = 0;
    handle_ = ::open(path.c_str(), openFlags(access) | O_CLOEXEC, 0666);
    if (handle_ < 0) {
        keepFailure(errno);
        return false;
    }
    if (isFolder(descriptorOf(handle_))) {
        ::close(descriptorOf(handle_));
        handle_ = kNoHandle;
        keepFailure(EISDIR);
        return false;
    }
    return true;
}

std::uint64_t SystemFile::size()
{
    off_t end = lseek(descriptorOf(handle_), 0, SEEK_END);
    if (end < 0) {
        keepFailure(errno);
        return 0;
    }
    return static_cast<std::uint64_t>(end);
}

std::size_t SystemFile::readAt(std::uint64_t position, void* out, std::size_t count)
{
    auto* bytes = static_cast<std::uint8_t*>(out);
    std::size_t got = 0;
    while (got < count) {
        ssize_t bytesRead = pread(descriptorOf(handle_), bytes + got, count - got, static_cast<off_t>(position + got));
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

bool SystemFile::writeAt(std::uint64_t position, const void* bytes, std::size_t count)
{
    const auto* next = static_cast<const std::uint8_t*>(bytes);
    while (count > 0) {
        errno = 0;
        ssize_t written = pwrite(descriptorOf(handle_), next, count, static_cast<off_t>(position));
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

bool SystemFile::append(const void* bytes, std::size_t count)
{
    const auto* next = static_cast<const std::uint8_t*>(bytes);
    while (count > 0) {
        errno = 0;
        ssize_t written = ::write(descriptorOf(handle_), next, count);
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

bool SystemFile::sync()
{
    if (fsync(descriptorOf(handle_)) == 0) return true;
    keepFailure(errno);
    return false;
}

void SystemFile::startWritingToDisk()
{
#ifdef __linux__
    // Only a hint: a failure here is found again by sync().
    sync_file_range(descriptorOf(handle_), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

bool SystemFile::close()
{
    if (handle_ < 0) return false;
    int descriptor = descriptorOf(handle_);
    handle_ = kNoHandle;
    // The descriptor is gone whatever close says, even when interrupted.
    if (::close(descriptor) != 0 && errno != EINTR) {
        keepFailure(errno);
        return false;
    }
    return true;
}

// A call that fails without saying why still counts as a failure.
void SystemFile::keepFailure(int error)
{
    if (errorNumber_ == 0) errorNumber_ = error != 0 ? error : EIO;
}

int replaceFile(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int refusalToReplace(const std::filesystem::path& path)
{
    // The effective user's rights, as open() would judge them.
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 || errno == ENOENT) return 0;
    return errno;
}

void takeOwnerAndPermissionsOf(const std::filesystem::path& from, const std::filesystem::path& to)
{
    struct stat earlier {};
    if (stat(from.c_str(), &earlier) != 0) return;
    // Refused (EPERM) where the user may not give the file away; the bits
    // are set after, as a change of owner may clear the set-id bits.
    if (lchown(to.c_str(), earlier.st_uid, earlier.st_gid) != 0 && earlier.st_uid != geteuid()) {
        [[maybe_unused]] int refused = lchown(to.c_str(), static_cast<uid_t>(-1), earlier.st_gid);
    }
    chmod(to.c_str(), earlier.st_mode & 07777);
}

namespace {

// The rule of the kernel's fs.protected_symlinks: in a sticky folder that
// others may write, a link is followed only when it is the follower's or
// the folder's owner's, so that nobody can plant a link there that leads
// someone else's program onto a file of theirs.
bool mayFollow(const std::filesystem::path& link)
{
    struct stat folder {};
    struct stat linkStatus {};
    auto parent = link.parent_path();
    if (stat(parent.empty() ? "." : parent.c_str(), &folder) != 0 || lstat(link.c_str(), &linkStatus) != 0) {
        return false;
    }
    bool sharedSticky = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !sharedSticky || linkStatus.st_uid == geteuid() || linkStatus.st_uid == folder.st_uid;
}

}  // namespace

std::filesystem::path fileToReplace(const std::filesystem::path& path, int& refusal)
{
    refusal = 0;
    constexpr int kMostLinks = 40;  // the kernel's own limit
    std::filesystem::path current = path;
    for (int links = 0; links <= kMostLinks; ++links) {
        std::error_code error;
        if (!std::filesystem::is_symlink(current, error)) return current;
        if (!mayFollow(current)) {
            refusal = kLinkOfAnotherUser;
            return path;
        }
        auto target = std::filesystem::read_symlink(current, error);
        if (error) return current;
        current = (current.parent_path() / target).lexically_normal();
    }
    refusal = ELOOP;
    return path;
}

bool ownedByRunningUser(const std::filesystem::path& path)
{
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 && status.st_uid == geteuid();
}

}  // namespace terrafold
