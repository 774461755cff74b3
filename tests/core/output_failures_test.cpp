// Every operation that writes a file fails the same way when its output
// cannot be created or the disk is full: the failure is told with its errno,
// what stood in the output's place before is left as it was, and no
// half-written file is left behind.
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "core/editable_export.h"
#include "core/grid_file.h"
#include "core/map_bitmap.h"
#ifdef TERRAFOLD_TESTS_HAVE_LIBPNG
#include "core/png_heightmap_export.h"
#endif
#include "core/scenery_descriptors.h"
#include "core/io/utf8_paths.h"
#include "tests/support/matrix_fixture.h"
#include "tests/support/system_needs.h"
#include "tests/support/temp_folder.h"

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
     [](const Workspace& w, const std::filesystem::path& f) { return writeGridFile(w.grid, f / "grid.f32"); }},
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

TEST(OutputFailuresTest, FullDiskIsAFailureAndLeavesNoFile)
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
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder / writer.output)));
    }
}

}  // namespace
}  // namespace terrafold
