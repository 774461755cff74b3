#pragma once

// The matrix file and its header on disk: whether OUT can name a matrix, and
// the pair written in a work folder of the run's own and published together.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/io/output_file.h"
#include "core/io/work_folder.h"

namespace terrafold::dem {

// Why OUT cannot name a matrix, or empty when it can: the load finds a
// header only for a name with ".bin" in it, and holds names of at most 127
// characters.
std::string matrixNameProblem(const std::filesystem::path& matrixPath);

// Renames `from` over `to` as the system does; -1 with errno set when it
// fails. PendingMatrixFiles renames this way by default.
int renameWithTheSystem(const std::filesystem::path& from, const std::filesystem::path& to);

// The steps of publishing a pair, in their order: a test stops a run
// between them to show that the pair survives a kill at any instant.
enum class CommitStep {
    committing,     // the work folder is marked: renames may have begun
    earlierKept,    // the earlier matrix has a second name in the work folder
    matrixRenamed,  // the new matrix is in place, beside the earlier header
    headerRenamed,  // the new pair is whole
};

// The matrix file and its header, written in a locked work folder of the
// run's own beside the matrix and renamed into place only once both are
// whole, under a lock of the folder that makes one run's renames wait for
// another's, so the pair appears whole or not at all, and as one run's. A
// run killed between the two renames leaves in its work folder what the
// next run needs to put the earlier pair back (removeAbandonedRuns). Links
// named OUT or its header are written through, as every output is.
class PendingMatrixFiles {
public:
    // How a finished file is renamed into place, and what happens between
    // the steps: the system's rename and nothing, or in a test ones that
    // fail or stop when told to.
    using RenameFile = std::function<int(const std::filesystem::path& from, const std::filesystem::path& to)>;
    using BetweenSteps = std::function<void(CommitStep done)>;

    explicit PendingMatrixFiles(const std::filesystem::path& matrixPath, RenameFile renameFile = renameWithTheSystem,
                                BetweenSteps betweenSteps = {});
    ~PendingMatrixFiles() = default;
    PendingMatrixFiles(const PendingMatrixFiles&) = delete;
    PendingMatrixFiles& operator=(const PendingMatrixFiles&) = delete;

    const std::filesystem::path& matrixPath() const { return matrixPath_; }
    const std::filesystem::path& headerPath() const { return headerPath_; }
    // Both names and the files they lead to through links: what is replaced.
    std::vector<std::filesystem::path> everyPath() const;

    // Files the clean-up of abandoned runs must never remove: the inputs.
    void spare(std::vector<std::filesystem::path> inputs) { inputs_ = std::move(inputs); }

    // Creates the work folder and the temporary matrix in it; false when it
    // (or a folder in the way of either final name, an earlier file the user
    // may not write, a link that must not be followed) stops the writing.
    // failedPath() and errorNumber() say why.
    bool create();
    OutputFile& matrix() { return matrix_; }
    // Where the run's other work files go (GDAL's for filling voids); gone
    // with this object.
    const std::filesystem::path& workFolder() const { return workFolder_.path(); }

    // Commits the matrix, writes the header, both on the disk before either
    // is renamed, and renames both into place; when the header's rename
    // fails, the earlier matrix (or none) is back in place, so the earlier
    // pair stands as it was.
    bool publish(const std::string& headerText);

    const std::filesystem::path& failedPath() const { return failedPath_; }
    int errorNumber() const { return errorNumber_; }

private:
    bool fail(const std::filesystem::path& path, int errorNumber);
    bool writeHeader(const std::string& headerText);
    bool renameBothIntoPlace();
    void stepDone(CommitStep step) const;

    RenameFile renameFile_;
    BetweenSteps betweenSteps_;

    std::filesystem::path matrixPath_;
    std::filesystem::path headerPath_;
    std::filesystem::path matrixTarget_;  // what the matrix replaces: matrixPath_, or where its link leads
    std::filesystem::path headerTarget_;
    int linkRefusal_ = 0;
    std::vector<std::filesystem::path> inputs_;
    WorkFolder workFolder_;
    OutputFile matrix_;
    std::filesystem::path failedPath_;
    int errorNumber_ = 0;
};

// Removes what runs killed outright left in `folder` (their temporaries and
// work folders, never one of `inputs`), under the folder's commit lock;
// where a run was killed between its two renames, the earlier matrix it
// kept is put back first, so the earlier pair stands again.
void removeAbandonedRuns(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& inputs);

}  // namespace terrafold::dem
