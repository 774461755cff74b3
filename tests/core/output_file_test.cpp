/*
 * Checks the life of an OutputFile: create opens the output, write appends blocks in order, and
 * commit finishes it and tells whether everything arrived. The writes are not checked one by one,
 * since a failure is remembered and comes out at commit with its errno. An output destroyed
 * without a commit leaves no file behind.
 */
#include "core/io/output_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "tests/support/system_needs.h"
#include "tests/support/temp_folder.h"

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
    // The modes are 0600, 0660 and 0755. Under the common umask 022 a new file gets 0644, which
    // matches none of them.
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
