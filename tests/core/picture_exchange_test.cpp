// What the two picture formats a matrix is retouched through share: the
// 24-bit editable bitmap and the 16-bit greyscale PNG heightmap, exported
// from the matrix file and imported back into it in place. Each table holds
// a row per format; what only one format does is tested in
// editable_import_test.cpp, editable_export_test.cpp and png_heightmap_test.cpp.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/editable_export.h"
#include "core/editable_import.h"
#include "core/io/utf8_paths.h"
#include "core/png_heightmap_export.h"
#include "core/png_heightmap_import.h"
#include "tests/support/bitmap_fixture.h"
#include "tests/support/matrix_fixture.h"
#include "tests/support/picture_samples.h"
#include "tests/support/png_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/system_needs.h"
#include "tests/support/temp_folder.h"

namespace terrafold {
namespace {

using testing::BitmapShape;
using testing::PictureSamples;
using testing::PngPicture;
using testing::readFileBytes;
using testing::readSamples;
using testing::TempFolder;
using testing::writeFileBytes;
using testing::writeSamples;

// One format as these tests drive it: both operations on files named in a
// folder, the bytes of a picture a paint program might save, and the
// samples an exported file carries.
struct PictureFormat {
    const char* name;
    const char* exportedName;  // what the export writes in the matrix's folder
    const char* importedName;  // what the tests save a picture to be imported as
    OperationResult (*exportMatrix)(const std::filesystem::path& folder, const std::string& matrix,
                                    std::int32_t columns, std::int32_t rows);
    OperationResult (*importPicture)(const std::filesystem::path& folder, const std::string& picture,
                                     const std::string& matrix, std::int32_t columns, std::int32_t rows,
                                     const std::function<void()>& startNotification);
    std::vector<std::uint8_t> (*pictureBytes)(const PictureSamples& picture);
    PictureSamples (*readPicture)(const std::vector<std::uint8_t>& file);
    // The picture the export makes of a rows x columns matrix.
    PictureSamples (*pictureOfMatrix)(const std::vector<std::int16_t>& samples, std::int32_t rows,
                                      std::int32_t columns);
};

// The bitmap goes through the Workspace, as the dialog calls it.
void chooseMatrix(Workspace& workspace, const std::string& matrix, std::int32_t columns, std::int32_t rows)
{
    workspace.matrixFileName = matrix;
    workspace.columns = columns;
    workspace.rows = rows;
}

OperationResult exportBitmap(const std::filesystem::path& folder, const std::string& matrix, std::int32_t columns,
                             std::int32_t rows)
{
    Workspace workspace;
    chooseMatrix(workspace, matrix, columns, rows);
    return exportEditableBitmap(workspace, folder);
}

OperationResult importBitmap(const std::filesystem::path& folder, const std::string& picture, const std::string& matrix,
                             std::int32_t columns, std::int32_t rows, const std::function<void()>& startNotification)
{
    Workspace workspace;
    chooseMatrix(workspace, matrix, columns, rows);
    return importEditableBitmap(picture, workspace, startNotification, folder);
}

// Pixels stored bottom line first, which is matrix row 0; each row filled
// with 0xAB up to a multiple of 4 bytes.
std::vector<std::uint8_t> bitmapOf(const PictureSamples& picture)
{
    BitmapShape shape;
    shape.width = static_cast<std::int32_t>(picture.width);
    shape.height = static_cast<std::int32_t>(picture.height);
    shape.rowFill = 0xAB;
    shape.pixels = testing::pixelsForSamples(picture.samples);
    return testing::bitmapBytes(shape);
}

// Even columns and rows only, and samples -32512 to -1 are black, as 0.
PictureSamples bitmapOfMatrix(const std::vector<std::int16_t>& samples, std::int32_t rows, std::int32_t columns)
{
    PictureSamples picture{columns & ~1, rows & ~1, {}};
    for (std::int64_t i = 0; i < picture.height; ++i) {
        for (std::int64_t j = 0; j < picture.width; ++j) {
            std::int16_t sample = samples[i * columns + j];
            picture.samples.push_back(sample >= -32512 && sample <= -1 ? 0 : sample);
        }
    }
    return picture;
}

OperationResult exportPng(const std::filesystem::path& folder, const std::string& matrix, std::int32_t columns,
                          std::int32_t rows)
{
    return exportPngHeightmapFile(folder / matrix, columns, rows, folder / "heightmap.png");
}

OperationResult importPng(const std::filesystem::path& folder, const std::string& picture, const std::string& matrix,
                          std::int32_t columns, std::int32_t rows, const std::function<void()>& startNotification)
{
    return importPngHeightmapFile(folder / picture, folder / matrix, columns, rows, startNotification);
}

std::vector<std::uint8_t> greyPngOf(const PictureSamples& picture)
{
    return testing::pngBytes({static_cast<std::uint32_t>(picture.width), static_cast<std::uint32_t>(picture.height), 16,
                              PNG_COLOR_TYPE_GRAY, false, testing::greyForSamples(picture.samples)});
}

// Every column and row, every sample as it is.
PictureSamples pngOfMatrix(const std::vector<std::int16_t>& samples, std::int32_t rows, std::int32_t columns)
{
    return {columns, rows, samples};
}

const PictureFormat kBmp24{.name = "bmp24",
                           .exportedName = "editable.bmp",
                           .importedName = "in.bmp",
                           .exportMatrix = exportBitmap,
                           .importPicture = importBitmap,
                           .pictureBytes = bitmapOf,
                           .readPicture = testing::bitmapSamples,
                           .pictureOfMatrix = bitmapOfMatrix};
const PictureFormat kPng16{.name = "png16",
                           .exportedName = "heightmap.png",
                           .importedName = "in.png",
                           .exportMatrix = exportPng,
                           .importPicture = importPng,
                           .pictureBytes = greyPngOf,
                           .readPicture = testing::pngSamples,
                           .pictureOfMatrix = pngOfMatrix};

// The matrix once `picture` is written over it from row 0, column 0.
std::vector<std::int16_t> withPicture(std::vector<std::int16_t> matrix, std::int32_t columns,
                                      const PictureSamples& picture)
{
    for (std::int64_t i = 0; i < picture.height; ++i) {
        for (std::int64_t j = 0; j < picture.width; ++j) {
            matrix[i * columns + j] = picture.samples[i * picture.width + j];
        }
    }
    return matrix;
}

using testing::placeSamples;

class PictureExchangeTest : public ::testing::Test {
protected:
    // A matrix "m.bin" whose every sample differs from what any test picture carries.
    std::vector<std::int16_t> writeMarkedMatrix(std::int32_t rows, std::int32_t columns)
    {
        std::vector<std::int16_t> samples(static_cast<std::size_t>(rows) * columns);
        for (std::size_t k = 0; k < samples.size(); ++k) samples[k] = static_cast<std::int16_t>(-20000 - k);
        writeSamples(folder / "m.bin", samples);
        return samples;
    }

