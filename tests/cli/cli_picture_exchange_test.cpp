// export and import from the command line, in both picture formats: the
// editable bitmap (bmp24, the default) and the 16-bit greyscale PNG
// heightmap (png16). Each table holds a row per format; what only one
// format does is tested in cli_editable_test.cpp.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/cli/cli_test_support.h"
#include "tests/support/bitmap_fixture.h"
#include "tests/support/matrix_fixture.h"
#include "tests/support/picture_samples.h"
#include "tests/support/png_fixture.h"
#include "tests/support/system_needs.h"
#include "tests/support/temp_folder.h"

namespace terrafold {
namespace {

using testing::BitmapShape;
using testing::countingSamples;
using testing::failedWith;
using testing::greyForSamples;
using testing::HeaderValues;
using testing::PictureSamples;
using testing::PngPicture;
using testing::readFileBytes;
using testing::readSamples;
using testing::runCli;
using testing::TempFolder;
using testing::writeFileBytes;

// Every file under `folder`, named from it.
std::set<std::filesystem::path> filesUnder(const std::filesystem::path& folder)
{
    std::set<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        // Folders are left out, so the empty "in" and "out" do not count. Paths relative to the
        // folder compare directly with the picture names in the tables.
        if (!entry.is_directory()) files.insert(std::filesystem::relative(entry.path(), folder));
    }
    return files;
}

// The picture of the matrix's first rows and columns, from the header's
// sizes or the typed ones (rows start at the typed column count), into the
// current folder or -o's; and no other file. A bitmap drops an odd last
// column or row, a PNG keeps every one.
TEST(CliPictureExchangeTest, ExportWritesThePictureOfTheMatrix)
{
    // The matrix has 3 rows of 5 columns holding 1000 to 1014. By the header's sizes the bitmap
    // keeps 4 x 2 of them, and its second row starts at 1005. With 3 typed columns the second row
    // starts at 1003: the bitmap keeps 1000, 1001, 1003, 1004, and the PNG keeps all three
    // columns, 1000 to 1005. The sizes " 3" and "002" also show that a leading blank and leading
    // zeros are accepted.
    const struct {
        std::vector<std::string> arguments;
        std::filesystem::path picture;
        PictureSamples (*read)(const std::vector<std::uint8_t>&);
        PictureSamples expected;
    } cases[] = {
        {{"export", "m.bin"},
         "editable.bmp",
         testing::bitmapSamples,
         {4, 2, {1000, 1001, 1002, 1003, 1005, 1006, 1007, 1008}}},
        {{"export", "in/m.bin", "-o", "out", "--columns", " 3", "--rows", "002"},
         "out/editable.bmp",
         testing::bitmapSamples,
         {2, 2, {1000, 1001, 1003, 1004}}},
        {{"export", "m.bin", "--format", "png16"}, "heightmap.png", testing::pngSamples, {5, 3, countingSamples(15)}},
        {{"export", "m.bin", "--format", "png16", "-o", "out", "--columns", " 3", "--rows", "002"},
         "out/heightmap.png",
         testing::pngSamples,
         {3, 2, {1000, 1001, 1002, 1003, 1004, 1005}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture.string());
        TempFolder folder;
        std::filesystem::create_directories(folder / "in");
        std::filesystem::create_directories(folder / "out");
        testing::writeMatrix(folder.path(), "m", 3, 5, countingSamples(15));
        testing::writeMatrix(folder / "in", "m", 3, 5, countingSamples(15));
        // The files are listed before the run and the picture added, so the comparison fails both
        // when the picture is missing and when anything else is left behind, such as a partial
        // file.
        std::set<std::filesystem::path> expectedFiles = filesUnder(folder.path());
        expectedFiles.insert(c.picture);

        auto run = runCli(c.arguments, folder.path());

        ASSERT_EQ(run.exitCode, 0) << run.err;
        // A bitmap that drops the odd column and row does so without a word on stderr.
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(filesUnder(folder.path()), expectedFiles);
        // Each row brings the reader for its own format; both return the same PictureSamples, so
        // the checks below serve bitmap and PNG alike.
        PictureSamples picture = c.read(readFileBytes(folder.path() / c.picture));
        EXPECT_EQ(picture.width, c.expected.width);
        EXPECT_EQ(picture.height, c.expected.height);
        EXPECT_EQ(picture.samples, c.expected.samples);
    }
}

// bmp24 names the default, byte for byte; any other format is a usage error.
TEST(CliPictureExchangeTest, FormatOption)
{
    TempFolder folder;
    testing::writeMatrix(folder.path(), "m", 3, 5, countingSamples(15));
    ASSERT_EQ(runCli({"export", "m.bin"}, folder.path()).exitCode, 0);
    // The bytes are kept in memory because the next export writes to the same name.
    auto byDefault = readFileBytes(folder / "editable.bmp");
    ASSERT_EQ(runCli({"export", "m.bin", "--format", "bmp24"}, folder.path()).exitCode, 0);
    EXPECT_EQ(readFileBytes(folder / "editable.bmp"), byDefault);

    auto run = runCli({"export", "m.bin", "--format", "png8"}, folder.path());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--format"), std::string::npos) << run.err;
    // editable.bmp is there from the runs above, so it cannot show whether the refused run wrote a
    // picture; heightmap.png can.
    EXPECT_FALSE(std::filesystem::exists(folder / "heightmap.png"));
}

// A 2 x 2 bitmap whose info header is 124 bytes long instead of the common 40. Its pixels start at
// 14 + 124 = 138, so an import that took them from a fixed place 54 bytes in would read header
// bytes as heights; it has to go by the pixel offset in the file.
std::vector<std::uint8_t> bitmapWithLongerHeader(const std::vector<std::int16_t>& samples)
{
    BitmapShape shape;
    shape.infoHeaderSize = 124;
    shape.pixelOffset = 138;
    shape.width = 2;
    shape.height = 2;
    shape.pixels = testing::pixelsForSamples(samples);
    return testing::bitmapBytes(shape);
}

// A bitmap some program saved without the two signature bytes: the import
// reads its fields, not "BM", as the dialog does.
std::vector<std::uint8_t> bitmapWithoutSignature(const std::vector<std::int16_t>& samples)
{
    BitmapShape shape;
    // Two other characters of the same length, so the fields after the signature stay where a
    // bitmap has them.
    shape.signature = "XY";
    shape.width = 2;
    shape.height = 2;
    shape.pixels = testing::pixelsForSamples(samples);
    return testing::bitmapBytes(shape);
}

// A 2 x 2 16-bit PNG with an alpha channel. Each pixel is two values, the grey and an alpha of 0,
// so four samples become eight values. Alpha 0 is fully transparent, and the samples must still
// come through: the import has to take the grey as stored, not blended with a background.
std::vector<std::uint8_t> greyWithAlphaPng(const std::vector<std::int16_t>& samples)
{
    PngPicture picture{2, 2, 16, PNG_COLOR_TYPE_GRAY_ALPHA, false, {}};
    for (std::uint16_t grey : greyForSamples(samples)) picture.values.insert(picture.values.end(), {grey, 0});
    return testing::pngBytes(picture);
}

// A 2 x 2 picture rewrites the matrix's first two samples of its first two
// rows in place. The import knows a PNG by its signature, whatever its name.
TEST(CliPictureExchangeTest, ImportRewritesTheMatrixInPlace)
{
    // The samples include -1, and for the PNG -32768, the lowest a 16-bit sample holds, so a
    // mistake with the sign shows. Each picture is smaller than the 5 x 3 matrix, but a message is
    // expected for the PNG alone; the bitmaps are imported silently.
    const struct {
        const char* name;
        std::vector<std::uint8_t> (*pictureBytes)(const std::vector<std::int16_t>&);
        std::vector<std::int16_t> samples;
        std::string err;  // a PNG smaller than the matrix is told of
    } cases[] = {
        {"in.bmp", bitmapWithLongerHeader, {-1, 2, 3, 4}, ""},
        {"unsigned.bmp", bitmapWithoutSignature, {-1, 2, 3, 4}, ""},
        {"retouched.bmp",
         greyWithAlphaPng,
         {-1, 2, 3, -32768},
         "terrafold-cli: retouched.bmp is 2 x 2, the matrix 5 x 3: only the top-left 2 x 2 samples were replaced\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        testing::writeMatrix(folder.path(), "m", 3, 5, countingSamples(15));
        writeFileBytes(folder / c.name, c.pictureBytes(c.samples));

        auto run = runCli({"import", c.name, "m.bin"}, folder.path());

        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, c.err);
        // Start from the untouched matrix and change four samples. A matrix row is 5 samples long,
        // so the picture's second row lands at indexes 5 and 6, not 2 and 3. Comparing the whole
        // matrix also proves that the other eleven samples were left alone.
        auto expected = countingSamples(15);
        expected[0] = c.samples[0];
        expected[1] = c.samples[1];
        expected[5] = c.samples[2];
        expected[6] = c.samples[3];
        EXPECT_EQ(readSamples(folder / "m.bin"), expected);
    }
}

// Where the load would stop before its samples, both commands stop too, in
// either format, and write nothing: no header, a failed type check, more
// samples than it holds.
TEST(CliPictureExchangeTest, HeaderProblemsStopBothCommandsBeforeAnyFile)
{
    TempFolder folder;
    HeaderValues badType;
    badType.type = "float32";
    testing::writeMatrix(folder.path(), "badtype", 2, 2, {1, 2, 3, 4}, badType);
    HeaderValues huge;
    huge.rows = huge.columns = "40000";
    testing::writeHeader(folder / "huge.hdr", huge);
    // The matrix file exists although it holds just four samples, so the stop can only come from
    // the sizes in the header.
    testing::writeSamples(folder / "huge.bin", {1, 2, 3, 4});
    testing::writeSamples(folder / "noheader.bin", {1, 2, 3, 4});
    // Both pictures are valid and full of 9, which none of the matrices holds. An import that went
    // ahead in spite of the header would therefore change the matrix's bytes and fail the
    // comparison below.
    writeFileBytes(folder / "in.bmp", bitmapWithLongerHeader({9, 9, 9, 9}));
    writeFileBytes(folder / "in.png", greyWithAlphaPng({9, 9, 9, 9}));
    const struct {
        std::vector<std::string> exportOptions;
        const char* picture;
        const char* exported;
    } formats[] = {
        {{}, "in.bmp", "editable.bmp"},
        {{"--format", "png16"}, "in.png", "heightmap.png"},
    };
    const struct {
        const char* matrix;
        const char* message;
    } cases[] = {
        {"noheader.bin", "terrafold-cli: noheader.hdr: header file no such file\n"},
        {"badtype.bin", "terrafold-cli: badtype.hdr: sample type is \"float32\", expected \"int16\"\n"},
        {"huge.bin", "terrafold-cli: huge.hdr: 40000 x 40000 samples are more than can be loaded\n"},
    };
    // Each format meets each header problem, and one message serves both commands: the check
    // belongs to the matrix, not to the picture or its format.
    for (const auto& format : formats) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string{format.picture} + " and " + c.matrix);
            auto before = readFileBytes(folder / c.matrix);
            std::vector<std::string> exportArguments{"export", c.matrix};
            exportArguments.insert(exportArguments.end(), format.exportOptions.begin(), format.exportOptions.end());
            auto exported = runCli(exportArguments, folder.path());
            auto imported = runCli({"import", format.picture, c.matrix}, folder.path());
            EXPECT_TRUE(failedWith(exported, 1, c.message, {folder / format.exported}));
            EXPECT_TRUE(failedWith(imported, 1, c.message));
            EXPECT_EQ(readFileBytes(folder / c.matrix), before);
        }
    }
}

