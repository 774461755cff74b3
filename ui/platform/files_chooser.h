#pragma once

// The choosers of several files to read and of one to write, behind an
// interface the tests replace.

#include <optional>
#include <string>
#include <vector>

#include "platform_layer/native_window.h"

namespace terrafold::platform {

// What the choosers show: a title, the filters in the order offered (each
// "Description (*.a *.b)"), the extension added to a name typed without
// one, and for a file to write the path proposed. All UTF-8.
struct FilesChooserSettings {
    std::string title;
    std::vector<std::string> filters;
    std::string defaultSuffix;
    std::string proposedPath;
};

class FilesChooser {
public:
    virtual ~FilesChooser() = default;

    // The UTF-8 paths of the existing files chosen; none when the user cancelled.
    virtual std::vector<std::string> chooseExistingFiles(NativeWindow* owner, const FilesChooserSettings& settings) = 0;

    // The UTF-8 path of the file to write, once the user has agreed to
    // replace one that exists; nothing when the user cancelled.
    virtual std::optional<std::string> chooseFileToSave(NativeWindow* owner, const FilesChooserSettings& settings) = 0;
};

}  // namespace terrafold::platform
