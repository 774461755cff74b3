#pragma once

// The choosers of the Linux desktop for the files a conversion reads and writes.

#include "ui/platform/files_chooser.h"

namespace terrafold::platform {

class QtFilesChooser final : public FilesChooser {
public:
    std::vector<std::string> chooseExistingFiles(QWidget* owner, const FilesChooserSettings& settings) override;
    std::optional<std::string> chooseFileToSave(QWidget* owner, const FilesChooserSettings& settings) override;
};

}  // namespace terrafold::platform
