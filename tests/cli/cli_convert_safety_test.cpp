// convert and the files around it: the inputs it reads are never written
// over, and an earlier matrix survives any failure.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/cli_signal_support.h"
#include "tests/cli/cli_test_support.h"
#include "tests/dem/raster_fixture.h"
#include "tests/support/matrix_fixture.h"
#include "tests/support/temp_folder.h"

namespace terrafold {
namespace {

using testing::appears;
using testing::degreeTile;
using testing::runCli;
using testing::startCli;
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
           "      <SourceFilename relativeToVRT=\"1\">" +
           source +
           "</SourceFilename>\n"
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
         "terrafold-cli: dem.hdr: is a file of the input dem.bil, which convert would write over; choose another "
         "OUT\n"},
        {"the header of an ENVI raster of the same stem",
         {"e.img", "-o", "e.bin"},
         "terrafold-cli: e.hdr: is a file of the input e.img, which convert would write over; choose another OUT\n"},
        {"OUT is the input",
         {"raw.bin", "-o", "raw.bin"},
         "terrafold-cli: raw.bin: is a file of the input raw.bin, which convert would write over; choose another "
         "OUT\n"},
        {"OUT is the second input's header",
         {"tile.tif", "dem.bil", "-o", "dem.bin"},
         "terrafold-cli: dem.hdr: is a file of the input dem.bil, which convert would write over; choose another "
         "OUT\n"},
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

// Ctrl-C, a kill or a closed terminal while convert fills voids or writes
// the matrix: it stops, removes every file it began, leaves the earlier
// matrix and header as they were, and exits as 128 + the signal.
TEST(CliConvertSafetyTest, SignalStopsConvertAndLeavesTheFolderAsItWas)
{
    const struct {
        int signalNumber;
        const char* whileWriting;  // the temporary file the signal waits for, before ".partial-PID"
    } cases[] = {
        {SIGINT, ".terrafold-fill.tif"},
        {SIGTERM, ".terrafold-fill.tif"},
        {SIGHUP, ".terrafold-fill.tif"},
        {SIGINT, "out.bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string{strsignal(c.signalNumber)} + " while writing " + c.whileWriting);
        TempFolder folder;
        // One height among voids: filling 2000 x 2000 samples from it takes a while.
        TestRaster sparse =
            degreeTile(6, 46, 11, [](int column, int row) { return column == 5 && row == 5 ? 100 : -9999; });
        sparse.noData = -9999;
        writeRaster(folder / "in.tif", sparse);
        testing::writeTextFile(folder / "out.bin", "earlier matrix");
        testing::writeTextFile(folder / "out.hdr", "earlier header");
        testing::writeTextFile(folder / "stderr.txt", "");
        auto before = folderSnapshot(folder.path());

        pid_t cli = startCli(
            {"convert", "in.tif", "-o", "out.bin", "--size", "2000", "2000", "--fill-voids", "--fill-distance", "3000"},
            folder.path());
        bool seen = appears(folder / (std::string{c.whileWriting} + ".partial-" + std::to_string(cli)));
        kill(cli, c.signalNumber);
        int status = 0;
        waitpid(cli, &status, 0);

        ASSERT_TRUE(seen);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + c.signalNumber);
        auto after = folderSnapshot(folder.path());
        EXPECT_EQ(after["stderr.txt"].substr(after["stderr.txt"].rfind("terrafold-cli:")),
                  "terrafold-cli: out.bin: interrupted; nothing was written and any earlier matrix is as it was\n");
        after["stderr.txt"] = "";
        EXPECT_EQ(after, before);
    }
}

// A run killed outright leaves its temporary files; the next convert into
// the folder removes those of processes that are gone, and no others.
TEST(CliConvertSafetyTest, ConvertRemovesTemporaryFilesOfProcessesThatAreGone)
{
    TempFolder folder;
    writeRaster(folder / "in.tif", tileIn("GTiff"));
    pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string ofGone = ".partial-" + std::to_string(gone);
    const std::string ofThis = ".partial-" + std::to_string(getpid());
    const std::vector<std::string> names = {"old.bin" + ofGone, ".terrafold-fill.tif" + ofGone, "old.bin" + ofThis,
                                            "notes.partial-x", "partial-" + std::to_string(gone)};
    for (const auto& name : names) {
        testing::writeTextFile(folder / name, "left");
    }

    ASSERT_EQ(runCli({"convert", "in.tif", "-o", "out.bin"}, folder.path()).exitCode, 0);

    EXPECT_FALSE(std::filesystem::exists(folder / ("old.bin" + ofGone)));
    EXPECT_FALSE(std::filesystem::exists(folder / (".terrafold-fill.tif" + ofGone)));
    EXPECT_TRUE(std::filesystem::exists(folder / ("old.bin" + ofThis)));
    EXPECT_TRUE(std::filesystem::exists(folder / "notes.partial-x"));
    EXPECT_TRUE(std::filesystem::exists(folder / ("partial-" + std::to_string(gone))));
}

}  // namespace
}  // namespace terrafold