// Every refusal names the file and the reason on one line, exits 1 and
// leaves the matrix as it was.
TEST(CliPictureExchangeTest, ImportRefusalsSayWhy)
{
    TempFolder folder;
    testing::writeMatrix(folder.path(), "m", 1201, 1201, std::vector<std::int16_t>(std::size_t{1201} * 1201, 7));
    // The header describes 1201 columns, but the file gets a single row of samples. A 2 x 2 bitmap
    // reaches sample 1201 + 2 = 1203, so it needs 2406 bytes where the file has 2402.
    testing::writeHeader(folder / "short.hdr", {});
    testing::writeSamples(folder / "short.bin", std::vector<std::int16_t>(1201, 7));
    testing::writeMatrix(folder.path(), "small", 3, 5, countingSamples(15));
    auto bitmapOf = [&](const char* name, std::int32_t width, std::int32_t height, std::uint16_t bitCount) {
        BitmapShape shape;
        shape.width = width;
        shape.height = height;
        shape.bitCount = bitCount;
        // The height may be negative, for a bitmap stored top line first. Its absolute value is
        // needed here: multiplied as size_t, -2 would wrap round to an enormous size.
        shape.pixels.assign(static_cast<std::size_t>(width) * (height < 0 ? -height : height) * 3, 0);
        writeFileBytes(folder / name, testing::bitmapBytes(shape));
    };
    // One pixel over the matrix's 1201 columns, and in the next bitmap one over its 1201 rows, so
    // the limits are tested right at their edge.
    bitmapOf("wide.bmp", 1202, 2, 24);
    bitmapOf("tall.bmp", 2, 1202, 24);
    bitmapOf("topdown.bmp", 4, -2, 24);
    bitmapOf("rgba.bmp", 2, 2, 32);
    bitmapOf("two.bmp", 2, 2, 24);
    auto greyImage = [](std::uint32_t width, std::uint32_t height, int bitDepth) {
        return testing::pngBytes({width, height, bitDepth, PNG_COLOR_TYPE_GRAY, false,
                                  std::vector<std::uint16_t>(std::size_t{width} * height, 9)});
    };
    // Four pixels of three channels make the 12 values. Index 3 * 3 + 2 = 11 is the last one, so
    // the picture is grey except for one channel that is off by one step. The import must look at
    // each pixel to the end and allow no tolerance. The message counts columns and rows from 0.
    PngPicture colour{2, 2, 16, PNG_COLOR_TYPE_RGB, false, std::vector<std::uint16_t>(12, 500)};
    colour.values[3 * 3 + 2] = 499;  // blue of the last pixel
    writeFileBytes(folder / "eight.png", greyImage(2, 2, 8));
    writeFileBytes(folder / "colour.png", testing::pngBytes(colour));
    writeFileBytes(folder / "wide.png", greyImage(6, 2, 16));
    auto cut = greyImage(2, 2, 16);
    // A PNG ends in a 12-byte IEND chunk; taking off 20 bytes removes it and cuts 8 bytes into
    // what comes before.
    cut.resize(cut.size() - 20);
    writeFileBytes(folder / "cut.png", cut);
    writeFileBytes(folder / "photo.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00});
    // "BM" and then text: its fields at a bitmap's places are no bitmap's.
    const std::string notes = "BM: notes on the survey, which hold no bitmap at all\n";
    writeFileBytes(folder / "notes.bmp", {notes.begin(), notes.end()});
    // Sizes typed on the command line take the place of the header's. two.bmp fits m.bin until
    // --rows 1 makes its second row one too many. wide.png is first refused for its 6 columns
    // against 5; with --columns 7 the width fits, and --rows 1 makes the height the reason
    // instead.
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"import", "wide.bmp", "m.bin"},
         "terrafold-cli: wide.bmp: bitmap is 1202 pixels wide, the matrix has 1201 columns\n"},
        {{"import", "tall.bmp", "m.bin"},
         "terrafold-cli: tall.bmp: bitmap is 1202 pixels high, the matrix has 1201 rows\n"},
        {{"import", "two.bmp", "m.bin", "--rows", "1"},
         "terrafold-cli: two.bmp: bitmap is 2 pixels high, the matrix has 1 rows\n"},
        {{"import", "topdown.bmp", "m.bin"},
         "terrafold-cli: topdown.bmp: bitmap is stored top line first (height -2); only bitmaps stored bottom line "
         "first convert\n"},
        {{"import", "rgba.bmp", "m.bin"},
         "terrafold-cli: rgba.bmp: bitmap has 32 bits per pixel and compression 0; only 24-bit uncompressed pixels "
         "convert\n"},
        {{"import", "two.bmp", "short.bin"},
         "terrafold-cli: short.bin: matrix file is 2402 bytes, the bitmap's pixels need 2406\n"},
        {{"import", "absent.bmp", "m.bin"}, "terrafold-cli: absent.bmp: No such file or directory\n"},
        {{"import", "eight.png", "small.bin"},
         "terrafold-cli: eight.png: image has 8 bits per channel, which cannot carry heights: save it as 16-bit "
         "greyscale "
         "(GIMP: Image > Precision > 16 bit integer; Krita: 16-bit integer/channel)\n"},
        {{"import", "colour.png", "small.bin"},
         "terrafold-cli: colour.png: pixel at column 1, row 1 is coloured (red 500, green 500, blue 499); only grey "
         "images convert\n"},
        {{"import", "wide.png", "small.bin"},
         "terrafold-cli: wide.png: image is 6 pixels wide, the matrix has 5 columns\n"},
        {{"import", "wide.png", "small.bin", "--columns", "7", "--rows", "1"},
         "terrafold-cli: wide.png: image is 2 pixels high, the matrix has 1 rows\n"},
        {{"import", "photo.jpg", "small.bin"}, "terrafold-cli: photo.jpg: neither a 24-bit bitmap nor a PNG\n"},
        {{"import", "notes.bmp", "small.bin"}, "terrafold-cli: notes.bmp: neither a 24-bit bitmap nor a PNG\n"},
        {{"import", "cut.png", "small.bin"},
         "terrafold-cli: cut.png: image is damaged or cut short (libpng: the file is cut short)\n"},
    };
    const std::filesystem::path matrices[] = {folder / "m.bin", folder / "short.bin", folder / "small.bin"};
    std::vector<std::vector<std::uint8_t>> before;
    // The matrices are read once before the first command. They need no renewal between cases,
    // since a refused import must leave them as they were.
    for (const auto& matrix : matrices) before.push_back(readFileBytes(matrix));
    for (const auto& c : cases) {
        EXPECT_TRUE(failedWith(runCli(c.arguments, folder.path()), 1, c.message)) << c.arguments[1];
    }
    // Checked once after all the cases: a difference names the matrix that was changed, not the
    // command that changed it.
    for (std::size_t k = 0; k < before.size(); ++k) EXPECT_EQ(readFileBytes(matrices[k]), before[k]) << matrices[k];
}

