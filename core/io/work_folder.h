#pragma once

// A folder of one run's own, beside an output, for the files the run writes
// before the output is whole.

#include <filesystem>

#include "core/io/file_lock.h"

namespace terrafold {

// NAME.terrafold-run-PID-N beside the output, locked (through its file
// "lock") for as long as the run holds it, and removed whole when the run
// lets it go. A run killed outright leaves it locked by nobody: a later
// clean-up (removeAbandonedTemporaries) knows it by that.
class WorkFolder {
public:
    WorkFolder() = default;
    ~WorkFolder();  // removes the folder and all it holds
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    // Creates and locks a new work folder beside `output`. False, with
    // errorNumber() set, when none can be created there.
    bool create(const std::filesystem::path& output);

    const std::filesystem::path& path() const { return path_; }
    int errorNumber() const { return errorNumber_; }

private:
    void remove();

    std::filesystem::path path_;
    FileLock lock_;
    int errorNumber_ = 0;
};

// The file in a work folder whose lock tells that its run lives.
inline constexpr const char* kWorkFolderLockName = "lock";

}  // namespace terrafold
