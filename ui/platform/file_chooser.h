#pragma once

// The file-open chooser, behind an interface the tests replace.

#include <cstddef>
#include <optional>
#include <string>

#include "ui/platform/native_window.h"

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

// The longest bare name a choice can hand back, in bytes: the tool keeps
// names in 128 bytes with the terminator.
inline constexpr std::size_t kMaxBareNameLength = 127;

// Runs the chooser as every command of the tool does. A choice makes the
// chosen file's folder the working directory and hands back the file's bare
// name, so every later file lands beside it. Nothing comes back, and nothing
// changes, when the user cancels, when the choice is no existing file, or
// when its name is longer than kMaxBareNameLength: a name is never cut.
std::optional<std::string> chooseFileToOpen(FileChooser& chooser, NativeWindow* owner,
                                            const OpenFileSettings& settings);

}  // namespace terrafold::platform