    OperationResult import(const PictureFormat& format, std::int32_t columns, std::int32_t rows,
                           const std::string& picture = {})
    {
        return format.importPicture(folder.path(), picture.empty() ? format.importedName : picture, "m.bin", columns,
                                    rows, [this] { ++notifications; });
    }

    TempFolder folder;
    int notifications = 0;
};

// Export then import into a matrix of other samples gives back what the
// picture carries: an odd size's last column or row, never exported as a
// bitmap, keeps its own. Sizes past the readers' and writers' 2 MiB buffers
// put rows across a buffer's end.
TEST_F(PictureExchangeTest, RoundTripGivesTheMatrixBack)
{
    std::mt19937 random{20240611};
    std::uniform_int_distribution<int> anySample{-32768, 32767};
    const struct {
        const PictureFormat& format;
        std::int32_t rows, columns;
    } cases[] = {
        {kBmp24, 5, 7}, {kBmp24, 2, 4},       {kBmp24, 9, 6},      {kBmp24, 17, 33},    {kBmp24, 1, 5},
        {kBmp24, 4, 1}, {kBmp24, 1100, 1000}, {kBmp24, 801, 1401}, {kPng16, 1, 1},      {kPng16, 5, 7},
        {kPng16, 7, 5}, {kPng16, 1, 33},      {kPng16, 33, 1},     {kPng16, 801, 1401}, {kPng16, 3, 1100000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string{c.format.name} + ", " + std::to_string(c.rows) + " x " + std::to_string(c.columns));
        std::vector<std::int16_t> samples(static_cast<std::size_t>(c.rows) * c.columns);
        for (auto& sample : samples) sample = static_cast<std::int16_t>(anySample(random));
        samples[0] = -32512;
        samples.back() = -32513;
        writeSamples(folder / "m.bin", samples);

        ASSERT_TRUE(c.format.exportMatrix(folder.path(), "m.bin", c.columns, c.rows));
        PictureSamples exported = c.format.readPicture(readFileBytes(folder / c.format.exportedName));
        PictureSamples expected = c.format.pictureOfMatrix(samples, c.rows, c.columns);
        EXPECT_EQ(exported.width, expected.width);
        EXPECT_EQ(exported.height, expected.height);
        EXPECT_EQ(exported.samples, expected.samples);

        std::vector<std::int16_t> marked = writeMarkedMatrix(c.rows, c.columns);
        // A picture without a column or a row announces no pixels and changes nothing.
        bool empty = expected.width == 0 || expected.height == 0;
        EXPECT_EQ(import(c.format, c.columns, c.rows, c.format.exportedName).outcome,
                  empty ? Outcome::noPixels : Outcome::ok);
        EXPECT_EQ(readSamples(folder / "m.bin"), withPicture(marked, c.columns, expected));
    }
}

// A picture into a 9 x 7 matrix: samples 0 to W - 1 of rows 0 to H - 1 are
// replaced at the matrix's stride and nothing else moves. A bitmap's fill
// bytes round each row up to a multiple of 4; its last row needs only its
// pixels.
TEST_F(PictureExchangeTest, ImportReplacesOnlyTheSamplesUnderThePicture)
{
    const struct {
        const PictureFormat& format;
        const char* name;
        std::int32_t width, height;
        std::size_t cutBytes;
    } cases[] = {
        {kBmp24, "6 x 4, rows of 18 pixel bytes and 2 fill bytes", 6, 4, 0},
        {kBmp24, "3 x 2, rows of 9 pixel bytes and 3 fill bytes", 3, 2, 0},
        {kBmp24, "3 x 2 ending right after its last pixel", 3, 2, 3},
        {kPng16, "6 x 4", 6, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string{c.format.name} + ", " + c.name);
        std::vector<std::int16_t> before = writeMarkedMatrix(7, 9);
        PictureSamples picture{c.width, c.height, placeSamples(c.height, c.width)};
        auto bytes = c.format.pictureBytes(picture);
        bytes.resize(bytes.size() - c.cutBytes);
        writeFileBytes(folder / c.format.importedName, bytes);
        notifications = 0;

        EXPECT_TRUE(import(c.format, 9, 7));

        EXPECT_EQ(readSamples(folder / "m.bin"), withPicture(before, 9, picture));
        EXPECT_EQ(notifications, 1);
    }
}

PictureSamples picture4x3() { return {4, 3, std::vector<std::int16_t>(12, 1234)}; }

// A 4 x 3 bitmap, changed by the case.
std::vector<std::uint8_t> bitmap4x3(void (*change)(BitmapShape&) = nullptr)
{
    BitmapShape shape;
    shape.width = 4;
    shape.height = 3;
    shape.pixels = testing::pixelsForSamples(picture4x3().samples);
    if (change) change(shape);
    return testing::bitmapBytes(shape);
}

// A 4 x 3 grey PNG, changed by the case.
std::vector<std::uint8_t> grey4x3(void (*change)(PngPicture&) = nullptr)
{
    PngPicture picture{4, 3, 16, PNG_COLOR_TYPE_GRAY, false, std::vector<std::uint16_t>(12, 1234)};
    if (change) change(picture);
    return testing::pngBytes(picture);
}

// RGB of 4 x 3 whose pixel at column 2 of the last row has a green apart.
std::vector<std::uint8_t> rgbWithOneColouredPixel()
{
    PngPicture picture{4, 3, 16, PNG_COLOR_TYPE_RGB, false, std::vector<std::uint16_t>(36, 1234)};
    picture.values[3 * (4 * 2 + 2) + 1] = 1235;
    return testing::pngBytes(picture);
}

std::vector<std::uint8_t> withoutLast(std::vector<std::uint8_t> bytes, std::size_t count)
{
    bytes.resize(bytes.size() - count);
    return bytes;
}

// Where the first IDAT chunk's data starts and how long it is: damage there
// is found only while the pixels are decoded.
struct ChunkData {
    std::size_t at = 0;
    std::size_t length = 0;
};

ChunkData firstImageData(const std::vector<std::uint8_t>& png)
{
    for (std::size_t at = 8; at + 8 <= png.size();) {
        std::size_t length = png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
        if (std::string(png.begin() + at + 4, png.begin() + at + 8) == "IDAT") return {at + 8, length};
        at += 12 + length;
    }
    ADD_FAILURE() << "no IDAT chunk";
    return {};
}

// The PNG with its header's height changed, the header's checksum made
// right again: the image data no longer holds that many rows.
std::vector<std::uint8_t> withHeaderHeight(std::vector<std::uint8_t> png, std::uint32_t height)
{
    constexpr std::size_t kHeightAt = 8 + 8 + 4;   // signature, IHDR's length and name, width
    constexpr std::size_t kHeaderChunkAt = 8 + 4;  // IHDR's name, then its 13 bytes
    for (int k = 0; k < 4; ++k) png[kHeightAt + k] = static_cast<std::uint8_t>(height >> (24 - 8 * k));
    uLong checksum = crc32(0, png.data() + kHeaderChunkAt, 4 + 13);
    for (int k = 0; k < 4; ++k) png[kHeaderChunkAt + 17 + k] = static_cast<std::uint8_t>(checksum >> (24 - 8 * k));
    return png;
}

struct Refusal {
    const PictureFormat& format;
    const char* name;
    std::vector<std::uint8_t> bytes;
    Outcome outcome;
    std::string reason;  // the reason starts with this
    std::int32_t columns = 4;
    std::int32_t rows = 3;
    std::size_t cutMatrixSamples = 0;  // taken off the matrix file's end
};

std::vector<Refusal> bitmapRefusals()
{
    return {
        {kBmp24, "top line first", bitmap4x3([](BitmapShape& s) { s.height = -3; }), Outcome::noPixels,
         "bitmap is stored top line first (height -3); only bitmaps stored bottom line first convert"},
        {kBmp24, "width 0", bitmap4x3([](BitmapShape& s) {
             s.width = 0;
             s.pixels.clear();
         }),
         Outcome::noPixels, "bitmap has no pixels to convert (0 x 3)"},
        {kBmp24, "empty file", {}, Outcome::notAPicture, "neither a 24-bit bitmap nor a PNG"},
        {kBmp24, "32-bit pixels", bitmap4x3([](BitmapShape& s) { s.bitCount = 32; }), Outcome::notTrueColour,
         "bitmap has 32 bits per pixel and compression 0; only 24-bit uncompressed pixels convert"},
        {kBmp24, "compressed", bitmap4x3([](BitmapShape& s) { s.compression = 3; }), Outcome::notTrueColour,
         "bitmap has 24 bits per pixel and compression 3"},
        {kBmp24, "wider than the matrix", bitmap4x3(), Outcome::tooWide,
         "bitmap is 4 pixels wide, the matrix has 3 columns", 3, 3},
        {kBmp24, "taller than the matrix", bitmap4x3(), Outcome::tooTall,
         "bitmap is 3 pixels high, the matrix has 2 rows", 4, 2},
        {kBmp24, "negative columns", bitmap4x3(), Outcome::tooWide,
         "bitmap is 4 pixels wide, the matrix has -4 columns", -4, 3},
        {kBmp24, "ends inside its last row", withoutLast(bitmap4x3(), 1), Outcome::bitmapTooShort,
         "bitmap ends before its last pixel: 89 bytes, 90 needed"},
        {kBmp24, "matrix file shorter than the picture", bitmap4x3(), Outcome::matrixTooShort,
         "matrix file is 22 bytes, the bitmap's pixels need 24", 4, 3, 1},
        {kBmp24, "size past the 32-bit fields", bitmap4x3([](BitmapShape& s) {
             s.width = 100000;
             s.height = 50000;
             s.pixels.clear();
         }),
         Outcome::tooLarge, "a 100000 x 50000 picture is more than a bitmap file can hold (4 GiB)", 100000, 50000},
    };
}

std::vector<Refusal> pngRefusals()
{
    auto good = grey4x3();
    ChunkData pixels = firstImageData(good);
    auto badData = good;
    badData[pixels.at + 2] ^= 0x40;
    auto badChecksum = good;
    badChecksum[pixels.at + pixels.length] ^= 0x01;
    auto notPng = good;
    notPng[3] = 'X';
    // After the header (8 + 25 bytes), a text chunk that claims nearly 2 GB
    // and holds a few bytes: skipped, not read into a buffer of that length.
    auto hugeText = std::vector<std::uint8_t>(good.begin(), good.begin() + 33);
    hugeText.insert(hugeText.end(), {0x74, 0x00, 0x00, 0x1E, 't', 'E', 'X', 't', 'C', 'o', 'm'});
    const std::string damaged = "image is damaged or cut short (libpng: ";

    return {
        {kPng16, "8-bit grey", grey4x3([](PngPicture& p) {
             p.bitDepth = 8;
             p.values.assign(12, 200);
         }),
         Outcome::notSixteenBit,
         "image has 8 bits per channel, which cannot carry heights: save it as 16-bit greyscale "
         "(GIMP: Image > Precision"},
        {kPng16, "8-bit RGB", grey4x3([](PngPicture& p) {
             p.bitDepth = 8;
             p.colourType = PNG_COLOR_TYPE_RGB;
             p.values.assign(36, 9);
         }),
         Outcome::notSixteenBit, "image has 8 bits per channel"},
        {kPng16, "palette", grey4x3([](PngPicture& p) {
             p.bitDepth = 8;
             p.colourType = PNG_COLOR_TYPE_PALETTE;
             p.values.assign(12, 3);
         }),
         Outcome::notSixteenBit, "image has a palette of colours"},
        {kPng16, "coloured pixel", rgbWithOneColouredPixel(), Outcome::colourPixel,
         "pixel at column 2, row 2 is coloured (red 1234, green 1235, blue 1234); only grey images convert"},
        {kPng16, "interlaced", grey4x3([](PngPicture& p) { p.interlaced = true; }), Outcome::interlaced,
         "image is interlaced (Adam7)"},
        {kPng16, "wider than the matrix", good, Outcome::tooWide, "image is 4 pixels wide, the matrix has 3 columns", 3,
         3},
        {kPng16, "taller than the matrix", good, Outcome::tooTall, "image is 3 pixels high, the matrix has 2 rows", 4,
         2},
        {kPng16, "negative columns", good, Outcome::tooWide, "image is 4 pixels wide, the matrix has -4 columns", -4,
         3},
        {kPng16, "matrix file shorter than the picture", good, Outcome::matrixTooShort,
         "matrix file is 22 bytes, the image's pixels need 24", 4, 3, 1},
        {kPng16, "cut inside its pixels", withoutLast(good, good.size() - pixels.at - 4), Outcome::damagedImage,
         damaged},
        // 6 bytes short ends inside the closing chunk.
        {kPng16, "cut after its pixels", withoutLast(good, 6), Outcome::damagedImage, damaged},
        {kPng16, "pixel data damaged", badData, Outcome::damagedImage, damaged + "IDAT: "},
        {kPng16, "checksum damaged", badChecksum, Outcome::damagedImage, damaged + "IDAT: CRC error)"},
        {kPng16, "signature damaged", notPng, Outcome::damagedImage, damaged + "Not a PNG file)"},
        {kPng16, "empty file", {}, Outcome::damagedImage, damaged + "the file is cut short)"},
        {kPng16, "chunk longer than the file", hugeText, Outcome::damagedImage, damaged + "the file is cut short)"},
        {kPng16, "image data past its last row", withHeaderHeight(good, 2), Outcome::damagedImage,
         damaged + "IDAT: Too much image data)", 4, 2},
        {kPng16, "image data short of its last row",
         withHeaderHeight(grey4x3([](PngPicture& p) {
                              p.height = 2;
                              p.values.resize(8);
                          }),
                          3),
         Outcome::damagedImage, damaged},
    };
}

// After the start notification, everything wrong is found before the first
// write, even in the last row, and the matrix keeps every byte.
TEST_F(PictureExchangeTest, ImportRefusalsLeaveTheMatrixByteForByte)
{
    std::vector<Refusal> cases = bitmapRefusals();
    for (Refusal& refusal : pngRefusals()) cases.push_back(std::move(refusal));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string{c.format.name} + ", " + c.name);
        writeMarkedMatrix(3, 4);
        auto matrixBytes = readFileBytes(folder / "m.bin");
        matrixBytes.resize(matrixBytes.size() - 2 * c.cutMatrixSamples);
        writeFileBytes(folder / "m.bin", matrixBytes);
        writeFileBytes(folder / c.format.importedName, c.bytes);
        notifications = 0;

