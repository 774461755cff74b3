/*
 * Runs the chooser, then tests the choice in steps that only read, and moves the working directory
 * last, so a choice turned down on the way leaves it where it was.
 */
#include "ui/dialog_core/file_to_open.h"

#include <filesystem>
#include <system_error>

#include "core/io/utf8_paths.h"

namespace terrafold::ui {

std::optional<std::string> chooseFileToOpen(platform::FileChooser& chooser, platform::NativeWindow* owner,
                                            const platform::OpenFileSettings& settings)
{
    std::optional<std::string> chosenPath = chooser.chooseExistingFile(owner, settings);
    if (!chosenPath) return std::nullopt;

    std::error_code error;
    // Made absolute first, because a bare relative name has an empty parent_path(), which
    // current_path could not enter.
    std::filesystem::path chosen = std::filesystem::absolute(pathFromUtf8(*chosenPath), error);
    if (error || !std::filesystem::is_regular_file(chosen, error)) return std::nullopt;
    std::string bareName = utf8FromPath(chosen.filename());
    if (bareName.size() > kMaxBareNameLength) return std::nullopt;
    std::filesystem::current_path(chosen.parent_path(), error);
    if (error) return std::nullopt;
    return bareName;
}

}  // namespace terrafold::ui
