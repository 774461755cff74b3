/*
 * Checks the loading of a height matrix into a Workspace: first three helper functions by tables
 * of cases, then whole loads from files written to a temp folder. The fixture fills the Workspace
 * with marks beforehand, so that an assertion can tell a field the load wrote from one it left
 * alone. Together the tests pin down the order of a load: the header's fields are stored first, a
 * wrong type, an oversized count or an absent matrix file then stops it, and only after that do
 * aspect and grid change. The scale is derived even when the load stops early.
 */
#include "core/matrix_loading.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "tests/support/matrix_fixture.h"
#include "tests/support/temp_folder.h"

namespace terrafold {
namespace {

using testing::HeaderValues;
using testing::TempFolder;
using testing::writeMatrix;

TEST(HeightScaleTest, SpanOf255StepsNeverBelowOne)
{
    // The scale is the span divided by 255, held at 1 or more: -100..200 gives 300 / 255 =
    // 1.1764706. A minimum above 0 counts as 0, so 500..4000 gives 4000 / 255 = 15.686275 and not
    // 3500 / 255, while -300..-100 spans 200 and stays at 1.
    const struct {
        float heightMin, heightMax, scale;
    } cases[] = {
        {0, 100, 1.0f},
        {0, 255, 1.0f},
        {-100, 200, 1.1764706f},
        {500, 4000, 15.686275482177734f},
        {0, 256, 1.0039216f},
        {210, 4807, 18.850981f},
        {0, 0, 1.0f},
        {-300, -100, 1.0f},
    };
    for (auto c : cases)
        EXPECT_EQ(heightScaleFor(c.heightMin, c.heightMax), c.scale) << c.heightMin << ".." << c.heightMax;
}

// Through the function the load runs on every row it reads.
TEST(SampleValidityTest, RangeAndMissingValue)
{
    // A sample is valid from -8999 to 8999 unless it equals the missing value. That comparison
    // needs all 32 bits: 70000 - 65536 = 4464 and 65541 - 65536 = 5, so a missing value cut to 16
    // bits would wrongly drop these two samples.
    const struct {
        std::int16_t sample;
        std::int32_t missingValue;
        bool valid;
    } cases[] = {
        {8999, -9999, true},   {-8999, -9999, true},   {9000, -9999, false}, {32767, -9999, false},
        {-9000, -9999, false}, {-32768, -9999, false}, {5, 5, false},        {5, 40000, true},
        {-1, -1, false},       {-9999, -9999, false},  {4464, 70000, true},  {5, 65541, true},
    };
    for (auto c : cases) {
        // The trailing 1 is valid in every case and shows that a replacement touches nothing but
        // the invalid sample.
        std::vector<std::int16_t> samples{c.sample, 1};
        replaceInvalidSamples(samples, c.missingValue);
        EXPECT_EQ(samples, (std::vector<std::int16_t>{c.valid ? c.sample : std::int16_t{0}, 1}))
            << c.sample << " / " << c.missingValue;
    }
}

TEST(SampleCountTest, ByteCountMustFitSigned32Bits)
{
    // At two bytes a sample, 32767 x 32768 needs 2147418112 bytes, under the limit of 2147483647,
    // and 32768 x 32768 needs 2147483648, one too many. -65536 x -65536 is 4294967296, which would
    // wrap to 0 in 32 bits, so the product must be judged in a wider type.
    const struct {
        std::int32_t rows, columns;
        bool fits;
    } cases[] = {
        {32767, 32768, true},
        {32768, 32768, false},
        {2147483647, 2, false},
        {0, 5, true},
        {-5, -5, true},
        {-65536, -65536, false},
        {-2147483647 - 1, -2, false},
        {-65536, 65536, true},
        {2147483647, -2147483647 - 1, true},
    };
    for (auto c : cases) EXPECT_EQ(sampleCountFits(c.rows, c.columns), c.fits) << c.rows << " x " << c.columns;
}

// GoogleTest builds a new fixture object for each test, so folder and workspace are not shared
// between tests. Cases looped inside one test do share them and call SetUp again to put the marks
// back.
class LoadMatrixTest : public ::testing::Test {
protected:
    // A Workspace as an earlier load might have left it: a marked grid and
    // header fields that differ from every fixture's.
    void SetUp() override
    {
        for (int r = 0; r < MapGrid::kSize; ++r)
            for (int c = 0; c < MapGrid::kSize; ++c) workspace.grid.at(r, c) = kEarlier;
        workspace.bounds = {1, 2, 3, 4};
        workspace.rows = 2;
        workspace.columns = 2;
        // These heights span 300, so a scale derived from them is 1.1764706 and cannot be mistaken
        // for the 18.850981 that the fixture header's heights give.
        workspace.heightMin = -100;
        workspace.heightMax = 200;
        workspace.missingValue = 77;
        workspace.aspect = 0.25f;
        workspace.offset = 3;
        workspace.greyscale = 1;
    }

