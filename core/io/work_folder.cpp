#include "core/io/work_folder.h"

#include <cerrno>
#include <system_error>

#include "core/io/system_file.h"
#include "core/io/temporary_name.h"

namespace terrafold {
namespace {

// Another run of the same process number (in another PID namespace) or a
// clean-up that took the folder in the instant before it was locked makes
// the run try another name; a few tries are plenty.
constexpr int kNameTries = 16;

}  // namespace

WorkFolder::~WorkFolder() { remove(); }

bool WorkFolder::create(const std::filesystem::path& output)
{
    remove();
    errorNumber_ = 0;
    for (int tries = 0; tries < kNameTries; ++tries) {
        auto folder = workFolderNameFor(output);
        std::error_code error;
        if (!std::filesystem::create_directory(folder, error)) {
            errorNumber_ = error ? error.value() : EEXIST;
            if (errorNumber_ == EEXIST) continue;
            return false;
        }
        auto lockFile = folder / kWorkFolderLockName;
        SystemFile file;
        bool created = file.open(lockFile, SystemFile::Access::createNew) && file.close();
        // Where the file system keeps no locks the folder goes unlocked: no
        // clean-up can then prove it abandoned, so none removes it.
        const LockAttempt attempt = created ? lock_.tryLock(lockFile) : LockAttempt::heldElsewhere;
        if (attempt == LockAttempt::unsupported || (attempt == LockAttempt::locked && lock_.stillAt(lockFile))) {
            path_ = folder;
            errorNumber_ = 0;
            return true;
        }
        errorNumber_ = created ? EEXIST : file.errorNumber();
        lock_.release();
        if (!created) {
            std::filesystem::remove(folder, error);
            return false;
        }
    }
    return false;
}

void WorkFolder::remove()
{
    if (path_.empty()) return;
    // Unlocked first: Windows removes a file only once its last handle is
    // closed. A clean-up that takes the lock in between removes the same.
    lock_.release();
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    path_.clear();
}

}  // namespace terrafold
