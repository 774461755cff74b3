#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli/cli_test_support.h"
#include "tests/support/bitmap_fixture.h"
#include "tests/support/matrix_fixture.h"
#include "tests/support/system_needs.h"
#include "tests/support/temp_folder.h"

namespace terrafold {
namespace {

using testing::BitmapShape;
using testing::countingSamples;
using testing::HeaderValues;
using testing::readFileBytes;
using testing::readSamples;
using testing::failedWith;
using testing::runCli;
using testing::TempFolder;
using testing::writeFileBytes;

std::int16_t pixelSample(const std::vector<std::uint8_t>& bitmap, std::size_t at)
{
    return static_cast<std::int16_t>(bitmap[at] | (bitmap[at + 2] << 8));
}

TEST(CliEditableTest, ExportWritesEditableBmpIntoTheCurrentFolder)
{
    TempFolder folder;
    testing::writeMatrix(folder.path(), "m", 3, 5, countingSamples(15));

    auto run = runCli({"export", "m.bin"}, folder.path());

    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    auto bitmap = readFileBytes(folder / "editable.bmp");
    ASSERT_EQ(bitmap.size(), 54u + 2 * 12);  // 4 x 2 pixels
    EXPECT_EQ(pixelSample(bitmap, 54 + 3 * 3), 1003);
    EXPECT_EQ(pixelSample(bitmap, 54 + 12), 1005);  // row 1 starts at the header's 5 columns
}

TEST(CliEditableTest, ExportTakesTypedSizesAndAnOutputFolder)
{
    TempFolder folder;
    std::filesystem::create_directories(folder / "in");
    std::filesystem::create_directories(folder / "out");
    testing::writeMatrix(folder / "in", "m", 3, 5, countingSamples(15));

    auto run = runCli({"export", "in/m.bin", "-o", "out", "--columns", " 3", "--rows", "002"}, folder.path());

    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto bitmap = readFileBytes(folder / "out" / "editable.bmp");
    ASSERT_EQ(bitmap.size(), 54u + 2 * 8);  // 2 x 2 pixels
    EXPECT_EQ(pixelSample(bitmap, 54 + 8), 1003);  // row 1 starts at the typed 3 columns
    EXPECT_FALSE(std::filesystem::exists(folder / "editable.bmp"));
}

TEST(CliEditableTest, ImportRewritesTheMatrixInPlace)
{
    TempFolder folder;
    testing::writeMatrix(folder.path(), "m", 3, 5, countingSamples(15));
    BitmapShape shape;
    shape.infoHeaderSize = 124;
    shape.pixelOffset = 138;
    shape.width = 2;
    shape.height = 2;
    shape.pixels = testing::pixelsForSamples({-1, 2, 3, 4});
    writeFileBytes(folder / "in.bmp", testing::bitmapBytes(shape));

    auto run = runCli({"import", "in.bmp", "m.bin"}, folder.path());

    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    auto expected = countingSamples(15);
    expected[0] = -1;
    expected[1] = 2;
    expected[5] = 3;
    expected[6] = 4;
    EXPECT_EQ(readSamples(folder / "m.bin"), expected);
}

// Every refusal names the file and the reason, exits 1 and leaves the
// matrix as it was.
TEST(CliEditableTest, ImportRefusalsSayWhy)
{
    TempFolder folder;
    testing::writeMatrix(folder.path(), "m", 1201, 1201, std::vector<std::int16_t>(std::size_t{1201} * 1201, 7));
    testing::writeHeader(folder / "short.hdr", {});
    testing::writeSamples(folder / "short.bin", std::vector<std::int16_t>(1201, 7));
    auto bitmapOf = [&](const char* name, std::int32_t width, std::int32_t height, std::uint16_t bitCount) {
        BitmapShape shape;
        shape.width = width;
        shape.height = height;
        shape.bitCount = bitCount;
        shape.pixels.assign(static_cast<std::size_t>(width) * (height < 0 ? -height : height) * 3, 0);
        writeFileBytes(folder / name, testing::bitmapBytes(shape));
    };
    bitmapOf("wide.bmp", 1202, 2, 24);
    bitmapOf("tall.bmp", 2, 1202, 24);
    bitmapOf("topdown.bmp", 4, -2, 24);
    bitmapOf("rgba.bmp", 2, 2, 32);
    bitmapOf("two.bmp", 2, 2, 24);
    const struct { std::vector<std::string> arguments; const char* message; } cases[] = {
        {{"import", "wide.bmp", "m.bin"}, "terrafold-cli: wide.bmp: bitmap is 1202 pixels wide, the matrix has 1201 columns\n"},
        {{"import", "tall.bmp", "m.bin"}, "terrafold-cli: tall.bmp: bitmap is 1202 pixels high, the matrix has 1201 rows\n"},
        {{"import", "two.bmp", "m.bin", "--rows", "1"}, "terrafold-cli: two.bmp: bitmap is 2 pixels high, the matrix has 1 rows\n"},
        {{"import", "topdown.bmp", "m.bin"},
         "terrafold-cli: topdown.bmp: bitmap is stored top line first (height -2); only bitmaps stored bottom line first convert\n"},
        {{"import", "rgba.bmp", "m.bin"},
         "terrafold-cli: rgba.bmp: bitmap has 32 bits per pixel and compression 0; only 24-bit uncompressed pixels convert\n"},
        {{"import", "two.bmp", "short.bin"}, "terrafold-cli: short.bin: matrix file is 2402 bytes, the bitmap's pixels need 2406\n"},
        {{"import", "absent.bmp", "m.bin"}, "terrafold-cli: absent.bmp: No such file or directory\n"},
    };
    auto before = readFileBytes(folder / "m.bin");
    auto shortBefore = readFileBytes(folder / "short.bin");
    for (const auto& c : cases) {
        EXPECT_TRUE(failedWith(runCli(c.arguments, folder.path()), 1, c.message)) << c.arguments[1];
    }
    EXPECT_EQ(readFileBytes(folder / "m.bin"), before);
    EXPECT_EQ(readFileBytes(folder / "short.bin"), shortBefore);
}

// The samples are written when the matrix is flushed and closed: a write
// refused there still fails the command. A file-size limit of a block (512
// or 1024 bytes), with its signal ignored, refuses the rest of a 2,400-byte
// matrix.
TEST(CliEditableTest, ImportWhoseWriteFailsNamesTheMatrix)
{
    TERRAFOLD_SKIP_WITHOUT(testing::kFileSizeLimit);
    TempFolder folder;
    testing::writeMatrix(folder.path(), "m", 30, 40, std::vector<std::int16_t>(1200, 7));
    BitmapShape shape;
    shape.width = 40;
    shape.height = 30;
    shape.pixels = testing::pixelsForSamples(std::vector<std::int16_t>(1200, 9));
    writeFileBytes(folder / "in.bmp", testing::bitmapBytes(shape));

    auto run = testing::runProgram("/bin/sh", {"-c", "ulimit -f 1; trap '' XFSZ; exec \"$0\" import in.bmp m.bin",
                                               TERRAFOLD_CLI_PATH}, folder.path());

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "terrafold-cli: m.bin: File too large\n");
}

// Where the load would stop before its samples, both commands stop too and
// write nothing: no header, a failed type check, more samples than it holds.
TEST(CliEditableTest, HeaderProblemsStopBothCommandsBeforeAnyFile)
{
    TempFolder folder;
    HeaderValues badType;
    badType.type = "float32";
    testing::writeMatrix(folder.path(), "badtype", 2, 2, {1, 2, 3, 4}, badType);
    HeaderValues huge;
    huge.rows = huge.columns = "40000";
    testing::writeHeader(folder / "huge.hdr", huge);
    testing::writeSamples(folder / "huge.bin", {1, 2, 3, 4});
    testing::writeSamples(folder / "noheader.bin", {1, 2, 3, 4});
    BitmapShape shape;
    shape.width = shape.height = 2;
    shape.pixels.assign(12, 9);
    writeFileBytes(folder / "in.bmp", testing::bitmapBytes(shape));
    const struct { const char* matrix; const char* message; } cases[] = {
        {"noheader.bin", "terrafold-cli: noheader.hdr: header file no such file\n"},
        {"badtype.bin", "terrafold-cli: badtype.hdr: sample type is \"float32\", expected \"int16\"\n"},
        {"huge.bin", "terrafold-cli: huge.hdr: 40000 x 40000 samples are more than can be loaded\n"},
    };
    for (auto c : cases) {
        auto before = readFileBytes(folder / c.matrix);
        auto exported = runCli({"export", c.matrix}, folder.path());
        auto imported = runCli({"import", "in.bmp", c.matrix}, folder.path());
        EXPECT_TRUE(failedWith(exported, 1, c.message, {folder / "editable.bmp"})) << c.matrix;
        EXPECT_TRUE(failedWith(imported, 1, c.message)) << c.matrix;
        EXPECT_EQ(readFileBytes(folder / c.matrix), before) << c.matrix;
    }
}

TEST(CliEditableTest, ExportFailuresSayWhy)
{
    TempFolder folder;
    testing::writeMatrix(folder.path(), "m", 2, 4, countingSamples(8));
    testing::writeHeader(folder / "nosamples.hdr", {});
    const struct { std::vector<std::string> arguments; const char* message; } cases[] = {
        {{"export", "m.bin", "--columns", "-4"}, "terrafold-cli: m.bin: the matrix has -4 columns\n"},
        {{"export", "m.bin", "--columns", "65534", "--rows", "65534"},
         "terrafold-cli: editable.bmp: a 65534 x 65534 picture is more than a bitmap file can hold (4 GiB)\n"},
        {{"export", "nosamples.bin"}, "terrafold-cli: nosamples.bin: No such file or directory\n"},
        {{"export", "m.bin", "-o", "absent"}, "terrafold-cli: absent/editable.bmp: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(failedWith(runCli(c.arguments, folder.path()), 1, c.message, {folder / "editable.bmp"}));
    }

    TERRAFOLD_SKIP_WITHOUT(testing::kAlwaysFullDevice);
    std::filesystem::create_directory(folder / "full");
    std::filesystem::create_symlink("/dev/full", folder / "full" / "editable.bmp");
    EXPECT_TRUE(failedWith(runCli({"export", "m.bin", "-o", "full"}, folder.path()), 1,
                           "terrafold-cli: full/editable.bmp: No space left on device\n", {folder / "editable.bmp"}));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder / "full" / "editable.bmp")));
}

// A size the dialog's "Columns" or "Rows" would refuse is a usage error
// that names the option.
TEST(CliEditableTest, SizeTheDialogWouldRefuseIsAUsageError)
{
    TempFolder folder;
    testing::writeMatrix(folder.path(), "m", 2, 4, countingSamples(8));
    auto before = readFileBytes(folder / "m.bin");
    const struct { std::vector<std::string> arguments; const char* option; } cases[] = {
        {{"export", "m.bin", "--columns", "abc"}, "--columns"},
        {{"export", "m.bin", "--rows", "1e3"}, "--rows"},
        {{"import", "editable.bmp", "m.bin", "--columns", "-0"}, "--columns"},
        {{"import", "editable.bmp", "m.bin", "--rows", "4x"}, "--rows"},
    };
    for (const auto& c : cases) {
        auto run = runCli(c.arguments, folder.path());
        EXPECT_EQ(run.exitCode, 2) << c.option;
        EXPECT_NE(run.err.find(c.option), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(folder / "editable.bmp"));
    }
    EXPECT_EQ(readFileBytes(folder / "m.bin"), before);
}

}  // namespace
}  // namespace terrafold
