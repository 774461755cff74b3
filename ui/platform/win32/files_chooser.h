#pragma once

// Windows' own choosers of the files a conversion reads and writes.

#include <string>
#include <vector>

#include "ui/platform/files_chooser.h"

namespace terrafold::platform {

// GetOpenFileNameW, several files at once, and GetSaveFileNameW, which asks
// before a file is replaced. Neither moves the working directory.
class Win32FilesChooser final : public FilesChooser {
public:
    std::vector<std::string> chooseExistingFiles(HWND__* owner, const FilesChooserSettings& settings) override;
    std::optional<std::string> chooseFileToSave(HWND__* owner, const FilesChooserSettings& settings) override;
};

// The choosers' filter list: for each filter "Elevation (*.tif *.hgt)" the
// description, a NUL and its patterns as Windows separates them
// ("*.tif;*.hgt"), then one more NUL.
std::wstring chooserFilterList(const std::vector<std::string>& filters);

// The paths a multiple choice hands back in `chosen`: the folder and each
// name after it, each ending with a NUL, or one path alone when one file
// was chosen; the list ends with a second NUL. UTF-8.
std::vector<std::string> chosenPaths(const std::wstring& chosen);

}  // namespace terrafold::platform
