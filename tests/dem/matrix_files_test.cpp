#include "dem/matrix_files.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/io/utf8_paths.h"
#include "tests/support/system_needs.h"
#include "tests/support/temp_folder.h"
#include "tests/support/without_write_rights.h"

namespace terrafold::dem {
namespace {

using terrafold::testing::TempFolder;

std::set<std::string> folderContents(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(utf8FromPath(entry.path().filename()));
    return names;
}

// A folder that appears at one of the final names while the matrix is being
// written makes that rename fail at the very end.
struct RenameCase {
    const char* what;
    // Where the blocking folder is put; the failure must name this path.
    const char* takenName;
    std::vector<const char*> earlierFiles;  // written before, "earlier <name>" inside
};

TEST(PendingMatrixFilesTest, FailedRenameNamesTheFileAndLeavesNoPartOfThePair)
{
    const std::vector<RenameCase> cases = {
        {"the matrix's rename, beside an earlier header", "out.bin", {"out.hdr"}},
        {"the header's rename", "out.hdr", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        for (const char* name : c.earlierFiles)
            terrafold::testing::writeTextFile(folder / name, std::string{"earlier "} + name);
        {
            PendingMatrixFiles files{folder / "out.bin"};
            ASSERT_TRUE(files.create());
            files.matrix().write("\x01\x00\x02\x00", 4);
            std::filesystem::create_directory(folder / c.takenName);

            EXPECT_FALSE(files.publish("the header\n"));
            EXPECT_EQ(files.failedPath(), folder / c.takenName);
            // Windows refuses a rename onto a folder as a denied access.
#ifdef _WIN32
            EXPECT_EQ(files.errorNumber(), EACCES);
#else
            EXPECT_EQ(files.errorNumber(), EISDIR);
#endif
        }
        std::set<std::string> expected{c.takenName};
        expected.insert(c.earlierFiles.begin(), c.earlierFiles.end());
        EXPECT_EQ(folderContents(folder.path()), expected);
        for (const char* name : c.earlierFiles) {
            auto bytes = terrafold::testing::readFileBytes(folder / name);
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string{"earlier "} + name);
        }
    }
}

// A header that cannot be replaced (in a sticky folder, owned by another
// user) fails the header's rename after the matrix's: the earlier pair, or
// the earlier header alone, is left exactly as it was.
TEST(PendingMatrixFilesTest, HeaderThatCannotBeReplacedLeavesTheEarlierPairAsItWas)
{
    const std::vector<std::vector<const char*>> earlierPairs = {{"out.bin", "out.hdr"}, {"out.hdr"}, {}};
    auto refuseTheHeader = [](const std::filesystem::path& from, const std::filesystem::path& to) {
        if (to.filename() != "out.hdr") return terrafold::dem::renameWithTheSystem(from, to);
        errno = EPERM;
        return -1;
    };
    for (const auto& earlierFiles : earlierPairs) {
        SCOPED_TRACE(earlierFiles.size());
        TempFolder folder;
        for (const char* name : earlierFiles) {
            terrafold::testing::writeTextFile(folder / name, std::string{"earlier "} + name);
        }
        {
            PendingMatrixFiles files{folder / "out.bin", refuseTheHeader};
            ASSERT_TRUE(files.create());
            files.matrix().write("\x01\x00\x02\x00", 4);

            EXPECT_FALSE(files.publish("the header\n"));
            EXPECT_EQ(files.failedPath(), folder / "out.hdr");
            EXPECT_EQ(files.errorNumber(), EPERM);
        }
        EXPECT_EQ(folderContents(folder.path()), std::set<std::string>(earlierFiles.begin(), earlierFiles.end()));
        for (const char* name : earlierFiles) {
            auto bytes = terrafold::testing::readFileBytes(folder / name);
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string{"earlier "} + name);
        }
    }
}

// Either file of an earlier pair that the user may not write refuses the
// conversion before anything is written, naming that file.
TEST(PendingMatrixFilesTest, EarlierFileTheUserMayNotWriteIsRefusedBeforeWriting)
{
    for (const char* readOnly : {"out.bin", "out.hdr"}) {
        SCOPED_TRACE(readOnly);
        TempFolder folder;
        for (const char* name : {"out.bin", "out.hdr"}) {
            terrafold::testing::writeTextFile(folder / name, std::string{"earlier "} + name);
            // The other file is anyone's to write, whoever the test runs as.
            std::filesystem::permissions(folder / name,
                                         std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                             std::filesystem::perms::others_write,
                                         std::filesystem::perm_options::add);
        }
        // The outcome comes back as one number: 0 if create() went ahead, 1 if it blamed another
        // path, otherwise its errno. Only EACCES passes.
        int refusal = terrafold::testing::runWithoutWriteRights(folder / readOnly, [&] {
            PendingMatrixFiles files{folder / "out.bin"};
            if (files.create()) return 0;
            return files.failedPath() == folder / readOnly ? files.errorNumber() : 1;
        });
        EXPECT_EQ(refusal, EACCES);
        // A refused create() must leave no extra file beside the pair.
        EXPECT_EQ(folderContents(folder.path()), (std::set<std::string>{"out.bin", "out.hdr"}));
        for (const char* name : {"out.bin", "out.hdr"}) {
            auto bytes = terrafold::testing::readFileBytes(folder / name);
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string{"earlier "} + name);
        }
    }
}

