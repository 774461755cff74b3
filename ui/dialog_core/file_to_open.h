#pragma once

// The file-open chooser as every command of the tool runs it.

#include <cstddef>
#include <optional>
#include <string>

#include "ui/platform/file_chooser.h"

namespace terrafold::ui {

// The longest bare name a choice can hand back, in bytes: the tool keeps
// names in 128 bytes with the terminator.
inline constexpr std::size_t kMaxBareNameLength = 127;

// Runs the chooser as every command of the tool does. A choice makes the
// chosen file's folder the working directory and hands back the file's bare
// name, so every later file lands beside it. Nothing comes back, and nothing
// changes, when the user cancels, when the choice is no existing file, or
// when its name is longer than kMaxBareNameLength: a name is never cut.
std::optional<std::string> chooseFileToOpen(platform::FileChooser& chooser, platform::NativeWindow* owner,
                                            const platform::OpenFileSettings& settings);

}  // namespace terrafold::ui
