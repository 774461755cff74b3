#pragma once

// The file-open chooser of the Linux desktop.

#include "ui/platform/file_chooser.h"

namespace terrafold::platform {

// The chooser on the screen.
class QtFileChooser final : public FileChooser {
public:
    std::optional<std::string> chooseExistingFile(QWidget* owner, const OpenFileSettings& settings) override;
};

}  // namespace terrafold::platform
