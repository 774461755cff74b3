// The convert window's picture of a matrix: north up, each pixel the
// nearest sample, in the map bitmap's colours as the load would see the
// samples.
#include "ui/matrix_preview.h"

#include <QTest>
#include <cstdint>
#include <vector>

#include "core/map_bitmap.h"
#include "core/matrix_loading.h"
#include "tests/support/temp_folder.h"

namespace terrafold {
namespace {

std::uint32_t mapColour(float height, float scale)
{
    const PaletteEntry& entry = colourPalette()[paletteIndex(height, 0, scale)];
    return (std::uint32_t{entry[2]} << 16) | (std::uint32_t{entry[1]} << 8) | entry[0];
}

struct WrittenMatrix {
    dem::ConversionOptions options;
    dem::ConversionResult result;
};

// The samples as little-endian int16, row 0 first, with the summary the
// conversion would give them.
WrittenMatrix writeMatrix(const testing::TempFolder& folder, std::int64_t columns, std::int64_t rows,
                          const std::vector<std::int16_t>& samples, std::int16_t lowest, std::int16_t highest)
{
    WrittenMatrix written;
    written.options.matrixPath = folder / "out.bin";
    written.options.missingCode = -9999;
    std::vector<std::uint8_t> bytes;
    for (std::int16_t sample : samples) {
        bytes.push_back(static_cast<std::uint8_t>(sample & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((sample >> 8) & 0xFF));
    }
    testing::writeFileBytes(written.options.matrixPath, bytes);
    written.result.grid.columns = columns;
    written.result.grid.rows = rows;
    written.result.heights.lowest = lowest;
    written.result.heights.highest = highest;
    return written;
}

}  // namespace

class MatrixPreviewTest : public QObject {
    Q_OBJECT

private slots:
    void smallMatrixShowsEverySampleNorthUp();
    void largeMatrixShrinksToTheLongestSideKeepingItsProportions();
    void unreadableMatrixGivesNoPicture();
};

// A missing sample, and one outside the heights the load takes, show as 0
// does.
void MatrixPreviewTest::smallMatrixShowsEverySampleNorthUp()
{
    testing::TempFolder folder;
    auto matrix = writeMatrix(folder, 3, 2, {3000, 1500, -9999, 0, 9500, 750}, 0, 3000);
    platform::Picture picture = ui::matrixPreview(matrix.options, matrix.result, 256);
    QCOMPARE(picture.width, 3);
    QCOMPARE(picture.height, 2);
    float scale = heightScaleFor(0, 3000);
    std::vector<std::uint32_t> expected{mapColour(3000, scale), mapColour(1500, scale), mapColour(0, scale),
                                        mapColour(0, scale),    mapColour(0, scale),    mapColour(750, scale)};
    QVERIFY(expected[0] != expected[2]);
    QCOMPARE(picture.pixels, expected);
}

// 400 x 100 samples in 8 x 2 pixels: each pixel the sample nearest its
// centre, 25 columns and 25 rows in from its corner.
void MatrixPreviewTest::largeMatrixShrinksToTheLongestSideKeepingItsProportions()
{
    testing::TempFolder folder;
    std::vector<std::int16_t> samples;
    for (int row = 0; row < 100; ++row) {
        for (int column = 0; column < 400; ++column) samples.push_back(static_cast<std::int16_t>(column + 10 * row));
    }
    auto matrix = writeMatrix(folder, 400, 100, samples, 0, 1389);
    platform::Picture picture = ui::matrixPreview(matrix.options, matrix.result, 8);
    QCOMPARE(picture.width, 8);
    QCOMPARE(picture.height, 2);
    float scale = heightScaleFor(0, 1389);
    QCOMPARE(picture.pixels[0], mapColour(25 + 10 * 25, scale));
    QCOMPARE(picture.pixels[7], mapColour(375 + 10 * 25, scale));
    QCOMPARE(picture.pixels[8], mapColour(25 + 10 * 75, scale));
}

void MatrixPreviewTest::unreadableMatrixGivesNoPicture()
{
    testing::TempFolder folder;
    auto matrix = writeMatrix(folder, 3, 2, {1, 2, 3}, 0, 3);  // a row short
    QVERIFY(ui::matrixPreview(matrix.options, matrix.result, 256).empty());
    matrix.options.matrixPath = folder / "absent.bin";
    QVERIFY(ui::matrixPreview(matrix.options, matrix.result, 256).empty());
}

}  // namespace terrafold

QTEST_MAIN(terrafold::MatrixPreviewTest)
#include "matrix_preview_test.moc"
