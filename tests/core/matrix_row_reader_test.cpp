#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/matrix_loading.h"
#include "core/resampling.h"
#include "tests/support/matrix_fixture.h"
#include "tests/support/temp_folder.h"

namespace terrafold {
namespace {

using testing::HeaderValues;
using testing::TempFolder;

constexpr float kEarlier = -4321;

void fillGrid(MapGrid& grid, float marker)
{
    for (int r = 0; r < MapGrid::kSize; ++r)
        for (int c = 0; c < MapGrid::kSize; ++c) grid.at(r, c) = marker;
}

// Bytes of a matrix file whose samples cover the whole 16-bit range, with
// one in ten the missing value, so that invalid samples turn up everywhere.
std::vector<std::uint8_t> matrixFileBytes(std::size_t byteCount, std::int32_t missingValue, std::uint32_t seed)
{
    std::mt19937 random{seed};
    std::uniform_int_distribution<int> anySample{-32768, 32767};
    std::vector<std::uint8_t> bytes(byteCount);
    for (std::size_t k = 0; k + 1 < byteCount; k += 2) {
        auto sample = static_cast<std::uint16_t>(random() % 10 == 0 ? missingValue : anySample(random));
        bytes[k] = static_cast<std::uint8_t>(sample);
        bytes[k + 1] = static_cast<std::uint8_t>(sample >> 8);
    }
    if (byteCount % 2 == 1) bytes.back() = 0x5A;
    return bytes;
}

// The grid a load gives when it reads the whole matrix in one block:
// rows x columns samples, those past the file's end 0, a last odd byte the
// low byte of its sample, then the validity rule and the resampling.
void resampleWholeMatrix(const std::vector<std::uint8_t>& fileBytes, std::int32_t rows, std::int32_t columns,
                         std::int32_t missingValue, float aspect, MapGrid& grid)
{
    std::vector<std::int16_t> samples(static_cast<std::size_t>(rows) * columns, 0);
    for (std::size_t k = 0; k < fileBytes.size() && k / 2 < samples.size(); ++k) {
        auto bits = static_cast<std::uint16_t>(samples[k / 2]);
        bits |= static_cast<std::uint16_t>(fileBytes[k] << (k % 2 == 0 ? 0 : 8));
        samples[k / 2] = static_cast<std::int16_t>(bits);
    }
    replaceInvalidSamples(samples, missingValue);
    resampleToGrid(samples, rows, columns, aspect, grid);
}

std::int64_t firstDifferentCell(const MapGrid& a, const MapGrid& b)
{
    for (std::size_t k = 0; k < MapGrid::kCellCount; ++k) {
        // Bit for bit, so that -0 against 0 and one NaN against another count.
        // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
        if (std::memcmp(a.data() + k, b.data() + k, sizeof(float)) != 0) return static_cast<std::int64_t>(k);
    }
    return -1;
}

// The load reads only the matrix rows the grid touches, and of them only
// the leading columns it reaches. Whatever the shape of the matrix and the
// length of its file, the grid must be bit for bit the one a load of the
// whole matrix gives, and cells the matrix does not reach keep their values.
TEST(RowReadingLoadTest, GivesTheGridOfTheWholeMatrix)
{
    constexpr std::int64_t kExact = -1;
    const struct {
        const char* shape;
        std::int32_t rows, columns;
        const char* latitude;  // south and north alike
        std::int64_t fileBytes;
        std::int32_t missingValue;
    } cases[] = {
        {"square, aspect below 1", 1201, 1201, "45.5", kExact, -9999},
        {"fewer rows than the grid, so grid rows share matrix rows", 300, 301, "0", kExact, -9999},
        {"wide, aspect far above 1: a few leading columns of each row", 40, 3000, "0", kExact, -9999},
        {"tall: most matrix rows lie between two grid rows", 5000, 9, "45.5", kExact, -9999},
        {"two rows", 2, 700, "0", kExact, -9999},
        {"rows longer than the grid and all of them reached", 1100, 3001, "75", kExact, -9999},
        {"short file ending in an odd byte inside a row", 300, 301, "45.5", 2 * 301 * 150 + 2 * 17 + 1, -9999},
        {"short file ending inside the leading columns of a wide matrix", 40, 3000, "0", 2 * 3000 * 20 + 21, -9999},
        {"short file ending before the second row", 50, 60, "0", 70, -9999},
        {"empty file", 50, 60, "0", 0, -9999},
        {"file longer than the matrix", 50, 60, "45.5", 2 * 50 * 60 + 999, -9999},
        {"missing value no sample can take", 200, 250, "45.5", kExact, 40000},
        {"missing value 0", 200, 250, "45.5", kExact, 0},
    };
    std::uint32_t seed = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        TempFolder folder;
        std::size_t byteCount = c.fileBytes == kExact ? 2 * static_cast<std::size_t>(c.rows) * c.columns
                                                      : static_cast<std::size_t>(c.fileBytes);
        auto bytes = matrixFileBytes(byteCount, c.missingValue, seed++);
        testing::writeFileBytes(folder / "m.bin", bytes);
        HeaderValues header;
        header.rows = std::to_string(c.rows);
        header.columns = std::to_string(c.columns);
        header.south = header.north = c.latitude;
        header.missingValue = std::to_string(c.missingValue);
        testing::writeHeader(folder / "m.hdr", header);

        Workspace workspace;
        fillGrid(workspace.grid, kEarlier);
        workspace.matrixFileName = "m.bin";
        ASSERT_EQ(loadMatrix(workspace, folder.path()).outcome, Outcome::ok);

        MapGrid expected;
        fillGrid(expected, kEarlier);
        resampleWholeMatrix(bytes, c.rows, c.columns, c.missingValue, workspace.aspect, expected);
        std::int64_t cell = firstDifferentCell(workspace.grid, expected);
        EXPECT_EQ(cell, -1) << "first different cell: row " << cell / MapGrid::kSize << ", column "
                            << cell % MapGrid::kSize;
    }
}

// Up to the limit the whole matrix need not fit in memory: a header that
// announces 32767 x 32768 samples (2 GiB) loads from a file of two rows,
// and the rows past its end enter as height 0.
TEST(RowReadingLoadTest, LargestCountThatFitsLoadsFromAShortFile)
{
    TempFolder folder;
    std::vector<std::int16_t> twoRows(std::size_t{2} * 32768, 700);
    testing::writeSamples(folder / "m.bin", twoRows);
    testing::writeHeader(folder / "m.hdr", {.south = "0", .north = "0", .rows = "32767", .columns = "32768"});

    Workspace workspace;
    workspace.matrixFileName = "m.bin";
    ASSERT_EQ(loadMatrix(workspace, folder.path()).outcome, Outcome::ok);

    EXPECT_EQ(workspace.grid.at(0, 0), 700.0f);
    EXPECT_EQ(workspace.grid.at(0, 1023), 700.0f);
    EXPECT_EQ(workspace.grid.at(1, 0), 0.0f) << "grid row 1 lies between matrix rows 32 and 33";
    EXPECT_EQ(workspace.grid.at(1023, 1023), 0.0f);
}

}  // namespace
}  // namespace terrafold
