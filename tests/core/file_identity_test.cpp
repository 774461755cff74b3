// Which file a path names: the same file by any spelling or link, never two
// files because their numbers agree on different devices.
#include "core/io/file_identity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "tests/support/temp_folder.h"

namespace terrafold {
namespace {

using testing::TempFolder;

// Checks hand-made pairs of device and inode first, then identities taken from real files in a
// temporary folder, and last paths that lead to no file. fileIdentityOf returns an optional that
// is empty when nothing is there, while isSameFile compares two identities already unwrapped, so a
// path's identity must be checked before it is compared.
TEST(FileIdentityTest, SameFileNeedsTheSameDeviceAndTheSameFile)
{
    const struct {
        const char* what;
        FileIdentity one;
        FileIdentity other;
        bool same;
    } cases[] = {
        {"same device, same inode", {7, 42}, {7, 42}, true},
        {"same inode on another device", {7, 42}, {8, 42}, false},
        {"another inode on the same device", {7, 42}, {7, 43}, false},
        {"device and inode swapped", {7, 42}, {42, 7}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(isSameFile(c.one, c.other), c.same);
        // Asked the other way round too, since the answer must not depend on the order.
        EXPECT_EQ(isSameFile(c.other, c.one), c.same);
    }
}

TEST(FileIdentityTest, PathsAreTheSameFileThroughSpellingsAndLinks)
{
    TempFolder folder;
    testing::writeTextFile(folder / "m.bin", "samples");
    // The same bytes as m.bin, so that a comparison by content would fail here.
    testing::writeTextFile(folder / "other.bin", "samples");
    // Has to exist, because POSIX systems walk through sub to resolve sub/../m.bin.
    std::filesystem::create_directory(folder / "sub");
    std::filesystem::create_hard_link(folder / "m.bin", folder / "hard.bin");
    testing::linkInFolder(folder.path(), "m.bin", "link.bin");
    const auto identity = fileIdentityOf(folder / "m.bin");
    ASSERT_TRUE(identity.has_value());

    const struct {
        const char* what;
        std::filesystem::path path;
        bool same;
    } cases[] = {
        {"another spelling", folder.path() / "sub" / ".." / "m.bin", true},
        {"a hard link", folder / "hard.bin", true},
        {"a link", folder / "link.bin", true},
        {"another file of the same bytes", folder / "other.bin", false},
        {"the folder", folder.path(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto other = fileIdentityOf(c.path);
        // Dereferencing an empty optional is undefined, so the test ends here instead.
        ASSERT_TRUE(other.has_value());
        EXPECT_EQ(isSameFile(*identity, *other), c.same);
    }
}

TEST(FileIdentityTest, NothingThereHasNoIdentity)
{
    TempFolder folder;
    EXPECT_FALSE(fileIdentityOf(folder / "missing.bin").has_value());
    EXPECT_FALSE(fileIdentityOf(folder / "no-folder" / "m.bin").has_value());
#ifndef _WIN32
    // The link itself exists but its target does not, so an identity taken from the link without
    // following it would show.
    std::filesystem::create_symlink("missing.bin", folder / "dangling.bin");
    EXPECT_FALSE(fileIdentityOf(folder / "dangling.bin").has_value());
#endif
}

}  // namespace
}  // namespace terrafold
