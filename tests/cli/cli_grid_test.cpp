/*
 * Runs the grid command on tiny matrices in a temporary folder, then checks the exit code and what
 * is left on disk. cellOf decodes single cells of the 1024 by 1024 output for the value checks.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "tests/cli/cli_test_support.h"
#include "tests/support/matrix_fixture.h"
#include "tests/support/system_needs.h"
#include "tests/support/temp_folder.h"

namespace terrafold {
namespace {

using testing::failedWith;
using testing::runCli;
using testing::TempFolder;

// Rows are stored one after another, 4 bytes a cell: row 1023, column 1023 starts at byte 4194300,
// the last four of 4194304. Nothing is bounds-checked, so the caller must check the size first.
float cellOf(const std::vector<std::uint8_t>& bytes, int row, int column)
{
    std::size_t at = (static_cast<std::size_t>(row) * 1024 + column) * 4;
    // The top byte is widened first because as a plain int its shift by 24 could reach the sign
    // bit.
    std::uint32_t bits =
        bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (std::uint32_t{bytes[at + 3]} << 24);
    return std::bit_cast<float>(bits);
}

TEST(CliGridTest, WritesTheGridAsLittleEndianFloats)
{
    TempFolder folder;
    testing::HeaderValues header;
    header.north = header.south = "0";
    // Not symmetric about its diagonal, so a transposed grid shows.
    testing::writeMatrix(folder.path(), "ramp", 2, 2, {0, 40, 0, 100}, header);

    auto run = runCli({"grid", "ramp.bin", "grid.f32"}, folder.path());

    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto bytes = testing::readFileBytes(folder / "grid.f32");
    ASSERT_EQ(bytes.size(), 4u * 1024 * 1024);
    // This is 100 * 256 / 1023; blending all four samples bilinearly would give about 17.52.
    EXPECT_EQ(cellOf(bytes, 512, 256), 25.024437f);
    EXPECT_EQ(cellOf(bytes, 1023, 1023), 100.0f);
    // A transposed grid would swap this 0 with the 40 below.
    EXPECT_EQ(cellOf(bytes, 1023, 0), 0.0f);
    EXPECT_EQ(cellOf(bytes, 0, 1023), 40.0f);
}

TEST(CliGridTest, FailedLoadWritesNothing)
{
    TempFolder folder;
    testing::HeaderValues negative;
    // The product of these two sizes is +4294967296, or 0 in 32 bits, so its sign alone does not
    // reveal them.
    negative.rows = "-2147483648";
    negative.columns = "-2";
    testing::writeHeader(folder / "negative.hdr", negative);
    testing::writeSamples(folder / "negative.bin", {1, 2, 3, 4});
    for (const char* matrix : {"absent.bin", "negative.bin"}) {
        auto run = runCli({"grid", matrix, "grid.f32"}, folder.path());
        EXPECT_EQ(run.exitCode, 1) << matrix;
        EXPECT_FALSE(std::filesystem::exists(folder / "grid.f32")) << matrix;
    }
}

TEST(CliGridTest, OutputErrorsExitOneAndLeaveNoPartialFile)
{
    TempFolder folder;
    testing::writeMatrix(folder.path(), "m", 2, 2, {1, 2, 3, 4});
    std::filesystem::create_directory(folder / "taken");

    auto intoFolder = runCli({"grid", "m.bin", "taken"}, folder.path());
    EXPECT_EQ(intoFolder.exitCode, 1);
    EXPECT_NE(intoFolder.err.find("terrafold-cli: taken: "), std::string::npos) << intoFolder.err;
    EXPECT_TRUE(std::filesystem::is_directory(folder / "taken"));

    TERRAFOLD_SKIP_WITHOUT(testing::kAlwaysFullDevice);
    // Opening this device succeeds and writing to it fails, which reaches the error path after the
    // open.
    std::filesystem::create_symlink("/dev/full", folder / "full.f32");
    EXPECT_TRUE(failedWith(runCli({"grid", "m.bin", "full.f32"}, folder.path()), 1,
                           "terrafold-cli: full.f32: No space left on device\n"));
    // Cleaning up after the failed write must not remove or replace the user's link.
    EXPECT_EQ(std::filesystem::read_symlink(folder / "full.f32"), "/dev/full");
}

}  // namespace
}  // namespace terrafold
