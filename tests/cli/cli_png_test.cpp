// export --format png16 and the import of a PNG, from the command line.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>

#include "tests/cli/cli_test_support.h"
#include "tests/support/matrix_fixture.h"
#include "tests/support/png_fixture.h"
#include "tests/support/temp_folder.h"

namespace terrafold {
namespace {

using testing::decodePng;
using testing::countingSamples;
using testing::greyForSamples;
using testing::PngSpec;
using testing::readFileBytes;
using testing::readSamples;
using testing::runCli;
using testing::TempFolder;
using testing::writeFileBytes;

// Every column and row, odd counts too, from the header's sizes or the typed
// ones, into the current folder or -o's.
TEST(CliPngTest, ExportWritesHeightmapPng)
{
    // The header gives 5 columns and 3 rows. The second case types other sizes over it, so the
    // same file is read in rows of 3: row 0 is 1000 to 1002 and row 1 starts at 1003, where the
    // header's stride would start it at 1005. A leading blank and leading zeros in a typed size
    // are accepted.
    TempFolder folder;
    std::filesystem::create_directories(folder / "out");
    testing::writeMatrix(folder.path(), "m", 3, 5, countingSamples(15));
    const struct { std::vector<std::string> arguments; std::filesystem::path png; std::uint32_t width, height;
                   std::vector<std::int16_t> samples; } cases[] = {
        {{"export", "m.bin", "--format", "png16"}, "heightmap.png", 5, 3, countingSamples(15)},
        {{"export", "m.bin", "--format", "png16", "-o", "out", "--columns", " 3", "--rows", "002"},
         "out/heightmap.png", 3, 2, {1000, 1001, 1002, 1003, 1004, 1005}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.png.string());
        auto run = runCli(c.arguments, folder.path());

        // A failed run may leave no PNG to decode, so this stops the test before the file is read.
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        testing::DecodedPng png = decodePng(readFileBytes(folder / c.png));
        EXPECT_EQ(png.image.width, c.width);
        EXPECT_EQ(png.image.height, c.height);
        EXPECT_EQ(png.image.values, greyForSamples(c.samples));
    }
    // Neither export may also write the picture that the default format makes.
    EXPECT_FALSE(std::filesystem::exists(folder / "editable.bmp"));
}

// bmp24 names the default, byte for byte; any other format is a usage error.
TEST(CliPngTest, FormatOption)
{
    TempFolder folder;
    testing::writeMatrix(folder.path(), "m", 3, 5, countingSamples(15));
    ASSERT_EQ(runCli({"export", "m.bin"}, folder.path()).exitCode, 0);
    // Both exports write to the same name, so the first result has to be read before the second
    // run replaces it.
    auto byDefault = readFileBytes(folder / "editable.bmp");
    ASSERT_EQ(runCli({"export", "m.bin", "--format", "bmp24"}, folder.path()).exitCode, 0);
    EXPECT_EQ(readFileBytes(folder / "editable.bmp"), byDefault);

    // A usage error exits 2, apart from the 1 that a refused image or a failed write gives, and it
    // must leave no output behind.
    auto run = runCli({"export", "m.bin", "--format", "png8"}, folder.path());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--format"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "heightmap.png"));
}

// The import knows a PNG by its signature, whatever its name.
TEST(CliPngTest, ImportTellsAPngByItsSignature)
{
    TempFolder folder;
    testing::writeMatrix(folder.path(), "m", 3, 5, countingSamples(15));
    // The picture is smaller than the matrix, 2 x 2 against 5 columns by 3 rows, and carries an
    // alpha channel besides its grey.
    PngSpec spec{2, 2, 16, PNG_COLOR_TYPE_GRAY_ALPHA, false, {}};
    // Each pixel takes two values, grey then alpha. Alpha 0 makes every pixel fully transparent,
    // and its height must still come through.
    for (std::uint16_t grey : greyForSamples({-1, 2, 3, -32768})) spec.values.insert(spec.values.end(), {grey, 0});
    writeFileBytes(folder / "retouched.bmp", testing::pngBytes(spec));

    auto run = runCli({"import", "retouched.bmp", "m.bin"}, folder.path());

    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Pixel (column, row) lands on sample 5 x row + column, so the four pixels change samples 0,
    // 1, 5 and 6. The eleven samples outside the picture keep their values.
    auto expected = countingSamples(15);
    expected[0] = -1;
    expected[1] = 2;
    expected[5] = 3;
    expected[6] = -32768;
    EXPECT_EQ(readSamples(folder / "m.bin"), expected);
}

// Every refusal names the file and the reason on one line, exits 1 and
// leaves the matrix as it was.
TEST(CliPngTest, ImportRefusalsSayWhy)
{
    TempFolder folder;
    testing::writeMatrix(folder.path(), "m", 3, 5, countingSamples(15));
    auto greyImage = [](std::uint32_t width, std::uint32_t height, int bitDepth) {
        return PngSpec{width, height, bitDepth, PNG_COLOR_TYPE_GRAY, false, std::vector<std::uint16_t>(width * height, 9)};
    };
    // Four pixels of three channels make 12 values, all 500. Index 3 x 3 + 2 = 11 is the last of
    // them, so a difference of a single step in one channel already counts as colour, and the
    // message must give that pixel's place.
    PngSpec colour{2, 2, 16, PNG_COLOR_TYPE_RGB, false, std::vector<std::uint16_t>(12, 500)};
    colour.values[3 * 3 + 2] = 499;  // blue of the last pixel
    writeFileBytes(folder / "eight.png", testing::pngBytes(greyImage(2, 2, 8)));
    writeFileBytes(folder / "colour.png", testing::pngBytes(colour));
    // Used twice: 6 pixels are too wide for the 5 columns of the header, while with 7 typed
    // columns the width fits and the 2 pixel rows exceed the single typed row.
    writeFileBytes(folder / "wide.png", testing::pngBytes(greyImage(6, 2, 16)));
    // The closing IEND chunk of a PNG is 12 bytes long, so dropping 20 also damages the chunk
    // before it.
    auto cut = testing::pngBytes(greyImage(2, 2, 16));
    cut.resize(cut.size() - 20);
    writeFileBytes(folder / "cut.png", cut);
    const struct { std::vector<std::string> arguments; const char* message; } cases[] = {
        {{"import", "eight.png", "m.bin"},
         "terrafold-cli: eight.png: image has 8 bits per channel, which cannot carry heights: save it as 16-bit greyscale "
         "(GIMP: Image > Precision > 16 bit integer; Krita: 16-bit integer/channel)\n"},
        {{"import", "colour.png", "m.bin"},
         "terrafold-cli: colour.png: pixel at column 1, row 1 is coloured (red 500, green 500, blue 499); only grey "
         "images convert\n"},
        {{"import", "wide.png", "m.bin"}, "terrafold-cli: wide.png: image is 6 pixels wide, the matrix has 5 columns\n"},
        {{"import", "wide.png", "m.bin", "--columns", "7", "--rows", "1"},
         "terrafold-cli: wide.png: image is 2 pixels high, the matrix has 1 rows\n"},
        {{"import", "cut.png", "m.bin"},
         "terrafold-cli: cut.png: image is damaged or cut short (libpng: the file is cut short)\n"},
    };
    // Taken once and compared after the last case, so a write by any of the refused imports shows
    // up.
    auto before = readFileBytes(folder / "m.bin");
    for (const auto& c : cases) {
        auto run = runCli(c.arguments, folder.path());
        EXPECT_EQ(run.exitCode, 1) << c.arguments[1];
        EXPECT_EQ(run.err, c.message);
    }
    EXPECT_EQ(readFileBytes(folder / "m.bin"), before);
}

// The samples are written when the matrix is closed: a write refused there
// still fails the command and names the matrix. A file-size limit of a block
// (512 or 1024 bytes), with its signal ignored, refuses the rest of a
// 2,400-byte matrix; the matrix is rewritten in place, never cut.
TEST(CliPngTest, ImportWhoseWriteFailsNamesTheMatrix)
{
    TempFolder folder;
    testing::writeMatrix(folder.path(), "m", 30, 40, std::vector<std::int16_t>(1200, 7));
    PngSpec image{40, 30, 16, PNG_COLOR_TYPE_GRAY, false, greyForSamples(std::vector<std::int16_t>(1200, 9))};
    writeFileBytes(folder / "in.png", testing::pngBytes(image));

    // The shell takes the argument after its script as $0, here the program's path. Both the limit
    // and the ignored signal survive exec; without the trap, SIGXFSZ would end the program before
    // it could report the failed write. Since exec replaces the shell, the exit status is the
    // program's own.
    auto run = testing::runProgram("/bin/sh", {"-c", "ulimit -f 1; trap '' XFSZ; exec \"$0\" import in.png m.bin",
                                               TERRAFOLD_CLI_PATH}, folder.path());

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "terrafold-cli: m.bin: File too large\n");
    EXPECT_EQ(std::filesystem::file_size(folder / "m.bin"), 2400u);
}

// Covers an export with nothing to draw, one whose output cannot be opened and one whose output
// opens but cannot be written. Each exits 1 with its reason on stderr.
TEST(CliPngTest, ExportFailuresSayWhy)
{
    TempFolder folder;
    testing::writeMatrix(folder.path(), "m", 2, 4, countingSamples(8));
    std::filesystem::create_directory(folder / "full");
    // Writes to /dev/full fail with "No space left on device", so the link brings about a full
    // disk without filling one.
    std::filesystem::create_symlink("/dev/full", folder / "full" / "heightmap.png");
    const struct { std::vector<std::string> arguments; const char* message; } cases[] = {
        {{"export", "m.bin", "--format", "png16", "--rows", "0"},
         "terrafold-cli: m.bin: a PNG needs at least one column and one row; the matrix has 4 columns and 0 rows\n"},
        {{"export", "m.bin", "--format", "png16", "-o", "absent"},
         "terrafold-cli: absent/heightmap.png: No such file or directory\n"},
        {{"export", "m.bin", "--format", "png16", "-o", "full"},
         "terrafold-cli: full/heightmap.png: No space left on device\n"},
    };
    for (const auto& c : cases) {
        auto run = runCli(c.arguments, folder.path());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, c.message);
        EXPECT_FALSE(std::filesystem::exists(folder / "heightmap.png"));
    }
    // A failed export takes its output away again, here the link. symlink_status looks at the link
    // itself rather than its target, so even a dangling link would be noticed.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder / "full" / "heightmap.png")));
}

}  // namespace
}  // namespace terrafold
