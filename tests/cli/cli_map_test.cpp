/*
 * Runs the map command and checks the two files it writes, a bitmap and a text descriptor, in both
 * the cfg and the ini layout. A flat 2 x 2 matrix keeps the arithmetic easy to follow: each sample
 * goes through the same offset and scale, so one pixel byte is enough to check them. Other tests
 * type values over those of the load, or make the load, the bitmap or the descriptor fail. The
 * bitmap is written before the descriptor, and the failure tests rely on that order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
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

// 54 bytes of bitmap headers and 256 palette entries of 4 bytes make 1,078; the 1,048,576 pixel
// bytes after them are 1024 x 1024 at one byte each. The offsets 54 and 1078 used below come from
// the same sum.
constexpr std::size_t kBitmapSize = 1049654;
constexpr const char* kClosingLines = "@\r\nThis is a digital elevation scenery of the area\r\n";

std::string fileText(const std::filesystem::path& path)
{
    // Read as raw bytes, so the \r\n line ends reach the comparisons unconverted.
    auto bytes = testing::readFileBytes(path);
    return {bytes.begin(), bytes.end()};
}

// A 2 x 2 matrix of height 100 under the default test header: west 6.5,
// south 45, east 7.5, north 46, heights 210 to 4807, so the load derives a
// scale of 18.851.
void writeFlatMatrix(const std::filesystem::path& folder)
{
    testing::writeMatrix(folder, "m", 2, 2, {100, 100, 100, 100});
}

TEST(CliMapTest, CfgLayoutIsTheDefaultAndLandsInTheCurrentFolder)
{
    TempFolder folder;
    writeFlatMatrix(folder.path());

    auto run = runCli({"map", "m.bin"}, folder.path());

    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The east_coord line carries the header's west, 6.5, and the south_coord line its north, 46,
    // with the sign turned. Numbers print with six significant digits, so the scale 18.85098
    // appears as 18.851.
    EXPECT_EQ(fileText(folder / "scenery.cfg"), std::string{"0\twaves_num\r\n"
                                                            "4\tlands_num\r\n"
                                                            "108.71\tland_size\r\n"
                                                            "18.851\tk_alt\r\n"
                                                            "6.5\teast_coord\r\n"
                                                            "-46\tsouth_coord\r\n"} +
                                                    kClosingLines);
    auto bitmap = testing::readFileBytes(folder / "map.bmp");
    ASSERT_EQ(bitmap.size(), kBitmapSize);
    EXPECT_EQ(bitmap[54], 255);  // colour palette: entry 0 is light blue
    // The first pixel byte: 100 / 18.851 is about 5.3, and the fraction is dropped.
    EXPECT_EQ(bitmap[1078], 5);  // 100 / 18.851
    // These two names belong to the ini layout, so a run must not leave files of both layouts.
    EXPECT_FALSE(std::filesystem::exists(folder / "dtm.bmp"));
    EXPECT_FALSE(std::filesystem::exists(folder / "scenery.ini"));
}

TEST(CliMapTest, IniLayoutWithTypedFieldsIntoAnOutputFolder)
{
    TempFolder folder;
    writeFlatMatrix(folder.path());
    std::filesystem::create_directory(folder / "out");

    // All typed values differ from the header's and the load's, so each one found in the output
    // must come from the command line.
    auto run = runCli({"map", "m.bin", "--layout", "ini", "-o", "out", "--scale", "2.5", "--offset", "-50", "--columns",
                       "12", "--rows", "34", "--greyscale"},
                      folder.path());

    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The typed scale goes to the k_alt line, while the line named scale stays 1. The typed offset
    // has no line here, since nx_offset and ny_offset stay 0; it shows only in the pixels. The
    // land size is, within rounding, four times the 108.71 of the cfg layout.
    EXPECT_EQ(fileText(folder / "out" / "scenery.ini"), std::string{"434.842\t[land_size]\r\n"
                                                                    "4\t[num_div]\r\n"
                                                                    "2.5\t[k_alt]\r\n"
                                                                    "1\t[scale]\r\n"
                                                                    "6.5\t[east_coord]\r\n"
                                                                    "-46\t[south_coord]\r\n"
                                                                    "12\t[nx_matrix]\r\n"
                                                                    "34\t[ny_matrix]\r\n"
                                                                    "0\t[nx_offset]\r\n"
                                                                    "0\t[ny_offset]\r\n"
                                                                    "-9999\t[missing_alt]\r\n"} +
                                                            kClosingLines);
    auto bitmap = testing::readFileBytes(folder / "out" / "dtm.bmp");
    ASSERT_EQ(bitmap.size(), kBitmapSize);
    // Palette entry 37 starts at 54 + 4 x 37 = 202 and holds blue, green, red and a reserved byte.
    // In the grey palette each colour equals the index.
    EXPECT_EQ(std::vector<std::uint8_t>(bitmap.begin() + 54 + std::ptrdiff_t{4} * 37,
                                        bitmap.begin() + 54 + std::ptrdiff_t{4} * 38),
              (std::vector<std::uint8_t>{37, 37, 37, 0}));  // grey palette
    // The offset is added before the division, so -50 lowers the height.
    EXPECT_EQ(bitmap[1078], 20);                            // (100 - 50) / 2.5
    EXPECT_FALSE(std::filesystem::exists(folder / "dtm.bmp"));
    EXPECT_FALSE(std::filesystem::exists(folder / "map.bmp"));
}

// Only the load derives the scale; height limits typed afterwards leave it.
TEST(CliMapTest, HeightLimitsDoNotRecomputeTheScale)
{
    TempFolder folder;
    writeFlatMatrix(folder.path());

    // Deriving the scale again from the typed maximum would give 99999 / 255, about 392, in place
    // of 18.851.
    auto run = runCli({"map", "m.bin", "--height-max", "99999", "--height-min", "-500"}, folder.path());

    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(fileText(folder / "scenery.cfg").find("\r\n18.851\tk_alt\r\n"), std::string::npos);
}

// A text the dialog takes is taken, with the value the dialog gives it.
TEST(CliMapTest, TypedTextIsTakenAsTheDialogTakesIt)
{
    // Blanks around a number are skipped and leading zeros stay decimal. 1e40 is beyond the range
    // of a float and becomes infinity, while whole numbers out of range stop at the nearest 32-bit
    // limit. In the padded text the 1 and 30 spaces fill 31 characters, which puts the x just past
    // what is read.
    const struct {
        std::vector<std::string> arguments;
        std::string line;
    } cases[] = {
        {{"--scale", " 007\t"}, "\r\n7\t[k_alt]\r\n"},
        {{"--scale=-3"}, "\r\n-3\t[k_alt]\r\n"},
        {{"--scale", "1e40"}, "\r\ninf\t[k_alt]\r\n"},
        {{"--scale", "1" + std::string(30, ' ') + "x"}, "\r\n1\t[k_alt]\r\n"},  // the 32nd character is unread
        {{"--columns", "2147483648"}, "\r\n2147483647\t[nx_matrix]\r\n"},
        {{"--rows", "-99999999999"}, "\r\n-2147483648\t[ny_matrix]\r\n"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        writeFlatMatrix(folder.path());
        // The ini layout is used because it has lines for columns and rows as well as for the
        // scale.
        std::vector<std::string> arguments = {"map", "m.bin", "--layout", "ini"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());

        auto run = runCli(arguments, folder.path());

        ASSERT_EQ(run.exitCode, 0) << c.arguments[0] << ": " << run.err;
        // Each expected line starts with the line end before it, so 7 cannot match the tail of a
        // longer number such as 17.
        EXPECT_NE(fileText(folder / "scenery.ini").find(c.line), std::string::npos) << c.arguments[0];
    }
}

// A text the dialog refuses is a usage error naming the option; nothing is
// loaded or written.
TEST(CliMapTest, RefusedTextIsAUsageError)
{
    // Whole-number fields take neither a fraction, a hexadecimal prefix nor an exponent: 1e3 is
    // refused for columns, although the scale takes 1e40. The x of 12x stands within the
    // characters that are read, so here it counts.
    const struct {
        const char* option;
        const char* text;
    } cases[] = {
        {"--scale", "abc"}, {"--offset", ""},     {"--height-min", "-0"}, {"--height-max", "1,5"},
        {"--scale", "12x"}, {"--columns", "2.5"}, {"--rows", "0x10"},     {"--columns", "1e3"},
    };
    for (auto c : cases) {
        TempFolder folder;
        writeFlatMatrix(folder.path());

        auto run = runCli({"map", "m.bin", c.option, c.text}, folder.path());

        EXPECT_EQ(run.exitCode, 2) << c.option << " \"" << c.text << '"';
        EXPECT_NE(run.err.find(c.option), std::string::npos) << run.err;
        // The bitmap is the first output, so its absence shows that writing never began.
        EXPECT_FALSE(std::filesystem::exists(folder / "map.bmp"));
    }
    TempFolder folder;
    writeFlatMatrix(folder.path());
    EXPECT_EQ(runCli({"map", "m.bin", "--layout", "bmp"}, folder.path()).exitCode, 2);
}

TEST(CliMapTest, FailedLoadWritesNothing)
{
    TempFolder folder;
    testing::writeSamples(folder / "m.bin", {1, 2, 3, 4});  // no header beside it

    auto run = runCli({"map", "m.bin"}, folder.path());

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("terrafold-cli: m.hdr: "), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "map.bmp"));
    EXPECT_FALSE(std::filesystem::exists(folder / "scenery.cfg"));
}

TEST(CliMapTest, BitmapThatCannotBeCreatedStopsBeforeTheDescriptor)
{
    TempFolder folder;
    writeFlatMatrix(folder.path());
    // A folder in the bitmap's place makes opening it fail for every user, root included, which a
    // permission bit would not.
    std::filesystem::create_directory(folder / "map.bmp");

    auto run = runCli({"map", "m.bin"}, folder.path());

    EXPECT_TRUE(failedWith(run, 1, "terrafold-cli: map.bmp: Is a directory\n", {folder / "scenery.cfg"}));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "map.bmp"));
}

TEST(CliMapTest, FullDiskFailures)
{
    // /dev/full can be opened but refuses each write with "No space left on device", which stands
    // in for a disk that fills up after the file was created.
    TERRAFOLD_SKIP_WITHOUT(testing::kAlwaysFullDevice);
    TempFolder folder;
    writeFlatMatrix(folder.path());
    std::filesystem::create_directory(folder / "bitmap");
    std::filesystem::create_symlink("/dev/full", folder / "bitmap" / "dtm.bmp");
    std::filesystem::create_directory(folder / "descriptor");
    std::filesystem::create_symlink("/dev/full", folder / "descriptor" / "scenery.ini");

    auto bitmap = runCli({"map", "m.bin", "--layout", "ini", "-o", "bitmap"}, folder.path());
    EXPECT_TRUE(failedWith(bitmap, 1, "terrafold-cli: bitmap/dtm.bmp: No space left on device\n",
                           {folder / "bitmap" / "scenery.ini"}));

    // The descriptor is short enough to wait in a stream buffer, so its failure may come to light
    // only when the file is flushed or closed.
    auto descriptor = runCli({"map", "m.bin", "--layout", "ini", "-o", "descriptor"}, folder.path());
    EXPECT_TRUE(failedWith(descriptor, 1, "terrafold-cli: descriptor/scenery.ini: No space left on device\n"));
    // The device is not the tool's to remove.
    EXPECT_EQ(std::filesystem::read_symlink(folder / "bitmap" / "dtm.bmp"), "/dev/full");
    EXPECT_EQ(std::filesystem::read_symlink(folder / "descriptor" / "scenery.ini"), "/dev/full");
    // A failed descriptor does not undo the bitmap finished before it, which stays at full length.
    EXPECT_EQ(testing::readFileBytes(folder / "descriptor" / "dtm.bmp").size(), kBitmapSize);
}

}  // namespace
}  // namespace terrafold
