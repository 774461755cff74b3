/*
 * Guards inputs against being overwritten. An operation lists what it reads as descriptions with
 * absolute paths, then passes that list with its intended outputs to the refusal check, which
 * compares file identities rather than path text. The check has to run before an output is created
 * or cut.
 */
#include "core/read_files.h"

#include <optional>
#include <system_error>

#include "core/formats/matrix_header.h"
#include "core/io/file_identity.h"
#include "core/io/utf8_paths.h"

namespace terrafold {
namespace {

// Falls back to the path as given when the system cannot make it absolute.
std::filesystem::path absoluteForm(const std::filesystem::path& path)
{
    std::error_code error;
    auto absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute;
}

}  // namespace

std::vector<ReadFile> matrixFiles(const std::filesystem::path& matrixPath)
{
    const std::string matrixName = utf8FromPath(matrixPath.filename());
    const std::string headerName = headerNameFor(matrixName);
    std::vector<ReadFile> files{{"the matrix " + utf8FromPath(matrixPath), absoluteForm(matrixPath)}};
    if (headerName != matrixName) {
        const auto headerPath = matrixPath.parent_path() / pathFromUtf8(headerName);
        files.push_back({"the header " + utf8FromPath(headerPath) + " of the matrix " + utf8FromPath(matrixPath),
                         absoluteForm(headerPath)});
    }
    return files;
}

ReadFile pictureFile(const std::filesystem::path& picturePath)
{
    return {"the picture " + utf8FromPath(picturePath), absoluteForm(picturePath)};
}

OperationResult refuseFileThatIsRead(const std::vector<std::filesystem::path>& files,
                                     const std::vector<ReadFile>& readFiles, std::string_view consequence)
{
    // Looked up once and kept in the order of readFiles, so index i below finds both the identity
    // and its description.
    std::vector<std::optional<FileIdentity>> readIdentities;
    readIdentities.reserve(readFiles.size());
    for (const auto& read : readFiles) readIdentities.push_back(fileIdentityOf(read.where));
    for (const auto& file : files) {
        auto identity = fileIdentityOf(file);
        // Without an identity, as for an output that does not exist yet, there is nothing to
        // compare.
        if (!identity) continue;
        for (std::size_t i = 0; i < readFiles.size(); ++i) {
            if (readIdentities[i] && isSameFile(*identity, *readIdentities[i])) {
                return failure(Outcome::outputIsInput, utf8FromPath(file),
                               "is " + readFiles[i].description + std::string{consequence});
            }
        }
    }
    return success({});
}

}  // namespace terrafold
