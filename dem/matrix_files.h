#pragma once

// The matrix file and its header on disk: whether OUT can name a matrix, and
// the pair written under temporary names and published together.

#include <filesystem>
#include <string>

#include "core/io/output_file.h"

namespace terrafold::dem {

// Why OUT cannot name a matrix, or empty when it can: the load finds a
// header only for a name with ".bin" in it, and holds names of at most 127
// characters.
std::string matrixNameProblem(const std::filesystem::path& matrixPath);

// The matrix file and its header, written under temporary names in the
// matrix's folder and renamed into place only once both are whole, so the
// pair appears whole or not at all. Whatever was not published is removed.
class PendingMatrixFiles {
public:
    explicit PendingMatrixFiles(const std::filesystem::path& matrixPath);
    ~PendingMatrixFiles();
    PendingMatrixFiles(const PendingMatrixFiles&) = delete;
    PendingMatrixFiles& operator=(const PendingMatrixFiles&) = delete;

    const std::filesystem::path& matrixPath() const { return matrixPath_; }
    const std::filesystem::path& headerPath() const { return headerPath_; }

    // Creates the temporary matrix file; false when it (or, as a folder of
    // either final name would make the renaming fail, a folder in the way)
    // stops the writing. failedPath() and errorNumber() say why.
    bool create();
    OutputFile& matrix() { return matrix_; }

    // Commits the matrix, writes the header text, and renames both into place.
    bool publish(const std::string& headerText);

    const std::filesystem::path& failedPath() const { return failedPath_; }
    int errorNumber() const { return errorNumber_; }

private:
    bool fail(const std::filesystem::path& path, int errorNumber);
    bool writeHeader(const std::string& headerText);

    std::filesystem::path matrixPath_;
    std::filesystem::path headerPath_;
    std::filesystem::path temporaryMatrix_;
    std::filesystem::path temporaryHeader_;
    OutputFile matrix_;
    std::filesystem::path failedPath_;
    int errorNumber_ = 0;
    bool published_ = false;
};

}  // namespace terrafold::dem
