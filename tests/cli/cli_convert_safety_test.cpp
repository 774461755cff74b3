// convert and the files around it: the inputs it reads are never written
// over, and an earlier matrix survives any failure.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/io/file_lock.h"
#include "core/io/utf8_paths.h"
#include "tests/cli/cli_signal_support.h"
#include "tests/cli/cli_test_support.h"
#include "tests/dem/raster_fixture.h"
#include "tests/support/matrix_fixture.h"
#include "tests/support/system_needs.h"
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
        std::string name = utf8FromPath(entry.path().filename());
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
    struct Refusal {
        const char* what;
        std::vector<std::string> arguments;  // after "convert"
        std::string message;
    };
    std::vector<Refusal> cases = {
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
        {"OUT is another spelling of the input",
         {"raw.bin", "-o", "./sub/../raw.bin"},
         "terrafold-cli: ./sub/../raw.bin: is a file of the input raw.bin (as raw.bin), which convert would write "
         "over; choose another OUT\n"},
        {"OUT is a virtual dataset's source",
         {"v.vrt", "-o", "src.bin"},
         "terrafold-cli: src.bin: is a file of the input v.vrt, which convert would write over; choose another OUT\n"},
    };
    const bool links = testing::symbolicLinks().available;
    if (links) {
        cases.push_back({"OUT is a link to the input",
                         {"dem.bil", "-o", "link.bin"},
                         "terrafold-cli: link.bin: is a file of the input dem.bil (as dem.bil), which convert would "
                         "write over; choose another OUT\n"});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        writeRaster(folder / "dem.bil", tileIn("EHdr"));
        writeRaster(folder / "e.img", tileIn("ENVI"));
        writeRaster(folder / "raw.bin", tileIn("EHdr"));
        writeRaster(folder / "src.bin", tileIn("EHdr"));
        writeRaster(folder / "tile.tif", tileIn("GTiff"));
        testing::writeTextFile(folder / "v.vrt", virtualDatasetOver("src.bin"));
        if (links) std::filesystem::create_symlink("dem.bil", folder / "link.bin");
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
        const char* whileWriting;  // the file in the run's work folder the signal waits for
    } cases[] = {
        {SIGINT, "fill.nearest"},
#ifdef _WIN32
        // What a console program gets from outside: Ctrl-C and Ctrl-Break.
        {SIGBREAK, "fill.nearest"},
#else
        {SIGTERM, "fill.nearest"},
        {SIGHUP, "fill.nearest"},
#endif
        {SIGINT, "matrix"},
    };
    for (const auto& c : cases) {
#ifdef _WIN32
        if (c.signalNumber == SIGBREAK && !testing::consoleCtrlBreak().available) continue;
#endif
        SCOPED_TRACE(testing::stopName(c.signalNumber) + " while writing " + c.whileWriting);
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

        auto cli = startCli(
            {"convert", "in.tif", "-o", "out.bin", "--size", "2000", "2000", "--fill-voids", "--fill-distance", "3000"},
            folder.path());
        auto workFolder = folder / ("out.bin.terrafold-run-" + std::to_string(cli.processId) + "-1");
        bool seen = appears(workFolder / c.whileWriting);
        testing::sendStop(cli, c.signalNumber);
        auto status = testing::exitStatusOf(cli);

        ASSERT_TRUE(seen);
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(*status, 128 + c.signalNumber);
        auto after = folderSnapshot(folder.path());
        EXPECT_EQ(after["stderr.txt"].substr(after["stderr.txt"].rfind("terrafold-cli:")),
                  "terrafold-cli: out.bin: interrupted; nothing was written and any earlier matrix is as it was\n");
        after["stderr.txt"] = "";
        EXPECT_EQ(after, before);
    }
}

// OUT and its header named through links are written through, as every
// other output is: the links stay links and the files they lead to get the
// new pair, so nothing that reads them is left with a stale matrix.
TEST(CliConvertSafetyTest, ConvertWritesThroughLinksNamedOut)
{
    TERRAFOLD_SKIP_WITHOUT(testing::symbolicLinks());
    TempFolder folder;
    writeRaster(folder / "in.tif", tileIn("GTiff"));
    std::filesystem::create_directory(folder / "data");
    testing::writeTextFile(folder / "data" / "real.bin", "earlier matrix");
    testing::writeTextFile(folder / "data" / "real.hdr", "earlier header");
    std::filesystem::create_symlink("data/real.bin", folder / "out.bin");
    std::filesystem::create_symlink("data/real.hdr", folder / "out.hdr");
    ASSERT_EQ(runCli({"convert", "in.tif", "-o", "direct.bin"}, folder.path()).exitCode, 0);

    auto run = runCli({"convert", "in.tif", "-o", "out.bin"}, folder.path());

    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "out.bin"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "out.hdr"));
    EXPECT_EQ(testing::readFileBytes(folder / "data" / "real.bin"), testing::readFileBytes(folder / "direct.bin"));
    auto header = testing::readFileBytes(folder / "data" / "real.hdr");
    EXPECT_NE(std::string(header.begin(), header.end()).find("int16"), std::string::npos);
    EXPECT_EQ(std::set<std::filesystem::path>(std::filesystem::directory_iterator(folder / "data"),
                                              std::filesystem::directory_iterator{}),
              (std::set<std::filesystem::path>{folder / "data" / "real.bin", folder / "data" / "real.hdr"}));
}

