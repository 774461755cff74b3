/*
 * Drives PendingMatrixFiles through its order of calls: create(), bytes written to matrix(), then
 * publish() with the header's text, which gives the matrix and its .hdr neighbour their final
 * names. Most tests make one of these steps fail, then check which path and errno are reported and
 * that the folder holds what it held before, byte for byte. The last one checks a pair that is
 * published.
 */
#include "dem/matrix_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/system_needs.h"
#include "tests/support/temp_folder.h"
#include "tests/support/without_write_rights.h"

namespace terrafold::dem {
namespace {

using terrafold::testing::TempFolder;

// Names only, without descending, so a folder standing at a final name is listed like a file. A
// set makes the unspecified order of directory iteration irrelevant.
std::set<std::string> folderContents(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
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
            // The inner scope ends this object before the folder is listed, so the listing also
            // shows what is left after its destructor.
            PendingMatrixFiles files{folder / "out.bin"};
            ASSERT_TRUE(files.create());
            // The length is passed because the bytes contain zeros; read as a C string they would
            // end after the first.
            files.matrix().write("\x01\x00\x02\x00", 4);
            // Renaming a regular file onto a directory fails with EISDIR, the error expected
            // below.
            std::filesystem::create_directory(folder / c.takenName);

            EXPECT_FALSE(files.publish("the header\n"));
            EXPECT_EQ(files.failedPath(), folder / c.takenName);
            EXPECT_EQ(files.errorNumber(), EISDIR);
        }
        // Only the blocking folder and the earlier files may remain. In the second case this means
        // no out.bin, although only the header's rename was blocked.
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
    // Stands in for std::rename with the same contract: -1 and errno on failure. It judges by the
    // target name alone, so every other rename really happens, while an earlier header moved aside
    // could not come back through it.
    auto refuseTheHeader = [](const char* from, const char* to) {
        if (std::filesystem::path{to}.filename() != "out.hdr") return std::rename(from, to);
        errno = EPERM;
        return -1;
    };
    for (const auto& earlierFiles : earlierPairs) {
        // The number of earlier files, 2, 1 or 0, tells the cases apart in a failure message.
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
        // With no earlier files the folder must end up empty; with only a header, the new out.bin
        // must be gone again.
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

}  // namespace
}  // namespace terrafold::dem
