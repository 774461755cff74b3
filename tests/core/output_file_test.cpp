#include "core/io/output_file.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "core/io/abandoned_temporaries.h"
#include "core/io/file_lock.h"
#include "core/write_output_file.h"
#include "tests/support/system_needs.h"
#include "tests/support/temp_folder.h"
#ifdef _WIN32
#include "tests/support/access_rules_windows.h"
#endif

namespace terrafold {
namespace {

using testing::TempFolder;

TEST(OutputFileTest, CommitsWhatWasWritten)
{
    TempFolder folder;
    OutputFile out;
    ASSERT_TRUE(out.create(folder / "a.bin"));
    out.write("ab", 2);
    out.write("XYef", 4);
    EXPECT_TRUE(out.commit());
    EXPECT_EQ(testing::readFileBytes(folder / "a.bin"), (std::vector<std::uint8_t>{'a', 'b', 'X', 'Y', 'e', 'f'}));
}

TEST(OutputFileTest, FolderOfThatNameCannotBeCreated)
{
    TempFolder folder;
    std::filesystem::create_directory(folder / "a.bin");
    OutputFile out;
    EXPECT_FALSE(out.create(folder / "a.bin"));
    EXPECT_NE(out.errorNumber(), 0);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "a.bin"));
}

// A device is written as it goes and is not the writer's to remove.
TEST(OutputFileTest, FullDeviceIsAFailureAndStaysInPlace)
{
    TERRAFOLD_SKIP_WITHOUT(testing::kAlwaysFullDevice);
    TempFolder folder;
    std::filesystem::create_symlink("/dev/full", folder / "full.bin");
    OutputFile out;
    // The link leads to a device that opens normally and refuses each write with ENOSPC, so the
    // failure can only show after create.
    ASSERT_TRUE(out.create(folder / "full.bin"));
    std::vector<char> block(3 << 20, 'x');
    out.write(block.data(), block.size());
    EXPECT_FALSE(out.commit());
    EXPECT_EQ(out.errorNumber(), ENOSPC);
    EXPECT_EQ(std::filesystem::read_symlink(folder / "full.bin"), "/dev/full");
}

// The output is written front to back, never at positions, so that a pipe
// (terrafold-cli grid m.bin /dev/stdout | ...) takes it whole.
TEST(OutputFileTest, WritesIntoAPipe)
{
    TERRAFOLD_SKIP_WITHOUT(testing::kPipeInFolder);
    TempFolder folder;
    const auto pipe = folder / "pipe";
    ASSERT_TRUE(testing::makePipeInFolder(pipe));
    std::vector<char> block(3 << 20);
    // As 7 is odd, i * 7 runs through all 256 byte values before it repeats, so lost or swapped
    // bytes show up.
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 7);
    std::vector<char> received;
    // Opening a pipe for writing waits until someone opens it for reading, so this thread must
    // start before create. It reads until the writing end is closed.
    std::thread reader([&] {
        std::ifstream in(pipe, std::ios::binary);
        received.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    });

    OutputFile out;
    // The results are kept and checked after the join: an assertion that returned earlier would
    // destroy a joinable std::thread, which terminates the program.
    bool created = out.create(pipe);
    out.write(block.data(), block.size());
    bool committed = out.commit();
    // After a failed create the reader still waits in its open. Opening and closing the writing
    // end brings it to the end of the file, so that join returns.
    if (!created) std::ofstream unblocksTheReader(pipe);
    reader.join();

    EXPECT_TRUE(created);
    EXPECT_TRUE(committed);
    EXPECT_EQ(out.errorNumber(), 0);
    EXPECT_EQ(received, block);
}