// A file or folder as a run killed outright, a live run, a user or another
// user may leave it in OUT's folder.
struct LeftBehind {
    const char* name;
    enum Kind { file, workFolder, link } kind = file;
    bool heldByALiveRun = false;  // its lock held (by this test process) while convert runs
    bool ofAnotherUser = false;   // owned by nobody
    bool isTheInput = false;      // convert reads it
    bool removed = false;         // what the clean-up must do with it
};

void leave(const std::filesystem::path& folder, const LeftBehind& left)
{
    auto path = folder / left.name;
    switch (left.kind) {
    case LeftBehind::file:
        if (left.isTheInput) {
            writeRaster(path, tileIn("GTiff"));
        } else {
            testing::writeTextFile(path, "left");
        }
        break;
    case LeftBehind::workFolder:
        std::filesystem::create_directory(path);
        testing::writeTextFile(path / "lock", "");
        // What the fill leaves in it when the run is killed.
        testing::writeTextFile(path / "fill.nearest", "work");
        testing::writeTextFile(path / "fill.heights", "work");
        break;
    case LeftBehind::link:
        testing::writeTextFile(folder / "linked.txt", "linked");
        std::filesystem::create_symlink("linked.txt", path);
        break;
    }
#ifndef _WIN32
    if (left.ofAnotherUser) ASSERT_EQ(lchown(path.c_str(), 65534, 65534), 0);
#endif
}

// Before it writes, convert removes what runs killed outright left in OUT's
// folder: only files and work folders with the tool's mark, that are its
// user's, that no live run holds, and that are not the input. A number in a
// name proves nothing: another program's ".partial-NUMBER" file stays.
TEST(CliConvertSafetyTest, ConvertRemovesOnlyItsOwnAbandonedTemporaries)
{
    std::vector<LeftBehind> cases = {
        {"old.bin.terrafold-partial-99999-1", LeftBehind::file, false, false, false, true},
        {"out.bin.terrafold-run-99999-1", LeftBehind::workFolder, false, false, false, true},
        {"live.bin.terrafold-partial-1-1", LeftBehind::file, true, false, false, false},
        {"out.bin.terrafold-run-1-1", LeftBehind::workFolder, true, false, false, false},
        {"alice.iso.terrafold-partial-32765-1", LeftBehind::file, false, true, false, false},
        {"alice.terrafold-run-32765-1", LeftBehind::workFolder, false, true, false, false},
        {"dem.tif.terrafold-partial-32766-1", LeftBehind::file, false, false, true, false},
        {"note.terrafold-partial-7-1", LeftBehind::link, false, false, false, false},
        {"notes.txt.partial-99999", LeftBehind::file, false, false, false, false},
        {"dem.tif.partial-32766", LeftBehind::file, false, false, false, false},
        {"old.bin.terrafold-partial-x", LeftBehind::file, false, false, false, false},
    };
    // Only root can give a file to another user (CI runs as root); Windows
    // has no user ids to give (tests/support/system_needs.h).
#ifdef _WIN32
    const bool othersFilesCanBeMade = testing::kFileOwners.available;
#else
    const bool othersFilesCanBeMade = geteuid() == 0;
#endif
    if (!othersFilesCanBeMade) std::erase_if(cases, [](const LeftBehind& left) { return left.ofAnotherUser; });
    if (!testing::symbolicLinks().available) {
        std::erase_if(cases, [](const LeftBehind& left) { return left.kind == LeftBehind::link; });
    }
    TempFolder folder;
    std::string input;
    std::vector<std::unique_ptr<FileLock>> liveRuns;
    for (const auto& left : cases) {
        leave(folder.path(), left);
        if (left.isTheInput) input = left.name;
        if (!left.heldByALiveRun) continue;
        auto lockFile = folder / left.name;
        if (left.kind == LeftBehind::workFolder) lockFile /= "lock";
        liveRuns.push_back(std::make_unique<FileLock>());
        ASSERT_EQ(liveRuns.back()->tryLock(lockFile), LockAttempt::locked);
    }

    auto run = runCli({"convert", input, "-o", "out.bin"}, folder.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;

    for (const auto& left : cases) {
        SCOPED_TRACE(left.name);
        EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(folder / left.name)), !left.removed);
    }
    if (testing::symbolicLinks().available) EXPECT_TRUE(std::filesystem::exists(folder / "linked.txt"));
}

}  // namespace
}  // namespace terrafold
