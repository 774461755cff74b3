#include "core/io/temporary_name.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <charconv>
#include <string>

namespace terrafold {

std::filesystem::path temporaryNameFor(const std::filesystem::path& path)
{
    return path.parent_path() / (path.filename().string() + std::string{kTemporaryNameMark} + std::to_string(getpid()));
}

std::optional<long> temporaryNameOwner(const std::filesystem::path& path)
{
    std::string name = path.filename().string();
    auto mark = name.rfind(kTemporaryNameMark);
    if (mark == std::string::npos || mark == 0) return std::nullopt;
    const char* digits = name.data() + mark + kTemporaryNameMark.size();
    const char* end = name.data() + name.size();
    long owner = 0;
    auto [stop, error] = std::from_chars(digits, end, owner);
    if (error != std::errc{} || stop != end || digits == end || owner <= 0) return std::nullopt;
    return owner;
}

void removeStaleTemporaryFiles(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::directory_iterator entries{folder.empty() ? "." : folder, error};
    for (; !error && entries != std::filesystem::directory_iterator{}; entries.increment(error)) {
        auto owner = temporaryNameOwner(entries->path());
        if (!owner || !entries->is_regular_file(error)) continue;
        // ESRCH: no such process. A process of another user (EPERM) is alive.
        if (kill(static_cast<pid_t>(*owner), 0) != 0 && errno == ESRCH) {
            std::error_code ignored;
            std::filesystem::remove(entries->path(), ignored);
        }
    }
}

}  // namespace terrafold
