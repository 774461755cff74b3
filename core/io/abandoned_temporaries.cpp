/*
 * Walks one folder, picks the entries whose names carry one of two marks and removes those that
 * pass the tests of owner, inputs, kind and lock. A marked file is locked itself, while a work
 * folder is judged by the lock file inside it. Failures are not reported: an entry that cannot be
 * examined or locked is passed over.
 */
#include "core/io/abandoned_temporaries.h"

#include <algorithm>
#include <system_error>

#include "core/io/file_lock.h"
#include "core/io/system_file.h"
#include "core/io/temporary_name.h"
#include "core/io/utf8_paths.h"
#include "core/io/work_folder.h"

namespace terrafold {
namespace {

bool isOrHoldsAnInput(const std::filesystem::path& path, const std::vector<std::filesystem::path>& inputs)
{
    std::error_code error;
    auto canonicalPath = std::filesystem::weakly_canonical(path, error);
    for (const auto& input : inputs) {
        if (std::filesystem::equivalent(path, input, error)) return true;
        auto canonicalInput = std::filesystem::weakly_canonical(input, error);
        if (error) continue;
        // An input inside a work folder goes with it.
        auto [folderEnd, inputRest] =
            std::mismatch(canonicalPath.begin(), canonicalPath.end(), canonicalInput.begin(), canonicalInput.end());
        // The paths are compared part by part: /a/work holds /a/work/x but not /a/work2/x. If
        // `path` could not be resolved, its canonical form is empty and matches here at once, so
        // the entry is kept.
        if (folderEnd == canonicalPath.end()) return true;
    }
    return false;
}

void removeAbandonedFile(const std::filesystem::path& path)
{
    FileLock lock;
    // Asked once the lock is held, because the removal goes by name and the name may by then
    // belong to another file than the locked one.
    if (lock.tryLock(path) != LockAttempt::locked || !lock.stillAt(path)) return;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

void removeAbandonedWorkFolder(const std::filesystem::path& path, const std::filesystem::path& output,
                               const AbandonedWorkFolder& beforeRemoving)
{
    FileLock lock;
    auto lockFile = path / kWorkFolderLockName;
    if (lock.tryLock(lockFile) != LockAttempt::locked || !lock.stillAt(lockFile)) return;
    // Called under the lock, while the folder's contents still stand.
    if (beforeRemoving) beforeRemoving(path, output);
    // The lock file lies inside the folder, and an open file can keep Windows from removing it.
    lock.release();
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

}  // namespace

void removeAbandonedTemporaries(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& inputs,
                                const AbandonedWorkFolder& beforeRemoving)
{
    std::error_code error;
    // A bare file name has an empty parent path, which stands for the current folder.
    std::filesystem::directory_iterator entries{folder.empty() ? "." : folder, error};
    for (; !error && entries != std::filesystem::directory_iterator{}; entries.increment(error)) {
        const auto& path = entries->path();
        auto ofFile = nameMarkedBy(path, kTemporaryFileMark);
        auto ofFolder = nameMarkedBy(path, kWorkFolderMark);
        if (!ofFile && !ofFolder) continue;
        std::error_code statusError;
        // Does not follow links, so a marked link counts as neither a regular file nor a directory
        // below.
        auto status = entries->symlink_status(statusError);
        if (statusError || !ownedByRunningUser(path) || isOrHoldsAnInput(path, inputs)) continue;
        if (ofFile && std::filesystem::is_regular_file(status)) removeAbandonedFile(path);
        if (ofFolder && std::filesystem::is_directory(status)) {
            removeAbandonedWorkFolder(path, path.parent_path() / pathFromUtf8(*ofFolder), beforeRemoving);
        }
    }
}

}  // namespace terrafold