// The samples are written when the matrix is flushed and closed: a write
// refused there still fails the command and names the matrix. A file-size
// limit of a block (512 or 1024 bytes), with its signal ignored, refuses the
// rest of a 2,400-byte matrix; the matrix is rewritten in place, never cut.
TEST(CliPictureExchangeTest, ImportWhoseWriteFailsNamesTheMatrix)
{
    TERRAFOLD_SKIP_WITHOUT(testing::kFileSizeLimit);
    // 40 x 30 is 1200 samples, 2400 bytes, the size of the whole matrix. The picture therefore
    // covers the part beyond the size limit, where the write is refused.
    BitmapShape bitmap;
    bitmap.width = 40;
    bitmap.height = 30;
    bitmap.pixels = testing::pixelsForSamples(std::vector<std::int16_t>(1200, 9));
    PngPicture png{40, 30, 16, PNG_COLOR_TYPE_GRAY, false, greyForSamples(std::vector<std::int16_t>(1200, 9))};
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"in.bmp", testing::bitmapBytes(bitmap)},
        {"in.png", testing::pngBytes(png)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        testing::writeMatrix(folder.path(), "m", 30, 40, std::vector<std::int16_t>(1200, 7));
        writeFileBytes(folder / c.name, c.bytes);

        // The shell sets the limit and ignores the signal, then exec puts the program in its
        // place. Both settings outlast the exec, and the exit code is the program's own. Without
        // the trap the signal would end the process before it could report the error. The
        // program's path is passed as $0 and quoted, so a blank in it does no harm. The fixtures
        // are written before this, outside the limit.
        auto run = testing::runProgram(
            "/bin/sh",
            {"-c", std::string{"ulimit -f 1; trap '' XFSZ; exec \"$0\" import "} + c.name + " m.bin",
             TERRAFOLD_CLI_PATH},
            folder.path());

        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "terrafold-cli: m.bin: File too large\n");
        // The file keeps its full length even though the write failed part of the way through.
        EXPECT_EQ(std::filesystem::file_size(folder / "m.bin"), 2400u);
    }
}

