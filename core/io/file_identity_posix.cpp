#include <sys/stat.h>

#include "core/io/file_identity.h"

namespace terrafold {

// stat() follows links, so a link is known by the file it points to.
std::optional<FileIdentity> fileIdentityOf(const std::filesystem::path& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace terrafold
