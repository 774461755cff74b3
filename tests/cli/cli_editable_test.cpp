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
using testing::readFileBytes;
using testing::failedWith;
using testing::runCli;
using testing::TempFolder;
using testing::writeFileBytes;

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
