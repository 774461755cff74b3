#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "core/io/output_file.h"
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

TEST(OutputFileTest, FullDiskIsAFailureAndLeavesNoFile)
{
    TempFolder folder;
    std::filesystem::create_symlink("/dev/full", folder / "full.bin");
    OutputFile out;
    ASSERT_TRUE(out.create(folder / "full.bin"));
    std::vector<char> block(3 << 20, 'x');
    out.write(block.data(), block.size());
    EXPECT_FALSE(out.commit());
    EXPECT_EQ(out.errorNumber(), ENOSPC);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder / "full.bin")));
}

TEST(OutputFileTest, AbandonedFileIsRemoved)
{
    TempFolder folder;
    {
        OutputFile out;
        ASSERT_TRUE(out.create(folder / "half.bin"));
        out.write("abc", 3);
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "half.bin"));
}

}  // namespace
}  // namespace terrafold