// The new file is renamed over the earlier one, and takes its permission
// bits, not the ones the umask gives a new file.
TEST(OutputFileTest, ReplacementKeepsTheEarlierFilesPermissions)
{
    TERRAFOLD_SKIP_WITHOUT(testing::kPermissionBits);
    using std::filesystem::perms;
    for (perms mode :
         {perms::owner_read | perms::owner_write,
          perms::owner_read | perms::owner_write | perms::group_read | perms::group_write,
          perms::owner_all | perms::group_read | perms::group_exec | perms::others_read | perms::others_exec}) {
        SCOPED_TRACE(static_cast<int>(mode));
        TempFolder folder;
        testing::writeTextFile(folder / "a.bin", "earlier");
        std::filesystem::permissions(folder / "a.bin", mode);
        OutputFile out;
        ASSERT_TRUE(out.create(folder / "a.bin"));
        out.write("new", 3);
        ASSERT_TRUE(out.commit());
        EXPECT_EQ(std::filesystem::status(folder / "a.bin").permissions(), mode);
        auto bytes = testing::readFileBytes(folder / "a.bin");
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new");
    }
}

#ifndef _WIN32
constexpr uid_t kNobody = 65534;

// Root replacing a user's file leaves it the user's: the user can still
// read a 0600 output.
TEST(OutputFileTest, ReplacementKeepsTheEarlierFilesOwner)
{
    TERRAFOLD_SKIP_WITHOUT(testing::kFileOwners);
    if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    TempFolder folder;
    testing::writeTextFile(folder / "a.bin", "earlier");
    ASSERT_EQ(chown((folder / "a.bin").c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(chmod((folder / "a.bin").c_str(), 0600), 0);
    OutputFile out;
    ASSERT_TRUE(out.create(folder / "a.bin"));
    out.write("new", 3);
    ASSERT_TRUE(out.commit());
    struct stat status {};
    ASSERT_EQ(stat((folder / "a.bin").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, kNobody);
    EXPECT_EQ(status.st_gid, kNobody);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}

// A link is written through only where the kernel's rule for shared folders
// would follow it: in a sticky folder every user may write, a link planted
// by another user must not lead root's output onto a file of root's.
TEST(OutputFileTest, LinkIsFollowedOnlyWhereTheSharedFolderRuleAllows)
{
    TERRAFOLD_SKIP_WITHOUT(testing::kStickyFolders);
    if (geteuid() != 0) GTEST_SKIP() << "links of another user are made with lchown, as root";
    const struct {
        const char* what;
        bool sharedSticky;
        uid_t folderOwner;
        uid_t linkOwner;
        bool followed;
    } cases[] = {
        {"another user's link in a shared sticky folder", true, 0, kNobody, false},
        {"the running user's link in a shared sticky folder", true, kNobody, 0, true},
        {"the folder owner's link in a shared sticky folder", true, kNobody, kNobody, true},
        {"another user's link in a folder of one's own", false, 0, kNobody, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        auto shared = folder / "shared";
        std::filesystem::create_directory(shared);
        ASSERT_EQ(chmod(shared.c_str(), c.sharedSticky ? 01777 : 0755), 0);
        ASSERT_EQ(chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
        testing::writeTextFile(folder / "victim.bin", "root's own");
        std::filesystem::create_symlink(folder / "victim.bin", shared / "map.bmp");
        ASSERT_EQ(lchown((shared / "map.bmp").c_str(), c.linkOwner, c.linkOwner), 0);

        auto result = writeOutputFile(shared / "map.bmp", [](OutputFile& out) { out.write("new", 3); });

        auto victim = testing::readFileBytes(folder / "victim.bin");
        EXPECT_EQ(std::string(victim.begin(), victim.end()), c.followed ? "new" : "root's own");
        EXPECT_TRUE(std::filesystem::is_symlink(shared / "map.bmp"));
        EXPECT_EQ(static_cast<bool>(result), c.followed);
        if (!c.followed) {
            EXPECT_EQ(result.reason,
                      "is a link of another user in a folder every user may write, which is not followed");
        }
    }
}
#else
// Replaces the file at `path` through an OutputFile, as every writer does.
void replaceThroughOutputFile(const std::filesystem::path& path)
{
    OutputFile out;
    ASSERT_TRUE(out.create(path));
    out.write("new", 3);
    ASSERT_TRUE(out.commit());
    auto bytes = testing::readFileBytes(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new");
}

// The access rules a user gave an output outlive its replacement, where
// the new file would otherwise take the folder's: rules shielded from the
// folder's stay shielded, and a file that only took the folder's rules
// keeps taking them (they are not made its own).
TEST(OutputFileTest, ReplacementKeepsTheEarlierFilesAccessRules)
{
    TERRAFOLD_SKIP_WITHOUT(testing::accessRules());
    const struct {
        const char* what;
        std::wstring rules;  // none: the folder's only
        bool shielded;
    } cases[] = {
        {"rules of its own, shielded from the folder's", L"D:P(A;;FA;;;" + testing::runningUserSid() + L")(A;;FR;;;BU)",
         true},
        {"the folder's rules only", L"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        testing::writeTextFile(folder / "a.bin", "earlier");
        if (!c.rules.empty()) {
            ASSERT_TRUE(testing::giveAccessRules(folder / "a.bin", c.rules));
        }
        const testing::AccessRules earlier = testing::accessRulesOf(folder / "a.bin");
        ASSERT_FALSE(earlier.dacl.empty());
        ASSERT_EQ(earlier.shieldedFromFolder, c.shielded);
        replaceThroughOutputFile(folder / "a.bin");
        EXPECT_EQ(testing::accessRulesOf(folder / "a.bin"), earlier);
    }
}

// A rule for everyone beside the folder's: what even Wine keeps of a
// file's rules (as the mode bits of the file under it), so that the copy
// is seen there too.
TEST(OutputFileTest, ReplacementKeepsARuleForEveryone)
{
    TempFolder folder;
    testing::writeTextFile(folder / "a.bin", "earlier");
    ASSERT_TRUE(testing::giveAccessRules(folder / "a.bin", L"D:(A;;FA;;;WD)"));
    const testing::AccessRules earlier = testing::accessRulesOf(folder / "a.bin");
    ASSERT_NE(earlier.dacl.find(L";;;WD)"), std::wstring::npos);
    replaceThroughOutputFile(folder / "a.bin");
    EXPECT_EQ(testing::accessRulesOf(folder / "a.bin"), earlier);
}

// An administrator replacing a file of someone else's leaves it theirs.
TEST(OutputFileTest, ReplacementKeepsTheEarlierFilesOwner)
{
    TERRAFOLD_SKIP_WITHOUT(testing::fileOwnersOfOthers());
    const std::wstring users = L"S-1-5-32-545";
    TempFolder folder;
    testing::writeTextFile(folder / "a.bin", "earlier");
    ASSERT_TRUE(testing::giveOwner(folder / "a.bin", users));
    replaceThroughOutputFile(folder / "a.bin");
    EXPECT_EQ(testing::ownerOf(folder / "a.bin"), users);
}
#endif

// While it is written, the temporary is locked: a clean-up by another run
// (or another process of the same number in another PID namespace) leaves
// it alone; once abandoned, nothing of it stays.
TEST(OutputFileTest, TemporaryIsLockedWhileWritten)
{
    TempFolder folder;
    OutputFile out;
    ASSERT_TRUE(out.create(folder / "a.bin"));
    out.write("abc", 3);
    std::vector<std::filesystem::path> temporaries;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) temporaries.push_back(entry.path());
    ASSERT_EQ(temporaries.size(), 1u);
    EXPECT_EQ(temporaries[0].filename().string().rfind("a.bin.terrafold-partial-", 0), 0u);
    FileLock otherRun;
    EXPECT_EQ(otherRun.tryLock(temporaries[0]), LockAttempt::heldElsewhere);
    removeAbandonedTemporaries(folder.path(), {});
    EXPECT_TRUE(std::filesystem::exists(temporaries[0]));
    ASSERT_TRUE(out.commit());
    EXPECT_FALSE(std::filesystem::exists(temporaries[0]));
    auto bytes = testing::readFileBytes(folder / "a.bin");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abc");
}

TEST(OutputFileTest, AbandonedFileIsRemoved)
{
    TempFolder folder;
    {
        // Leaving the inner scope destroys this object without a commit, and its destructor does
        // the removal.
        OutputFile out;
        ASSERT_TRUE(out.create(folder / "half.bin"));
        out.write("abc", 3);
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "half.bin"));
}

}  // namespace
}  // namespace terrafold