    OperationResult load(const std::string& name)
    {
        workspace.matrixFileName = name;
        return loadMatrix(workspace, folder.path());
    }

    bool headerFieldsUnchanged() const
    {
        return workspace.bounds.west == 1 && workspace.bounds.north == 4 && workspace.rows == 2 &&
               workspace.columns == 2 && workspace.heightMin == -100 && workspace.heightMax == 200 &&
               workspace.missingValue == 77;
    }

    // The samples written in this file are all 0 or more, so resampling them cannot produce this
    // mark: a cell that holds it was not written.
    static constexpr float kEarlier = -4321;
    TempFolder folder;
    Workspace workspace;
};

TEST_F(LoadMatrixTest, ExampleHeaderGivesAspectAndScale)
{
    std::vector<std::int16_t> samples(std::size_t{1201} * 1201, 300);
    writeMatrix(folder.path(), "alps", 1201, 1201, samples);

    OperationResult result = load("alps.bin");

    EXPECT_EQ(result.outcome, Outcome::ok);
    EXPECT_EQ(result.file, "alps.hdr");
    // The cosine of 45.5 degrees. The scale below is 4807 / 255, and the samples share one height
    // so that the expected cell does not depend on the resampling.
    EXPECT_EQ(workspace.aspect, 0.70090926f);
    EXPECT_EQ(workspace.scale, 18.850981f);
    EXPECT_EQ(workspace.missingValue, -9999);
    EXPECT_EQ(workspace.grid.at(0, 0), 300.0f);
    EXPECT_EQ(workspace.offset, 3) << "the load never changes offset";
    EXPECT_EQ(workspace.greyscale, 1) << "nor greyscale";
    EXPECT_EQ(workspace.matrixFileName, "alps.bin");
}

TEST_F(LoadMatrixTest, MissingHeaderChangesNothingButScale)
{
    OperationResult result = load("absent.bin");

    EXPECT_EQ(result.outcome, Outcome::noHeader);
    EXPECT_TRUE(headerFieldsUnchanged());
    EXPECT_EQ(workspace.scale, 1.1764706f) << "derived from -100..200";
    EXPECT_EQ(workspace.aspect, 0.25f);
    EXPECT_EQ(workspace.grid.at(0, 0), kEarlier);
}

TEST_F(LoadMatrixTest, StartValuesWithoutHeaderGiveScaleOne)
{
    // A Workspace of its own, because SetUp's heights would give 1.1764706. Here the heights a new
    // Workspace starts with remain, and they must not span more than 255.
    Workspace fresh;
    loadMatrix(fresh, folder.path());
    EXPECT_EQ(fresh.scale, 1.0f);
}

TEST_F(LoadMatrixTest, StopsAfterTheHeaderWhenTheTypeIsWrong)
{
    // The type has to match exactly: other case, an added character or a split word is refused.
    for (const char* type : {"INT16", "int16;", "int 16"}) {
        SetUp();
        HeaderValues header;
        header.type = type;
        writeMatrix(folder.path(), "alps", 2, 2, {1, 2, 3, 4}, header);

        OperationResult result = load("alps.bin");

        EXPECT_EQ(result.outcome, Outcome::badType) << type;
        EXPECT_EQ(workspace.grid.at(0, 0), kEarlier) << type;
        EXPECT_EQ(workspace.aspect, 0.25f) << type;
        // "int 16" is two tokens and moves every later value off its position.
        if (std::string{type} != "int 16") {
            EXPECT_EQ(workspace.bounds.west, 6.5f) << type;
            EXPECT_EQ(workspace.scale, 18.850981f) << "derived from the header's heights";
        }
    }
}

TEST_F(LoadMatrixTest, StopsWhenTheSampleCountCannotBeHeld)
{
    HeaderValues header;
    // 32768 x 32768 samples take 2147483648 bytes, one more than fits. The small matrix file is
    // there so that the outcome cannot stem from an absent one.
    header.rows = header.columns = "32768";
    testing::writeHeader(folder / "big.hdr", header);
    testing::writeSamples(folder / "big.bin", {1, 2});

    OperationResult result = load("big.bin");

    EXPECT_EQ(result.outcome, Outcome::noStorage);
    EXPECT_EQ(workspace.rows, 32768);
    EXPECT_EQ(workspace.grid.at(0, 0), kEarlier);
    EXPECT_EQ(workspace.scale, 18.850981f);
}

TEST_F(LoadMatrixTest, StopsWhenTheMatrixFileIsMissing)
{
    testing::writeHeader(folder / "alps.hdr", {});

    OperationResult result = load("alps.bin");

    EXPECT_EQ(result.outcome, Outcome::noMatrix);
    EXPECT_EQ(workspace.rows, 1201);
    // The header that determines the aspect is already stored, but the aspect is not derived
    // before the matrix file has opened.
    EXPECT_EQ(workspace.aspect, 0.25f);
    EXPECT_EQ(workspace.grid.at(0, 0), kEarlier);
    EXPECT_EQ(workspace.scale, 18.850981f);
}

TEST_F(LoadMatrixTest, FolderInPlaceOfAFileCannotBeOpened)
{
    // On some platforms a folder opens for reading and fails only at the first read, so a
    // successful open alone would not prove that a file is there.
    std::filesystem::create_directory(folder / "alps.hdr");
    EXPECT_EQ(load("alps.bin").outcome, Outcome::noHeader);

    std::filesystem::remove(folder / "alps.hdr");
    testing::writeHeader(folder / "alps.hdr", {});
    std::filesystem::create_directory(folder / "alps.bin");
    EXPECT_EQ(load("alps.bin").outcome, Outcome::noMatrix);
}

TEST_F(LoadMatrixTest, MatrixWithoutBinIsItsOwnHeader)
{
    // This name is not turned into a .hdr name, so the samples themselves are read as header text,
    // which has no int16 where the type belongs.
    testing::writeSamples(folder / "alps.dem", {1, 2, 3, 4});
    OperationResult result = load("alps.dem");
    EXPECT_EQ(result.outcome, Outcome::badType);
    EXPECT_EQ(result.file, "alps.dem");
}

TEST_F(LoadMatrixTest, InvalidSamplesEnterAsZero)
{
    HeaderValues header;
    // Latitude 0 gives aspect 1, so the two matrix columns stretch over the full width of the
    // grid.
    header.north = header.south = "0";
    header.missingValue = "5";
    // Row 0: 5 (missing) and 9000 (out of range); row 1: 0 and 100.
    writeMatrix(folder.path(), "m", 2, 2, {5, 9000, 0, 100}, header);

    ASSERT_EQ(load("m.bin").outcome, Outcome::ok);
    // This is 100 * 256 / 1023: only the sample of 100 adds height. The cell checked next lies on
    // the 9000, which entered as 0.
    EXPECT_EQ(workspace.grid.at(512, 256), 25.024437f);
    EXPECT_EQ(workspace.grid.at(0, 1023), 0.0f);
}

TEST_F(LoadMatrixTest, ShortMatrixFileGivesZeroForMissingSamples)
{
    HeaderValues header;
    header.north = header.south = "0";
    // Four samples announced, the file holds the first row only.
    writeMatrix(folder.path(), "m", 2, 2, {100, 100}, header);

    // A short file is not a failure. The second row was never read, and the grid's last row shows
    // it as 0.
    ASSERT_EQ(load("m.bin").outcome, Outcome::ok);
    EXPECT_EQ(workspace.grid.at(0, 0), 100.0f);
    EXPECT_EQ(workspace.grid.at(1023, 0), 0.0f);
}

// Two negative sizes multiply to a positive count, held to the same limit as
// any other; a zero or a negative product needs no storage and reads nothing.
TEST_F(LoadMatrixTest, NonPositiveSizesWriteNoCell)
{
    // -4 x -4 counts 16 samples and passes the limit, yet negative sizes give nothing to resample.
    // The last two products are both 4294967296, which 32-bit arithmetic would wrap to 0 and take
    // for an empty matrix.
    const struct {
        const char* rows;
        const char* columns;
        Outcome outcome;
    } cases[] = {
        {"0", "1201", Outcome::ok},
        {"-4", "1201", Outcome::ok},
        {"-4", "-4", Outcome::ok},
        {"-65536", "-65536", Outcome::noStorage},
        {"-2147483648", "-2", Outcome::noStorage},
    };
    for (auto c : cases) {
        SetUp();
        HeaderValues header;
        header.rows = c.rows;
        header.columns = c.columns;
        testing::writeHeader(folder / "m.hdr", header);
        testing::writeSamples(folder / "m.bin", {1, 2, 3, 4});

        EXPECT_EQ(load("m.bin").outcome, c.outcome) << c.rows << " x " << c.columns;
        EXPECT_EQ(workspace.grid.at(0, 0), kEarlier) << c.rows << " x " << c.columns;
        EXPECT_EQ(workspace.grid.at(1023, 1023), kEarlier) << c.rows << " x " << c.columns;
        if (c.outcome == Outcome::noStorage) {
            EXPECT_EQ(workspace.aspect, 0.25f) << c.rows << " x " << c.columns;
        }
        EXPECT_EQ(workspace.scale, 18.850981f) << c.rows << " x " << c.columns;
    }
}

TEST_F(LoadMatrixTest, EarlyEndingHeaderLoadsWithTheEarlierSize)
{
    // The header text below ends before its rows and columns, so these zeros stay in force. With
    // SetUp's 2 x 2 the four samples would overwrite the marks.
    workspace.rows = 0;
    workspace.columns = 0;
    testing::writeTextFile(folder / "m.hdr", "1 2 3 4 5 int16 7 8 9 10 11 6.5 13 14 45 16 17 7.5 19 20");
    testing::writeSamples(folder / "m.bin", {1, 2, 3, 4});

    OperationResult result = load("m.bin");

    EXPECT_EQ(result.outcome, Outcome::ok);
    // The header reader ends failed on this text (its own table says so); the load goes on.
    EXPECT_EQ(workspace.bounds.east, 7.5f);
    // The text holds 20 values, 7.5 being the 18th, and stops before north, which keeps SetUp's 4.
    EXPECT_EQ(workspace.bounds.north, 4.0f);
    EXPECT_EQ(workspace.grid.at(0, 0), kEarlier);
}

TEST_F(LoadMatrixTest, NarrowerSecondLoadKeepsTheFirstLoadsRightHalf)
{
    HeaderValues flat;
    flat.north = flat.south = "0";
    writeMatrix(folder.path(), "first", 2, 2, {10, 10, 10, 10}, flat);
    ASSERT_EQ(load("first.bin").outcome, Outcome::ok);
    ASSERT_EQ(workspace.aspect, 1.0f);

    HeaderValues north;
    // The cosine of 60 degrees is 0.5, so the second load writes columns 0 to 511. The grid is not
    // cleared first, which leaves the first load's 10 in columns 512 to 1023.
    north.north = north.south = "60";
    writeMatrix(folder.path(), "second", 3, 3, std::vector<std::int16_t>(9, 20), north);
    ASSERT_EQ(load("second.bin").outcome, Outcome::ok);

    EXPECT_EQ(workspace.grid.at(100, 511), 20.0f);
    EXPECT_EQ(workspace.grid.at(100, 512), 10.0f);
    EXPECT_EQ(workspace.grid.at(100, 1023), 10.0f);
}

}  // namespace
}  // namespace terrafold