        OperationResult result = import(c.format, c.columns, c.rows);

        EXPECT_FALSE(result);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.reason.substr(0, c.reason.size()), c.reason);
        EXPECT_EQ(result.file,
                  utf8FromPath(folder / (c.outcome == Outcome::matrixTooShort ? "m.bin" : c.format.importedName)));
        EXPECT_EQ(notifications, 1);
        EXPECT_EQ(readFileBytes(folder / "m.bin"), matrixBytes);
    }
}

// The PNG with a chunk put in after its header, whose checksum is wrong.
std::vector<std::uint8_t> withDamagedChunk(std::vector<std::uint8_t> png, const std::string& name,
                                           const std::vector<std::uint8_t>& data)
{
    std::vector<std::uint8_t> chunk{0, 0, 0, static_cast<std::uint8_t>(data.size())};
    chunk.insert(chunk.end(), name.begin(), name.end());
    chunk.insert(chunk.end(), data.begin(), data.end());
    uLong checksum = crc32(0, chunk.data() + 4, static_cast<uInt>(4 + data.size())) ^ 1;
    for (int k = 0; k < 4; ++k) chunk.push_back(static_cast<std::uint8_t>(checksum >> (24 - 8 * k)));
    png.insert(png.begin() + 8 + 25, chunk.begin(), chunk.end());
    return png;
}

