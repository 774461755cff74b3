#pragma once

// The names outputs are written under until they are whole, and the names
// of a run's work folders.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace terrafold {

// What marks the tool's own temporaries, a mark no user's file carries by
// accident: a file NAME.terrafold-partial-PID-N is written until whole, and
// a folder NAME.terrafold-run-PID-N holds one run's work files. The process
// id and the count keep each name the only one of its run; whether its run
// still lives is told by its lock, never by the number.
inline constexpr std::string_view kTemporaryFileMark = ".terrafold-partial-";
inline constexpr std::string_view kWorkFolderMark = ".terrafold-run-";

// A new temporary file name beside `path`, in the same folder so that the
// renaming into place cannot cross file systems: each call another.
std::filesystem::path temporaryNameFor(const std::filesystem::path& path);

// A new work folder name beside `path`: each call another.
std::filesystem::path workFolderNameFor(const std::filesystem::path& path);

// The name a temporary of that mark stands for ("out.bin" for
// out.bin.terrafold-run-12-1), or nothing for any other name.
std::optional<std::string> nameMarkedBy(const std::filesystem::path& path, std::string_view mark);

}  // namespace terrafold
