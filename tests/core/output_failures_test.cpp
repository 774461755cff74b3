// Every operation that writes a file fails the same way when its output
// cannot be created or the disk is full: the failure is told with its errno,
// what stood in the output's place before is left as it was, and no
// half-written file is left behind.
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "core/editable_export.h"
#include "core/grid_file.h"
#include "core/map_bitmap.h"
#ifdef TERRAFOLD_TESTS_HAVE_LIBPNG
#include "core/png_heightmap_export.h"
#endif
#include "core/interruption.h"
#include "core/io/utf8_paths.h"
#include "core/scenery_descriptors.h"
#include "tests/support/matrix_fixture.h"
#include "tests/support/system_needs.h"
#include "tests/support/temp_folder.h"
#include "tests/support/without_write_rights.h"

namespace terrafold {
namespace {

using testing::TempFolder;

struct Writer {
    const char* output;  // the file it writes in the folder
    Outcome cannotCreate;
    std::function<OperationResult(const Workspace&, const std::filesystem::path& folder)> write;
};

const Writer kWriters[] = {
    {"map.bmp", Outcome::cannotCreate,
     [](const Workspace& w, const std::filesystem::path& f) { return writeMapBitmap(w, "map.bmp", f); }},
    {"scenery.cfg", Outcome::cannotCreate,
     [](const Workspace& w, const std::filesystem::path& f) { return writeSceneryDescriptor(w, MapLayout::cfg, f); }},
    {"scenery.ini", Outcome::cannotCreate,
     [](const Workspace& w, const std::filesystem::path& f) { return writeSceneryDescriptor(w, MapLayout::ini, f); }},
    {"grid.f32", Outcome::cannotCreate,
     [](const Workspace& w, const std::filesystem::path& f) { return writeGridFile(w, f / "grid.f32"); }},
    {"editable.bmp", Outcome::pictureUnavailable,
     [](const Workspace& w, const std::filesystem::path& f) { return exportEditableBitmap(w, f); }},
#ifdef TERRAFOLD_TESTS_HAVE_LIBPNG
    {"heightmap.png", Outcome::cannotCreate,
     [](const Workspace& w, const std::filesystem::path& f) {
         return exportPngHeightmapFile(f / w.matrixFileName, w.columns, w.rows, f / "heightmap.png");
     }},
#endif
};

// A 4 x 2 matrix, so that the export has pixels to write.
void prepare(const TempFolder& folder, Workspace& workspace)
{
    testing::writeSamples(folder / "m.bin", {1, 2, 3, 4, 5, 6, 7, 8});
    workspace.matrixFileName = "m.bin";
    workspace.rows = 2;
    workspace.columns = 4;
}

TEST(OutputFailuresTest, FolderOfTheOutputsNameIsLeftAsItWas)
{
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.output);
        TempFolder folder;
        Workspace workspace;
        prepare(folder, workspace);
        std::filesystem::create_directory(folder / writer.output);
        testing::writeTextFile(folder / writer.output / "inside.txt", "kept");

        OperationResult result = writer.write(workspace, folder.path());

        EXPECT_FALSE(result);
        EXPECT_EQ(result.outcome, writer.cannotCreate);
        EXPECT_EQ(result.errorNumber, EISDIR);
        EXPECT_EQ(result.file, utf8FromPath(folder / writer.output));
        EXPECT_TRUE(std::filesystem::is_directory(folder / writer.output));
        EXPECT_EQ(testing::readFileBytes(folder / writer.output / "inside.txt").size(), 4u);
    }
}

TEST(OutputFailuresTest, FullDeviceIsAFailureAndStaysInPlace)
{
    TERRAFOLD_SKIP_WITHOUT(testing::kAlwaysFullDevice);
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.output);
        TempFolder folder;
        Workspace workspace;
        prepare(folder, workspace);
        std::filesystem::create_symlink("/dev/full", folder / writer.output);

        OperationResult result = writer.write(workspace, folder.path());

        EXPECT_FALSE(result);
        EXPECT_EQ(result.outcome, Outcome::writeError);
        EXPECT_EQ(result.errorNumber, ENOSPC);
        EXPECT_EQ(result.reason, "No space left on device");
        EXPECT_EQ(std::filesystem::read_symlink(folder / writer.output), "/dev/full");
    }
}

// Runs `write` in a child process that may not make a file longer than 0
// bytes (its signal ignored, so each write fails with EFBIG, as on a full
// disk); true when the writer reported exactly that.
bool failsWhenNothingFits(const std::function<OperationResult()>& write)
{
#ifdef _WIN32
    (void)write;
    return false;
#else
    pid_t child = fork();
    if (child == 0) {
        rlimit none{0, 0};
        setrlimit(RLIMIT_FSIZE, &none);
        signal(SIGXFSZ, SIG_IGN);
        OperationResult result = write();
        _exit(!result && result.outcome == Outcome::writeError && result.errorNumber == EFBIG ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
#endif
}

// A full disk leaves the earlier output byte for byte and nothing beside it.
TEST(OutputFailuresTest, FullDiskLeavesTheEarlierOutputAsItWas)
{
    TERRAFOLD_SKIP_WITHOUT(testing::kFileSizeLimit);
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.output);
        TempFolder folder;
        Workspace workspace;
        prepare(folder, workspace);
        testing::writeTextFile(folder / writer.output, "earlier output");

        EXPECT_TRUE(failsWhenNothingFits([&] { return writer.write(workspace, folder.path()); }));

        auto earlier = testing::readFileBytes(folder / writer.output);
        EXPECT_EQ(std::string(earlier.begin(), earlier.end()), "earlier output");
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            names.insert(entry.path().filename().string());
        }
        EXPECT_EQ(names, (std::set<std::string>{"m.bin", writer.output}));
    }
}

std::set<std::string> namesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// An earlier output the user may not write is refused before anything is
// written, as opening it for writing would refuse it: not replaced.
TEST(OutputFailuresTest, EarlierOutputTheUserMayNotWriteIsRefusedAndKept)
{
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.output);
        TempFolder folder;
        Workspace workspace;
        prepare(folder, workspace);
        testing::writeTextFile(folder / writer.output, "earlier output");

        int refusal = testing::runWithoutWriteRights(folder / writer.output, [&] {
            OperationResult result = writer.write(workspace, folder.path());
            return result.outcome == writer.cannotCreate && result.errorNumber == EACCES ? 0 : 1;
        });

        EXPECT_EQ(refusal, 0);
        auto earlier = testing::readFileBytes(folder / writer.output);
        EXPECT_EQ(std::string(earlier.begin(), earlier.end()), "earlier output");
        EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"m.bin", writer.output}));
    }
}

// A stop asked for (a signal the command line records) while an output is
// written: the writer stops, removes what it began and leaves the earlier
// output as it was.
TEST(OutputFailuresTest, StopAskedForWhileWritingLeavesTheEarlierOutputAsItWas)
{
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.output);
        TempFolder folder;
        Workspace workspace;
        prepare(folder, workspace);
        testing::writeTextFile(folder / writer.output, "earlier output");

        requestInterruption(SIGTERM);
        OperationResult result = writer.write(workspace, folder.path());
        clearInterruption();

        EXPECT_EQ(result.outcome, Outcome::interrupted);
        EXPECT_EQ(result.file, utf8FromPath(folder / writer.output));
        auto earlier = testing::readFileBytes(folder / writer.output);
        EXPECT_EQ(std::string(earlier.begin(), earlier.end()), "earlier output");
        EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"m.bin", writer.output}));
    }
}

}  // namespace
}  // namespace terrafold
