#pragma once

// The names outputs are written under until they are whole.

#include <filesystem>
#include <optional>
#include <string_view>

namespace terrafold {

// What marks a temporary name: NAME.partial-PID.
inline constexpr std::string_view kTemporaryNameMark = ".partial-";

// Where `path` is written until it is whole: NAME.partial-PID beside it, in
// the same folder so that the renaming into place cannot cross file systems.
// The process id tells whose it is, so that one a killed process left can be
// recognised and removed by a later run.
std::filesystem::path temporaryNameFor(const std::filesystem::path& path);

// The process that wrote a file of a temporary name, or nothing for a file
// of any other name.
std::optional<long> temporaryNameOwner(const std::filesystem::path& path);

// Removes the files of temporary names in `folder` whose process is gone: a
// run that was killed outright could not remove its own.
void removeStaleTemporaryFiles(const std::filesystem::path& folder);

}  // namespace terrafold