// Damage confined to an ancillary chunk is libpng's warning about that
// chunk only: the chunk is skipped and the image imports.
TEST_F(PictureExchangeTest, PngDamageConfinedToAncillaryChunksIsIgnored)
{
    const struct {
        const char* name;
        std::vector<std::uint8_t> data;
    } chunks[] = {
        {"tEXt", {'k', 0, 'v'}},
        {"gAMA", {0, 0, 0xB1, 0x8F}},
    };
    for (const auto& chunk : chunks) {
        SCOPED_TRACE(chunk.name);
        writeMarkedMatrix(3, 4);
        writeFileBytes(folder / "in.png", withDamagedChunk(greyPngOf(picture4x3()), chunk.name, chunk.data));

        OperationResult result = import(kPng16, 4, 3);

        EXPECT_TRUE(result) << result.reason;
        EXPECT_EQ(readSamples(folder / "m.bin"), picture4x3().samples);
    }
}

// Without both files open there is no start notification and no change.
TEST_F(PictureExchangeTest, ImportOpenFailuresDoNotNotify)
{
    writeMarkedMatrix(3, 4);
    auto before = readFileBytes(folder / "m.bin");
    writeFileBytes(folder / "in.bmp", bitmap4x3());
    writeFileBytes(folder / "in.png", grey4x3());
    std::filesystem::create_directory(folder / "folder.bin");
    const struct {
        const PictureFormat& format;
        const char* name;
        std::string picture, matrix;
        Outcome outcome;
    } cases[] = {
        {kBmp24, "bitmap absent", "absent.bmp", "m.bin", Outcome::pictureUnavailable},
        {kBmp24, "bitmap is a folder", "folder.bin", "m.bin", Outcome::pictureUnavailable},
        {kBmp24, "no matrix chosen", "in.bmp", "", Outcome::noMatrix},
        {kBmp24, "matrix absent", "in.bmp", "absent.bin", Outcome::noMatrix},
        {kBmp24, "matrix is a folder", "in.bmp", "folder.bin", Outcome::noMatrix},
        {kPng16, "image absent", "absent.png", "m.bin", Outcome::pictureUnavailable},
        {kPng16, "image is a folder", "folder.bin", "m.bin", Outcome::pictureUnavailable},
        {kPng16, "matrix absent", "in.png", "absent.bin", Outcome::noMatrix},
        {kPng16, "matrix is a folder", "in.png", "folder.bin", Outcome::noMatrix},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string{c.format.name} + ", " + c.name);
        notifications = 0;
        OperationResult result =
            c.format.importPicture(folder.path(), c.picture, c.matrix, 4, 3, [this] { ++notifications; });
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_NE(result.errorNumber, 0);
        EXPECT_EQ(notifications, 0);
    }
    EXPECT_EQ(readFileBytes(folder / "m.bin"), before);
    EXPECT_FALSE(std::filesystem::exists(folder / "absent.bin"));
}

