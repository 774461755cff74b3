#include "dem/matrix_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <utility>

#include "core/formats/matrix_header.h"
#include "core/io/posix_file.h"
#include "core/io/temporary_name.h"
#include "core/matrix_file_name.h"

namespace terrafold::dem {
namespace {

// Where the earlier matrix is kept while the new pair is renamed in.
std::filesystem::path earlierNameFor(const std::filesystem::path& path)
{
    return temporaryNameFor(path.parent_path() / (path.filename().string() + ".earlier"));
}

bool isFolder(const std::filesystem::path& path)
{
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored);
}

void removeQuietly(const std::filesystem::path& path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

}  // namespace

std::string matrixNameProblem(const std::filesystem::path& matrixPath)
{
    std::string name = matrixPath.filename().string();
    if (!hasMatrixNameMark(name)) {
        return "has no \"" + std::string{kMatrixNameMark} + "\" in its name, so the load could not find its header";
    }
    return matrixFileNameLengthProblem(name);
}

PendingMatrixFiles::PendingMatrixFiles(const std::filesystem::path& matrixPath, RenameFile renameFile)
    : renameFile_(std::move(renameFile)),
      matrixPath_(matrixPath),
      headerPath_(matrixPath.parent_path() / headerNameFor(matrixPath.filename().string())),
      temporaryMatrix_(temporaryNameFor(matrixPath_)),
      temporaryHeader_(temporaryNameFor(headerPath_))
{
}

std::vector<std::filesystem::path> PendingMatrixFiles::everyPath() const
{
    return {matrixPath_, headerPath_, temporaryMatrix_, temporaryHeader_, earlierNameFor(matrixPath_)};
}

int renameWithTheSystem(const char* from, const char* to) { return std::rename(from, to); }

PendingMatrixFiles::~PendingMatrixFiles()
{
    if (published_) return;
    removeQuietly(temporaryMatrix_);
    removeQuietly(temporaryHeader_);
}

bool PendingMatrixFiles::create()
{
    if (isFolder(matrixPath_)) return fail(matrixPath_, EISDIR);
    if (isFolder(headerPath_)) return fail(headerPath_, EISDIR);
    // An earlier pair the user may not write is refused, as opening it would be.
    if (int refusal = refusalToReplace(matrixPath_); refusal != 0) return fail(matrixPath_, refusal);
    if (int refusal = refusalToReplace(headerPath_); refusal != 0) return fail(headerPath_, refusal);
    if (!matrix_.create(temporaryMatrix_, OutputFile::Placement::inPlace)) {
        return fail(matrixPath_, matrix_.errorNumber());
    }
    return true;
}

bool PendingMatrixFiles::publish(const std::string& headerText)
{
    if (!matrix_.commit()) return fail(matrixPath_, matrix_.errorNumber());
    if (!writeHeader(headerText)) return false;
    takePermissionsOf(matrixPath_, temporaryMatrix_);
    takePermissionsOf(headerPath_, temporaryHeader_);
    return renameBothIntoPlace();
}

// A new matrix beside an earlier header would load wrongly, so when the
// header cannot be renamed in, the earlier matrix is put back: it is kept
// under a second name (a hard link, or where the file system has none, the
// file itself moved aside) until the header is in place.
bool PendingMatrixFiles::renameBothIntoPlace()
{
    std::filesystem::path earlier = earlierNameFor(matrixPath_);
    bool earlierKept = false;
    bool earlierMovedAside = false;
    // A folder in the matrix's place is left there: the rename fails on it.
    auto earlierStatus = std::filesystem::symlink_status(matrixPath_);
    if (std::filesystem::exists(earlierStatus) && !std::filesystem::is_directory(earlierStatus)) {
        removeQuietly(earlier);
        earlierKept = ::link(matrixPath_.c_str(), earlier.c_str()) == 0;
        if (!earlierKept) {
            if (std::rename(matrixPath_.c_str(), earlier.c_str()) != 0) return fail(matrixPath_, errno);
            earlierKept = earlierMovedAside = true;
        }
    }
    auto putEarlierBack = [&] {
        if (earlierKept) {
            std::rename(earlier.c_str(), matrixPath_.c_str());
        } else {
            removeQuietly(matrixPath_);
        }
    };
    if (renameFile_(temporaryMatrix_.c_str(), matrixPath_.c_str()) != 0) {
        int renameError = errno;
        if (earlierMovedAside) putEarlierBack();
        removeQuietly(earlier);
        return fail(matrixPath_, renameError);
    }
    if (renameFile_(temporaryHeader_.c_str(), headerPath_.c_str()) != 0) {
        int renameError = errno;
        putEarlierBack();
        return fail(headerPath_, renameError);
    }
    removeQuietly(earlier);
    published_ = true;
    return true;
}

bool PendingMatrixFiles::writeHeader(const std::string& headerText)
{
    OutputFile header;
    if (!header.create(temporaryHeader_, OutputFile::Placement::inPlace)) {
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