// Every failure names the file and the reason, exits 1 and leaves no
// picture behind; a device in the picture's place (/dev/full) stays there.
TEST(CliPictureExchangeTest, ExportFailuresSayWhy)
{
    TempFolder folder;
    testing::writeMatrix(folder.path(), "m", 2, 4, countingSamples(8));
    testing::writeHeader(folder / "nosamples.hdr", {});
    // The type has a name because the cases are a vector that grows below, where the device is
    // available.
    struct Failure {
        std::vector<std::string> arguments;
        const char* message;
    };
    // 65534 x 65534 pixels of three bytes are 12,884,115,468 bytes, about three times the 4 GiB
    // limit. m.bin holds just 8 samples, yet the picture's size is the reason given, so that check
    // comes before the samples are missed. The PNG row with no rows takes its 4 columns from the
    // header and the 0 from the command line.
    std::vector<Failure> cases = {
        {{"export", "m.bin", "--columns", "-4"}, "terrafold-cli: m.bin: the matrix has -4 columns\n"},
        {{"export", "m.bin", "--columns", "65534", "--rows", "65534"},
         "terrafold-cli: editable.bmp: a 65534 x 65534 picture is more than a bitmap file can hold (4 GiB)\n"},
        {{"export", "nosamples.bin"}, "terrafold-cli: nosamples.bin: No such file or directory\n"},
        {{"export", "m.bin", "-o", "absent"}, "terrafold-cli: absent/editable.bmp: No such file or directory\n"},
        {{"export", "m.bin", "--format", "png16", "--rows", "0"},
         "terrafold-cli: m.bin: a PNG needs at least one column and one row; the matrix has 4 columns and 0 rows\n"},
        {{"export", "m.bin", "--format", "png16", "-o", "absent"},
         "terrafold-cli: absent/heightmap.png: No such file or directory\n"},
    };
    if (testing::kAlwaysFullDevice.available) {
        std::filesystem::create_directory(folder / "full");
        // Links lead from both output names to a device that refuses each write as if the disk
        // were full, so the export fails while writing, not while opening.
        std::filesystem::create_symlink("/dev/full", folder / "full" / "editable.bmp");
        std::filesystem::create_symlink("/dev/full", folder / "full" / "heightmap.png");
        cases.push_back(
            {{"export", "m.bin", "-o", "full"}, "terrafold-cli: full/editable.bmp: No space left on device\n"});
        cases.push_back({{"export", "m.bin", "--format", "png16", "-o", "full"},
                         "terrafold-cli: full/heightmap.png: No space left on device\n"});
    }
    // The cases share one folder, so a picture left behind by one would also be found by the cases
    // after it.
    for (const auto& c : cases) {
        EXPECT_TRUE(failedWith(runCli(c.arguments, folder.path()), 1, c.message,
                               {folder / "editable.bmp", folder / "heightmap.png"}));
    }
    if (testing::kAlwaysFullDevice.available) {
        // read_symlink looks at the link itself. Cleaning up after the failed write must not
        // delete it or put a regular file in its place, although a picture the export had created
        // would be removed.
        EXPECT_EQ(std::filesystem::read_symlink(folder / "full" / "editable.bmp"), "/dev/full");
        EXPECT_EQ(std::filesystem::read_symlink(folder / "full" / "heightmap.png"), "/dev/full");
    }
}

}  // namespace
}  // namespace terrafold