// The notification comes before the first byte is read: a picture replaced
// while it runs is the one converted.
TEST_F(PictureExchangeTest, NotificationComesBeforeThePictureIsRead)
{
    for (const PictureFormat* format : {&kBmp24, &kPng16}) {
        SCOPED_TRACE(format->name);
        writeMarkedMatrix(3, 4);
        writeFileBytes(folder / format->importedName, {});

        auto result = format->importPicture(folder.path(), format->importedName, "m.bin", 4, 3, [&] {
            writeFileBytes(folder / format->importedName, format->pictureBytes(picture4x3()));
        });

        EXPECT_TRUE(result);
        EXPECT_EQ(readSamples(folder / "m.bin"), picture4x3().samples);
    }
}

// Every way the export stops before writing: an existing (retouched) file
// of the exported name keeps its bytes, and none is made where there was none.
TEST_F(PictureExchangeTest, ExportRefusalsLeaveAnExistingFileAsItWas)
{
    const std::vector<std::uint8_t> retouched{'r', 'e', 't', 'o', 'u', 'c', 'h', 'e', 'd'};
    writeSamples(folder / "m.bin", std::vector<std::int16_t>(16, 7));
    const struct {
        const PictureFormat& format;
        const char* name;
        std::string matrix;
        std::int32_t columns, rows;
        Outcome outcome;
    } cases[] = {
        {kBmp24, "no matrix chosen", "", 4, 4, Outcome::noMatrix},
        {kBmp24, "matrix absent", "absent.bin", 4, 4, Outcome::noMatrix},
        {kBmp24, "negative columns", "m.bin", -4, 4, Outcome::negativeSize},
        {kBmp24, "negative rows", "m.bin", 4, -4, Outcome::negativeSize},
        {kBmp24, "file past 4 GiB", "m.bin", 65534, 21846, Outcome::tooLarge},
        {kPng16, "no columns", "m.bin", 0, 2, Outcome::noPixels},
        {kPng16, "negative rows", "m.bin", 2, -1, Outcome::noPixels},
        {kPng16, "matrix absent", "absent.bin", 2, 2, Outcome::noMatrix},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string{c.format.name} + ", " + c.name);
        const std::filesystem::path exported = folder / c.format.exportedName;
        writeFileBytes(exported, retouched);
        OperationResult result = c.format.exportMatrix(folder.path(), c.matrix, c.columns, c.rows);
        EXPECT_FALSE(result);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(readFileBytes(exported), retouched);

        std::filesystem::remove(exported);
        EXPECT_EQ(c.format.exportMatrix(folder.path(), c.matrix, c.columns, c.rows).outcome, c.outcome);
        EXPECT_FALSE(std::filesystem::exists(exported));
    }
}

