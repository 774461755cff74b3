/*
 * Builds marked names beside a path and takes them apart again. Both builders go through
 * markedName, and nameMarkedBy reads back the suffix it writes, so the two must change together.
 */
#include "core/io/temporary_name.h"

#include <atomic>
#include <string>

#include "core/io/process_ids.h"
#include "core/io/utf8_paths.h"

namespace terrafold {
namespace {

std::filesystem::path markedName(const std::filesystem::path& path, std::string_view mark)
{
    // One count serves both marks, and being atomic it gives threads that ask at once different
    // numbers.
    static std::atomic<long> count{0};
    auto name = utf8FromPath(path.filename()) + std::string{mark} + std::to_string(currentProcessId()) + "-" +
                std::to_string(++count);
    return path.parent_path() / pathFromUtf8(name);
}

bool allDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::filesystem::path temporaryNameFor(const std::filesystem::path& path)
{
    return markedName(path, kTemporaryFileMark);
}

std::filesystem::path workFolderNameFor(const std::filesystem::path& path) { return markedName(path, kWorkFolderMark); }

std::optional<std::string> nameMarkedBy(const std::filesystem::path& path, std::string_view mark)
{
    std::string name = utf8FromPath(path.filename());
    // The last mark counts: "a.terrafold-run-1-2.terrafold-run-3-4" gives "a.terrafold-run-1-2". A
    // mark at position 0 leaves no name to return.
    auto at = name.rfind(mark);
    if (at == std::string::npos || at == 0) return std::nullopt;
    std::string_view numbers = std::string_view{name}.substr(at + mark.size());
    auto dash = numbers.find('-');
    // Splits at the first dash, so "12-1-3" fails on "1-3"; an empty half fails too.
    if (dash == std::string_view::npos || !allDigits(numbers.substr(0, dash)) || !allDigits(numbers.substr(dash + 1))) {
        return std::nullopt;
    }
    return name.substr(0, at);
}

}  // namespace terrafold
