/*
 * Builds temporary names that carry a process id, reads the id back, and clears a folder of files
 * whose process has ended.
 */
#include "core/io/temporary_name.h"

#include <charconv>
#include <string>

#include "core/io/process_ids.h"
#include "core/io/utf8_paths.h"

namespace terrafold {

std::filesystem::path temporaryNameFor(const std::filesystem::path& path)
{
    auto name = utf8FromPath(path.filename()) + std::string{kTemporaryNameMark} + std::to_string(currentProcessId());
    return path.parent_path() / pathFromUtf8(name);
}

std::optional<long> temporaryNameOwner(const std::filesystem::path& path)
{
    std::string name = utf8FromPath(path.filename());
    // The last mark counts, so a.partial-7.partial-42 belongs to 42; a mark at position 0 has no
    // name before it and is refused.
    auto mark = name.rfind(kTemporaryNameMark);
    if (mark == std::string::npos || mark == 0) return std::nullopt;
    const char* digits = name.data() + mark + kTemporaryNameMark.size();
    const char* end = name.data() + name.size();
    long owner = 0;
    auto [stop, error] = std::from_chars(digits, end, owner);
    // The digits must run to the end of the name, so 42x is refused. Zero and negative ids are
    // refused too, as kill() takes those for process groups.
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
        if (processHasEnded(*owner)) {
            std::error_code ignored;
            std::filesystem::remove(entries->path(), ignored);
        }
    }
}

}  // namespace terrafold
