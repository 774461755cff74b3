#include "core/io/temporary_name.h"

#include <unistd.h>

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

}  // namespace terrafold
