// A request to stop (a signal, as the command line records it) during an
// import: before the matrix is written it stops with the matrix as it was;
// once the writing has begun it is held until the matrix is whole.
#include <gtest/gtest.h>
#include <png.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "core/editable_import.h"
#include "core/interruption.h"
#include "core/png_heightmap_import.h"
#include "tests/support/bitmap_fixture.h"
#include "tests/support/matrix_fixture.h"
#include "tests/support/png_fixture.h"
#include "tests/support/temp_folder.h"

namespace terrafold {
namespace {

using testing::TempFolder;

constexpr std::int32_t kColumns = 6;
constexpr std::int32_t kRows = 4;

using Import = OperationResult (*)(const std::filesystem::path& picture, const std::filesystem::path& matrix,
                                   const std::function<void()>& startNotification, const ProgressReport& progress);

OperationResult importBitmap(const std::filesystem::path& picture, const std::filesystem::path& matrix,
                             const std::function<void()>& startNotification, const ProgressReport& progress)
{
    return importEditableBitmapFile(picture, matrix, kColumns, kRows, startNotification, progress);
}

OperationResult importPng(const std::filesystem::path& picture, const std::filesystem::path& matrix,
                          const std::function<void()>& startNotification, const ProgressReport& progress)
{
    return importPngHeightmapFile(picture, matrix, kColumns, kRows, startNotification, progress);
}

std::vector<std::uint8_t> bitmapOf(const std::vector<std::int16_t>& samples)
{
    testing::BitmapShape shape;
    shape.width = kColumns;
    shape.height = kRows;
    shape.pixels = testing::pixelsForSamples(samples);
    return testing::bitmapBytes(shape);
}

std::vector<std::uint8_t> pngOf(const std::vector<std::int16_t>& samples)
{
    return testing::pngBytes({kColumns, kRows, 16, PNG_COLOR_TYPE_GRAY, false, testing::greyForSamples(samples)});
}

class ClearedInterruption {
public:
    ClearedInterruption() { clearInterruption(); }
    ~ClearedInterruption() { clearInterruption(); }
};

TEST(ImportInterruptionTest, StopsBeforeWritingOrFinishesTheMatrix)
{
    // Progress of the PNG import: the check pass is its first half, the
    // write pass its second; the bitmap import reports its write pass only.
    const struct {
        const char* what;
        Import import;
        std::vector<std::uint8_t> (*pictureOf)(const std::vector<std::int16_t>&);
        double requestAt;  // progress at which the signal comes; below 0: at the start notification
        bool written;
    } cases[] = {
        {"bitmap, before reading", importBitmap, bitmapOf, -1, false},
        {"bitmap, after the first row", importBitmap, bitmapOf, 0.25, true},
        {"PNG, before reading", importPng, pngOf, -1, false},
        {"PNG, while checking", importPng, pngOf, 0.125, false},
        {"PNG, after the first written row", importPng, pngOf, 0.625, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearedInterruption cleared;
        TempFolder folder;
        std::vector<std::int16_t> earlier(static_cast<std::size_t>(kColumns) * kRows, -7);
        std::vector<std::int16_t> picture(static_cast<std::size_t>(kColumns) * kRows);
        for (std::size_t k = 0; k < picture.size(); ++k) picture[k] = static_cast<std::int16_t>(10 * k);
        testing::writeSamples(folder / "m.bin", earlier);
        testing::writeFileBytes(folder / "in", c.pictureOf(picture));
        auto requestAtStart = [&] {
            if (c.requestAt < 0) requestInterruption(SIGINT);
        };
        auto requestOnProgress = [&](double fraction) {
            if (c.requestAt >= 0 && fraction >= c.requestAt) requestInterruption(SIGINT);
        };

        OperationResult result = c.import(folder / "in", folder / "m.bin", requestAtStart, requestOnProgress);

        EXPECT_EQ(interruptingSignal(), SIGINT);
        EXPECT_EQ(result.outcome, c.written ? Outcome::ok : Outcome::interrupted);
        EXPECT_EQ(testing::readSamples(folder / "m.bin"), c.written ? picture : earlier);
    }
}

}  // namespace
}  // namespace terrafold
