/*
 * Pins the cfg and ini scenery descriptors byte for byte. Small prepare functions put a Workspace
 * into a known state; the table test then writes its descriptor into a fresh folder, reads the
 * file back and holds both the file and the matching text function to one expected string. The
 * other tests pin the text lengths, the land sizes worked out from the bounds, and how an infinite
 * value is printed.
 */
#include "core/scenery_descriptors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/text/descriptor_number_text.h"
#include "tests/support/temp_folder.h"

namespace terrafold {
namespace {

using testing::TempFolder;

// The braces select string's iterator-pair constructor, which copies the bytes one for one, so CR
// LF ends reach the comparison unchanged.
std::string fileText(const std::filesystem::path& path)
{
    auto bytes = testing::readFileBytes(path);
    return {bytes.begin(), bytes.end()};
}

// West 7, south 46, east 8, north 47 at scale 10, a 1201 x 1201 matrix.
void setWorkedExample(Workspace& workspace)
{
    // Bounds go west, south, east, north. In the expected texts east_coord is the west edge, 7,
    // and south_coord is the north edge negated, -47.
    workspace.bounds = {7, 46, 8, 47};
    workspace.scale = 10;
    workspace.columns = 1201;
    workspace.rows = 1201;
    workspace.missingValue = -9999;
}

// Needed because prepare is called for each case, and an empty std::function would throw. The zero
// north edge must come out as 0, not -0.
void leaveAtStartOfRun(Workspace&) {}

// North lies below south and the row count is negative, yet both are written as they stand.
// 100.0625 is exact in binary, so cutting it to six digits is a true tie, which must go up to
// 100.063. The ini land size is 3.5 degrees x 434.842 = 1521.95.
void setUnusualValues(Workspace& workspace)
{
    workspace.bounds = {-0.5f, -10, 3, -20.25f};
    workspace.scale = 100.0625f;
    workspace.columns = 2147483647;
    workspace.rows = -1;
    workspace.missingValue = -32768;
}

struct DescriptorCase {
    const char* name;
    MapLayout layout;
    std::function<void(Workspace&)> prepare;
    std::string text;
};

// Each descriptor is written to its file and read back whole: every byte,
// the CR LF line ends and the closing lines included.
TEST(SceneryDescriptorsTest, WrittenTextForEachLayout)
{
    const DescriptorCase cases[] = {
        {"worked example, cfg", MapLayout::cfg, setWorkedExample,
         "0\twaves_num\r\n"
         "4\tlands_num\r\n"
         "108.71\tland_size\r\n"
         "10\tk_alt\r\n"
         "7\teast_coord\r\n"
         "-47\tsouth_coord\r\n"
         "@\r\n"
         "This is a digital elevation scenery of the area\r\n"},
        {"worked example, ini", MapLayout::ini, setWorkedExample,
         "434.842\t[land_size]\r\n"
         "4\t[num_div]\r\n"
         "10\t[k_alt]\r\n"
         "1\t[scale]\r\n"
         "7\t[east_coord]\r\n"
         "-47\t[south_coord]\r\n"
         "1201\t[nx_matrix]\r\n"
         "1201\t[ny_matrix]\r\n"
         "0\t[nx_offset]\r\n"
         "0\t[ny_offset]\r\n"
         "-9999\t[missing_alt]\r\n"
         "@\r\n"
         "This is a digital elevation scenery of the area\r\n"},
        {"start of run, cfg: all zero", MapLayout::cfg, leaveAtStartOfRun,
         "0\twaves_num\r\n"
         "4\tlands_num\r\n"
         "0\tland_size\r\n"
         "0\tk_alt\r\n"
         "0\teast_coord\r\n"
         "0\tsouth_coord\r\n"
         "@\r\n"
         "This is a digital elevation scenery of the area\r\n"},
        {"values as the workspace holds them, ini", MapLayout::ini, setUnusualValues,
         "1521.95\t[land_size]\r\n"
         "4\t[num_div]\r\n"
         "100.063\t[k_alt]\r\n"
         "1\t[scale]\r\n"
         "-0.5\t[east_coord]\r\n"
         "20.25\t[south_coord]\r\n"
         "2147483647\t[nx_matrix]\r\n"
         "-1\t[ny_matrix]\r\n"
         "0\t[nx_offset]\r\n"
         "0\t[ny_offset]\r\n"
         "-32768\t[missing_alt]\r\n"
         "@\r\n"
         "This is a digital elevation scenery of the area\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        Workspace workspace;
        c.prepare(workspace);
        // The writer is given only the folder, so reading from this path also pins the file name
        // it picks for the layout.
        const std::filesystem::path path = folder / (c.layout == MapLayout::cfg ? "scenery.cfg" : "scenery.ini");

        ASSERT_TRUE(writeSceneryDescriptor(workspace, c.layout, folder.path()));

        EXPECT_EQ(fileText(path), c.text);
        EXPECT_EQ(c.layout == MapLayout::cfg ? sceneryCfgText(workspace) : sceneryIniText(workspace), c.text);
    }
}

// The worked example's lengths, as the reading program counts them.
TEST(SceneryDescriptorsTest, WorkedExampleLengths)
{
    Workspace workspace;
    EXPECT_EQ(sceneryCfgText(workspace).size(), 129u);
    setWorkedExample(workspace);
    // Eight more than at the start of a run: 108.71 for 0 adds five characters, 10 adds one and
    // -47 adds two.
    EXPECT_EQ(sceneryCfgText(workspace).size(), 137u);
    EXPECT_EQ(sceneryIniText(workspace).size(), 231u);
}

// The cfg size follows the south-north extent at about 108.71 a degree: 2 degrees give 217.421,
// half a degree 54.3552. The ini size follows the west-east extent at four times that rate, so 2
// degrees give 869.684.
TEST(SceneryDescriptorsTest, LandSizes)
{
    EXPECT_EQ(decimalText(sceneryCfgLandSize({7, 46, 8, 48})), "217.421");
    EXPECT_EQ(decimalText(sceneryCfgLandSize({7, 46, 8, 46.5f})), "54.3552");
    EXPECT_EQ(decimalText(sceneryIniLandSize({7, 46, 9, 47})), "869.684");
    // Held in single precision after the double-precision arithmetic.
    EXPECT_EQ(sceneryCfgLandSize({7, 46, 8, 47}), 108.710442f);
    // Bounds too far apart for single precision.
    EXPECT_EQ(decimalText(sceneryIniLandSize({-3e38f, 0, 3e38f, 0})), "inf");
}

TEST(SceneryDescriptorsTest, InfiniteScale)
{
    Workspace workspace;
    setUnusualValues(workspace);
    workspace.scale = std::numeric_limits<float>::infinity();
    // The leading line end makes inf the whole value, with no sign or digit before it.
    EXPECT_NE(sceneryCfgText(workspace).find("\r\ninf\tk_alt\r\n"), std::string::npos);
}

}  // namespace
}  // namespace terrafold
