#include "dem/matrix_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "core/formats/matrix_header.h"
#include "core/matrix_file_name.h"

namespace terrafold::dem {
namespace {

std::filesystem::path temporaryNameFor(const std::filesystem::path& path)
{
    auto name = path.filename().string() + ".partial-" + std::to_string(getpid());
    return path.parent_path() / name;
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

PendingMatrixFiles::PendingMatrixFiles(const std::filesystem::path& matrixPath)
    : matrixPath_(matrixPath),
      headerPath_(matrixPath.parent_path() / headerNameFor(matrixPath.filename().string())),
      temporaryMatrix_(temporaryNameFor(matrixPath_)),
      temporaryHeader_(temporaryNameFor(headerPath_))
{
}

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
    if (!matrix_.create(temporaryMatrix_)) return fail(matrixPath_, matrix_.errorNumber());
    return true;
}

bool PendingMatrixFiles::publish(const std::string& headerText)
{
    if (!matrix_.commit()) return fail(matrixPath_, matrix_.errorNumber());
    if (!writeHeader(headerText)) return false;
    if (std::rename(temporaryMatrix_.c_str(), matrixPath_.c_str()) != 0) return fail(matrixPath_, errno);
    if (std::rename(temporaryHeader_.c_str(), headerPath_.c_str()) != 0) {
        // A new matrix beside an old header would load wrongly: take it back.
        int renameError = errno;
        removeQuietly(matrixPath_);
        return fail(headerPath_, renameError);
    }
    published_ = true;
    return true;
}

bool PendingMatrixFiles::writeHeader(const std::string& headerText)
{
    OutputFile header;
    if (!header.create(temporaryHeader_)) return fail(headerPath_, header.errorNumber());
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