// The new pair takes the earlier files' permission bits, each its own.
TEST(PendingMatrixFilesTest, NewPairKeepsTheEarlierFilesPermissions)
{
    TERRAFOLD_SKIP_WITHOUT(terrafold::testing::kPermissionBits);
    using std::filesystem::perms;
    // The two modes differ, 0660 and 0600, so a swapped or shared mode would show. Group write is
    // also a bit that the common umask 022 clears from newly created files.
    const perms matrixMode = perms::owner_read | perms::owner_write | perms::group_read | perms::group_write;
    const perms headerMode = perms::owner_read | perms::owner_write;
    TempFolder folder;
    terrafold::testing::writeTextFile(folder / "out.bin", "earlier matrix");
    terrafold::testing::writeTextFile(folder / "out.hdr", "earlier header");
    // Without an option this call replaces all the bits, so the files start with exactly these
    // modes whatever the umask.
    std::filesystem::permissions(folder / "out.bin", matrixMode);
    std::filesystem::permissions(folder / "out.hdr", headerMode);
    PendingMatrixFiles files{folder / "out.bin"};
    ASSERT_TRUE(files.create());
    files.matrix().write("\x01\x00\x02\x00", 4);
    ASSERT_TRUE(files.publish("the header\n"));
    EXPECT_EQ(std::filesystem::status(folder / "out.bin").permissions(), matrixMode);
    EXPECT_EQ(std::filesystem::status(folder / "out.hdr").permissions(), headerMode);
    // The earlier matrix was 14 bytes long, so a size of 4 shows that the new bytes took its place
    // and the modes above are not just those of an untouched file.
    EXPECT_EQ(terrafold::testing::readFileBytes(folder / "out.bin").size(), 4u);
}

