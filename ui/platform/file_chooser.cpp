/*
 * Turns the chooser's answer into a bare file name, and moves the working directory only after
 * every other check has passed.
 */
#include "ui/platform/file_chooser.h"

#include <filesystem>
#include <system_error>

#include "core/io/utf8_paths.h"

namespace terrafold::platform {

std::optional<std::string> chooseFileToOpen(FileChooser& chooser, NativeWindow* owner, const OpenFileSettings& settings)
{
    std::optional<std::string> chosenPath = chooser.chooseExistingFile(owner, settings);
    if (!chosenPath) return std::nullopt;

    std::error_code error;
    std::filesystem::path chosen = std::filesystem::absolute(pathFromUtf8(*chosenPath), error);
    if (error || !std::filesystem::is_regular_file(chosen, error)) return std::nullopt;
    std::string bareName = utf8FromPath(chosen.filename());
    // Counts UTF-8 bytes, not letters: 64 two-byte letters make 128 and are refused, while 127
    // plain ASCII letters pass.
    if (bareName.size() > kMaxBareNameLength) return std::nullopt;
    std::filesystem::current_path(chosen.parent_path(), error);
    if (error) return std::nullopt;
    return bareName;
}

}  // namespace terrafold::platform
