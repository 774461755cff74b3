#pragma once

// Windows' own file-open chooser.

#include "ui/platform/file_chooser.h"

namespace terrafold::platform {

// GetOpenFileNameW, opened in the working directory, which it leaves as it
// was: chooseFileToOpen moves it once the choice is known to be good.
class Win32FileChooser final : public FileChooser {
public:
    std::optional<std::string> chooseExistingFile(HWND__* owner, const OpenFileSettings& settings) override;
};

// The chooser's filter list for one filter: "Matrix Files (*.bin)" gives
// the description, a NUL, the pattern in its brackets and two NULs.
std::wstring chooserFilterList(const std::string& filter);

}  // namespace terrafold::platform
