// convert and the files around it: the inputs it reads are never written
// over, and an earlier matrix survives any failure.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli/cli_test_support.h"
#include "tests/dem/raster_fixture.h"
#include "tests/support/matrix_fixture.h"
#include "tests/support/temp_folder.h"

namespace terrafold {
namespace {

using testing::degreeTile;
using testing::runCli;
using testing::TempFolder;
using testing::TestRaster;
using testing::writeRaster;

// Every entry of the folder with its bytes (a link's target for a link).
// Subfolders are not entered.
std::map<std::string, std::string> folderSnapshot(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> snapshot;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename();
        if (entry.is_directory()) {
            snapshot[name] = "folder";
        } else if (entry.is_symlink()) {
            snapshot[name] = "link to " + std::filesystem::read_symlink(entry.path()).string();
        } else {
            auto bytes = testing::readFileBytes(entry.path());
            snapshot[name] = std::string(bytes.begin(), bytes.end());
        }
    }
    return snapshot;
}

TestRaster tileIn(const std::string& driver)
{
    TestRaster raster = degreeTile(6, 46, 5, [](int column, int row) { return 100 + column + row; });
    raster.driver = driver;
    return raster;
}

// A virtual dataset whose one source is `source`, an EHdr raster of tileIn's grid.
std::string virtualDatasetOver(const std::string& source)
{
    return "<VRTDataset rasterXSize=\"5\" rasterYSize=\"5\">\n"
           "  <SRS>EPSG:4326</SRS>\n"
           "  <GeoTransform>5.875, 0.25, 0, 46.125, 0, -0.25</GeoTransform>\n"
           "  <VRTRasterBand dataType=\"Int16\" band=\"1\">\n"
           "    <SimpleSource>\n"
           "      <SourceFilename relativeToVRT=\"1\">" + source + "</SourceFilename>\n"
           "      <SourceBand>1</SourceBand>\n"
           "    </SimpleSource>\n"
           "  </VRTRasterBand>\n"
           "</VRTDataset>\n";
}

// OUT, its header or a temporary file that would be one of an input's files
// is refused before anything is written, naming both.
TEST(CliConvertSafetyTest, OutputThatIsAnInputsFileIsRefusedBeforeWriting)
{
    const struct {
        const char* what;
        std::vector<std::string> arguments;  // after "convert"
        std::string message;
    } cases[] = {
        {"the header of a BIL of the same stem",
         {"dem.bil", "-o", "dem.bin"},
         "terrafold-cli: dem.hdr: is a file of the input dem.bil, which convert would write over; choose another OUT\n"},
        {"the header of an ENVI raster of the same stem",
         {"e.img", "-o", "e.bin"},
         "terrafold-cli: e.hdr: is a file of the input e.img, which convert would write over; choose another OUT\n"},
        {"OUT is the input",
         {"raw.bin", "-o", "raw.bin"},
         "terrafold-cli: raw.bin: is a file of the input raw.bin, which convert would write over; choose another OUT\n"},
        {"OUT is the second input's header",
         {"tile.tif", "dem.bil", "-o", "dem.bin"},
         "terrafold-cli: dem.hdr: is a file of the input dem.bil, which convert would write over; choose another OUT\n"},
        {"OUT is a link to the input",
         {"dem.bil", "-o", "link.bin"},
         "terrafold-cli: link.bin: is a file of the input dem.bil (as dem.bil), which convert would write over; "
         "choose another OUT\n"},
        {"OUT is another spelling of the input",
         {"raw.bin", "-o", "./sub/../raw.bin"},
         "terrafold-cli: ./sub/../raw.bin: is a file of the input raw.bin (as raw.bin), which convert would write "
         "over; choose another OUT\n"},
        {"OUT is a virtual dataset's source",
         {"v.vrt", "-o", "src.bin"},
         "terrafold-cli: src.bin: is a file of the input v.vrt, which convert would write over; choose another OUT\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        writeRaster(folder / "dem.bil", tileIn("EHdr"));
        writeRaster(folder / "e.img", tileIn("ENVI"));
        writeRaster(folder / "raw.bin", tileIn("EHdr"));
        writeRaster(folder / "src.bin", tileIn("EHdr"));
        writeRaster(folder / "tile.tif", tileIn("GTiff"));
        testing::writeTextFile(folder / "v.vrt", virtualDatasetOver("src.bin"));
        std::filesystem::create_symlink("dem.bil", folder / "link.bin");
        std::filesystem::create_directory(folder / "sub");
        auto before = folderSnapshot(folder.path());

        std::vector<std::string> arguments{"convert"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        auto run = runCli(arguments, folder.path());

        EXPECT_TRUE(testing::failedWith(run, 1, c.message));
        EXPECT_EQ(folderSnapshot(folder.path()), before);
    }
}

}  // namespace
}  // namespace terrafold