// The paint program's side of a round trip: ImageMagick 6 (Q16) fills a
// rectangle into the exported file with a colour that stands for a known
// sample, and saves it as it saves such files.
TEST_F(PictureExchangeTest, RectanglePaintedByImageMagickComesBack)
{
    TERRAFOLD_SKIP_WITHOUT(testing::kImageMagick);
    const struct {
        const PictureFormat& format;
        std::int32_t rows, columns;
        std::vector<std::string> paint;         // convert's arguments, the exported file first and the edited last
        bool longerBitmapHeader;                // whether convert saves a longer information header than the export's
        std::int32_t top, bottom, left, right;  // the rectangle in matrix rows and columns
        std::int16_t sample;
    } cases[] = {
        // Sample 1000 is (blue 232, green 62, red 3). The picture's top line
        // is stored last, so y 0 to 1 are matrix rows 3 and 2 of the 6 x 4
        // picture.
        {kBmp24,
         5,
         7,
         {"editable.bmp", "-fill", "rgb(3,62,232)", "-draw", "rectangle 1,0 3,1", "-type", "TrueColor", "-alpha", "off",
          "edited.bmp"},
         true,
         2,
         3,
         1,
         3,
         1000},
        // Grey 0x3039 = 12345 is the height 12345 - 32768 = -20423.
        {kPng16,
         6,
         9,
         {"heightmap.png", "+antialias", "-fill", "#303930393039", "-draw", "rectangle 2,1 5,3", "-depth", "16",
          "edited.png"},
         false,
         1,
         3,
         2,
         5,
         -20423},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format.name);
        const std::vector<std::int16_t> samples = placeSamples(c.rows, c.columns);
        writeSamples(folder / "m.bin", samples);
        ASSERT_TRUE(c.format.exportMatrix(folder.path(), "m.bin", c.columns, c.rows));
        const std::string edited = c.paint.back();

        auto run = testing::runProgram(IMAGEMAGICK6_CONVERT, c.paint, folder.path());
        ASSERT_EQ(run.exitCode, 0) << IMAGEMAGICK6_CONVERT << ": " << run.err;
        if (c.longerBitmapHeader) {
            ASSERT_NE(testing::fieldAt32(readFileBytes(folder / edited), 14), 40u) << "expected a longer header";
        }

        ASSERT_TRUE(import(c.format, c.columns, c.rows, edited));

        std::vector<std::int16_t> expected = samples;
        for (std::int32_t i = c.top; i <= c.bottom; ++i)
            for (std::int32_t j = c.left; j <= c.right; ++j) expected[c.columns * i + j] = c.sample;
        EXPECT_EQ(readSamples(folder / "m.bin"), expected);
    }
}

}  // namespace
}  // namespace terrafold
