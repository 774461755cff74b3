#include "dem/matrix_files.h"

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <utility>

#include "core/formats/matrix_header.h"
#include "core/io/abandoned_temporaries.h"
#include "core/io/file_lock.h"
#include "core/io/system_file.h"
#include "core/io/utf8_paths.h"
#include "core/matrix_file_name.h"

namespace terrafold::dem {
namespace {

// The files of a run's work folder. "committing" is made once both new
// files are whole and on the disk, before the first rename: a work folder
// without it was abandoned before anything outside it changed.
constexpr const char* kNewMatrix = "matrix";
constexpr const char* kNewHeader = "header";
constexpr const char* kEarlierMatrix = "earlier-matrix";
constexpr const char* kCommitting = "committing";

bool isFolder(const std::filesystem::path& path)
{
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored);
}

bool isThere(const std::filesystem::path& path)
{
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

void removeQuietly(const std::filesystem::path& path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

// 0, or the errno of the failure.
int createEmptyFile(const std::filesystem::path& path)
{
    SystemFile file;
    if (file.open(path, SystemFile::Access::createNew) && file.sync() && file.close()) return 0;
    return file.errorNumber();
}

// A run killed after it began renaming but before its header was in place
// left its new matrix beside the earlier header: the earlier matrix it
// kept goes back (or, where there was none, the lone new matrix goes), and
// the earlier pair stands again. Once the header was in, the new pair is
// whole and stays.
void restoreAbandonedPair(const std::filesystem::path& workFolder, const std::filesystem::path& matrixPath)
{
    if (!isThere(workFolder / kCommitting) || !isThere(workFolder / kNewHeader)) return;
    if (isThere(workFolder / kEarlierMatrix)) {
        std::error_code ignored;
        std::filesystem::rename(workFolder / kEarlierMatrix, matrixPath, ignored);
    } else if (!isThere(workFolder / kNewMatrix)) {
        removeQuietly(matrixPath);
    }
}

// Called with the folder's commit lock held.
void removeAbandonedRunsLocked(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& inputs)
{
    removeAbandonedTemporaries(folder, inputs, restoreAbandonedPair);
}

std::filesystem::path folderOf(const std::filesystem::path& path)
{
    return path.parent_path().empty() ? std::filesystem::path{"."} : path.parent_path();
}

}  // namespace

std::string matrixNameProblem(const std::filesystem::path& matrixPath)
{
    std::string name = utf8FromPath(matrixPath.filename());
    if (!hasMatrixNameMark(name)) {
        return "has no \"" + std::string{kMatrixNameMark} + "\" in its name, so the load could not find its header";
    }
    return matrixFileNameLengthProblem(name);
}

int renameWithTheSystem(const std::filesystem::path& from, const std::filesystem::path& to)
{
    int error = replaceFile(from, to);
    if (error == 0) return 0;
    errno = error;
    return -1;
}

void removeAbandonedRuns(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& inputs)
{
    const std::filesystem::path where = folder.empty() ? "." : folder;
    FolderCommitLock lock{where};
    removeAbandonedRunsLocked(where, inputs);
}

PendingMatrixFiles::PendingMatrixFiles(const std::filesystem::path& matrixPath, RenameFile renameFile,
                                       BetweenSteps betweenSteps)
    : renameFile_(std::move(renameFile)),
      betweenSteps_(std::move(betweenSteps)),
      matrixPath_(matrixPath),
      headerPath_(matrixPath.parent_path() / pathFromUtf8(headerNameFor(utf8FromPath(matrixPath.filename()))))
{
    int matrixRefusal = 0;
    int headerRefusal = 0;
    matrixTarget_ = fileToReplace(matrixPath_, matrixRefusal);
    headerTarget_ = fileToReplace(headerPath_, headerRefusal);
    if (matrixRefusal != 0) {
        fail(matrixPath_, matrixRefusal);
    } else if (headerRefusal != 0) {
        fail(headerPath_, headerRefusal);
    }
}

std::vector<std::filesystem::path> PendingMatrixFiles::everyPath() const
{
    return {matrixPath_, headerPath_, matrixTarget_, headerTarget_};
}

bool PendingMatrixFiles::create()
{
    if (errorNumber_ != 0) return false;
    if (isFolder(matrixTarget_)) return fail(matrixPath_, EISDIR);
    if (isFolder(headerTarget_)) return fail(headerPath_, EISDIR);
    // An earlier pair the user may not write is refused, as opening it would be.
    if (int refusal = refusalToReplace(matrixTarget_); refusal != 0) return fail(matrixPath_, refusal);
    if (int refusal = refusalToReplace(headerTarget_); refusal != 0) return fail(headerPath_, refusal);
    if (!workFolder_.create(matrixTarget_)) return fail(matrixPath_, workFolder_.errorNumber());
    if (!matrix_.create(workFolder_.path() / kNewMatrix, OutputFile::Placement::inPlace,
                        OutputFile::Durability::onDiskWhenCommitted)) {
        return fail(matrixPath_, matrix_.errorNumber());
    }
    return true;
}

bool PendingMatrixFiles::publish(const std::string& headerText)
{
    if (!matrix_.commit()) return fail(matrixPath_, matrix_.errorNumber());
    if (!writeHeader(headerText)) return false;
    takeOwnerAndPermissionsOf(matrixTarget_, workFolder_.path() / kNewMatrix);
    takeOwnerAndPermissionsOf(headerTarget_, workFolder_.path() / kNewHeader);
    FolderCommitLock commitLock{folderOf(matrixTarget_)};
    // A run killed mid-commit since this one began must be undone before
    // this pair goes in, or undoing it later would undo this pair.
    removeAbandonedRunsLocked(folderOf(matrixTarget_), inputs_);
    return renameBothIntoPlace();
}

void PendingMatrixFiles::stepDone(CommitStep step) const
{
    if (betweenSteps_) betweenSteps_(step);
}

// A new matrix beside an earlier header would load wrongly, so until the
// header is in place the earlier matrix is kept under a second name in the
// work folder (a hard link, or where the file system has none, the file
// itself moved aside): a failed rename puts it back at once, and a kill
// leaves it for the next run to put back.
bool PendingMatrixFiles::renameBothIntoPlace()
{
    const auto& folder = workFolder_.path();
    if (int error = createEmptyFile(folder / kCommitting); error != 0) return fail(matrixPath_, error);
    stepDone(CommitStep::committing);
    const auto earlier = folder / kEarlierMatrix;
    bool earlierKept = false;
    bool earlierMovedAside = false;
    // A folder in the matrix's place is left there: the rename fails on it.
    auto earlierStatus = std::filesystem::symlink_status(matrixTarget_);
    if (std::filesystem::exists(earlierStatus) && !std::filesystem::is_directory(earlierStatus)) {
        std::error_code linkError;
        std::filesystem::create_hard_link(matrixTarget_, earlier, linkError);
        earlierKept = !linkError;
        if (!earlierKept) {
            if (renameFile_(matrixTarget_, earlier) != 0) return fail(matrixPath_, errno);
            earlierKept = earlierMovedAside = true;
        }
    }
    stepDone(CommitStep::earlierKept);
    auto putEarlierBack = [&] {
        if (earlierKept) {
            renameFile_(earlier, matrixTarget_);
        } else {
            removeQuietly(matrixTarget_);
        }
    };
    if (renameFile_(folder / kNewMatrix, matrixTarget_) != 0) {
        int renameError = errno;
        if (earlierMovedAside) putEarlierBack();
        return fail(matrixPath_, renameError);
    }
    stepDone(CommitStep::matrixRenamed);
    if (renameFile_(folder / kNewHeader, headerTarget_) != 0) {
        int renameError = errno;
        putEarlierBack();
        return fail(headerPath_, renameError);
    }
    stepDone(CommitStep::headerRenamed);
    return true;
}

bool PendingMatrixFiles::writeHeader(const std::string& headerText)
{
    OutputFile header;
    if (!header.create(workFolder_.path() / kNewHeader, OutputFile::Placement::inPlace,
                       OutputFile::Durability::onDiskWhenCommitted)) {
        return fail(headerPath_, header.errorNumber());
    }
    header.write(headerText.data(), headerText.size());
    if (!header.commit()) return fail(headerPath_, header.errorNumber());
    return true;
}

bool PendingMatrixFiles::fail(const std::filesystem::path& path, int errorNumber)
{
    failedPath_ = path;
    errorNumber_ = errorNumber != 0 ? errorNumber : EIO;
    return false;
}

}  // namespace terrafold::dem
