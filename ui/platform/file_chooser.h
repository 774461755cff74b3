#pragma once

// The file-open chooser, behind an interface the tests replace.

#include <optional>
#include <string>

#include "platform_layer/native_window.h"

namespace terrafold::platform {

// What a file-open chooser shows: its title, its one filter ("Matrix Files
// (*.bin)": a description with the pattern in brackets) and the extension
// added to a name typed without one. All UTF-8.
struct OpenFileSettings {
    std::string title;
    std::string filter;
    std::string defaultSuffix;
};

// The file-open chooser. It opens in the working directory and accepts only
// an existing file. Behind an interface so that tests can script the choice.
class FileChooser {
public:
    virtual ~FileChooser() = default;

    // The UTF-8 path of the chosen file, or nothing when the user cancelled.
    virtual std::optional<std::string> chooseExistingFile(NativeWindow* owner, const OpenFileSettings& settings) = 0;
};

// The system's own chooser.
FileChooser& systemFileChooser();

}  // namespace terrafold::platform