// What a file holds, or "(none)".
std::string contentOf(const std::filesystem::path& path)
{
    if (!std::filesystem::exists(path)) return "(none)";
    auto bytes = terrafold::testing::readFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Writes the pair "WHO matrix" / "WHO header" as one run does: 0 when
// published, else the step that failed.
int publishPair(const std::filesystem::path& matrixPath, const std::string& who,
                const PendingMatrixFiles::BetweenSteps& betweenSteps)
{
    PendingMatrixFiles files{matrixPath, renameWithTheSystem, betweenSteps};
    if (!files.create()) return 2;
    std::string matrix = who + " matrix";
    files.matrix().write(matrix.data(), matrix.size());
    return files.publish(who + " header") ? 0 : 3;
}

// Writes the pair "new matrix" / "new header" as one run, in a child process
// that `betweenSteps` may stop; its exit status, as waitpid gives it.
#ifndef _WIN32
int publishInChild(const std::filesystem::path& matrixPath, const PendingMatrixFiles::BetweenSteps& betweenSteps)
{
    pid_t child = fork();
    if (child == 0) _exit(publishPair(matrixPath, "new", betweenSteps));
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}
#endif

// A run killed outright at any instant of its commit (here, after each
// step) leaves either the earlier pair or the new one, or what lets the
// next run put the earlier pair back; never a new matrix beside an earlier
// header, and never without the only copy of the earlier matrix.
TEST(PendingMatrixFilesTest, KillAtAnyStepLeavesOnePairWholeForTheNextRun)
{
    TERRAFOLD_SKIP_WITHOUT(terrafold::testing::kForkedChildren);
#ifndef _WIN32
    const struct {
        CommitStep killedAfter;
        bool newPairStands;
    } steps[] = {
        {CommitStep::committing, false},
        {CommitStep::earlierKept, false},
        {CommitStep::matrixRenamed, false},
        {CommitStep::headerRenamed, true},
    };
    for (bool earlierPair : {true, false}) {
        for (const auto& step : steps) {
            SCOPED_TRACE(std::to_string(static_cast<int>(step.killedAfter)) + (earlierPair ? " over" : " without") +
                         " an earlier pair");
            TempFolder folder;
            if (earlierPair) {
                terrafold::testing::writeTextFile(folder / "out.bin", "earlier matrix");
                terrafold::testing::writeTextFile(folder / "out.hdr", "earlier header");
            }
            int status = publishInChild(folder / "out.bin", [&](CommitStep done) {
                if (done == step.killedAfter) raise(SIGKILL);
            });
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

            // The next run, before it writes anything.
            removeAbandonedRuns(folder.path(), {});

            if (step.newPairStands) {
                EXPECT_EQ(contentOf(folder / "out.bin"), "new matrix");
                EXPECT_EQ(contentOf(folder / "out.hdr"), "new header");
            } else {
                EXPECT_EQ(contentOf(folder / "out.bin"), earlierPair ? "earlier matrix" : "(none)");
                EXPECT_EQ(contentOf(folder / "out.hdr"), earlierPair ? "earlier header" : "(none)");
            }
            std::set<std::string> expected;
            if (earlierPair || step.newPairStands) expected = {"out.bin", "out.hdr"};
            EXPECT_EQ(folderContents(folder.path()), expected);
        }
    }
#endif
}

// Two runs into one OUT: while one is between its two renames, the other
// waits for it, so the pair on disk is one run's, never one file of each.
TEST(PendingMatrixFilesTest, SecondRunWaitsForTheFirstsCommit)
{
    TERRAFOLD_SKIP_WITHOUT(terrafold::testing::kForkedChildren);
#ifndef _WIN32
    TempFolder folder;
    int paused[2];
    int resume[2];
    ASSERT_EQ(pipe(paused), 0);
    ASSERT_EQ(pipe(resume), 0);
    pid_t first = fork();
    if (first == 0) {
        _exit(publishPair(folder / "out.bin", "first", [&](CommitStep done) {
            if (done != CommitStep::matrixRenamed) return;
            char signal = 0;
            if (write(paused[1], "p", 1) != 1 || read(resume[0], &signal, 1) != 1) _exit(4);
        }));
    }
    char signal = 0;
    ASSERT_EQ(read(paused[0], &signal, 1), 1);

    pid_t second = fork();
    if (second == 0) _exit(publishPair(folder / "out.bin", "second", {}));
    // Time for the second run to reach its commit, had it not to wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(write(resume[1], "r", 1), 1);
    int firstStatus = 0;
    int secondStatus = 0;
    waitpid(first, &firstStatus, 0);
    waitpid(second, &secondStatus, 0);

    EXPECT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0);
    EXPECT_TRUE(WIFEXITED(secondStatus) && WEXITSTATUS(secondStatus) == 0);
    EXPECT_EQ(contentOf(folder / "out.bin"), "second matrix");
    EXPECT_EQ(contentOf(folder / "out.hdr"), "second header");
    EXPECT_EQ(folderContents(folder.path()), (std::set<std::string>{"out.bin", "out.hdr"}));
#endif
}

// Root writing over a user's pair leaves both files the user's.
TEST(PendingMatrixFilesTest, NewPairKeepsTheEarlierFilesOwner)
{
    TERRAFOLD_SKIP_WITHOUT(terrafold::testing::kFileOwners);
#ifndef _WIN32
    if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    constexpr uid_t kNobody = 65534;
    TempFolder folder;
    for (const char* name : {"out.bin", "out.hdr"}) {
        terrafold::testing::writeTextFile(folder / name, "earlier");
        ASSERT_EQ(chown((folder / name).c_str(), kNobody, kNobody), 0);
    }
    PendingMatrixFiles files{folder / "out.bin"};
    ASSERT_TRUE(files.create());
    files.matrix().write("\x01\x00\x02\x00", 4);
    ASSERT_TRUE(files.publish("the header\n"));
    for (const char* name : {"out.bin", "out.hdr"}) {
        struct stat status {};
        ASSERT_EQ(stat((folder / name).c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, kNobody) << name;
        EXPECT_EQ(status.st_gid, kNobody) << name;
    }
#endif
}

}  // namespace
}  // namespace terrafold::dem
