// No operation that writes writes over a file it reads: an output that is
// the matrix or its header (by its own name, another spelling or a link),
// or a picture to import that is one of them, is refused before anything
// is written, whichever front end calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/editable_export.h"
#include "core/editable_import.h"
#include "core/grid_file.h"
#include "core/io/utf8_paths.h"
#include "core/map_files.h"
#include "core/matrix_loading.h"
#ifdef TERRAFOLD_TESTS_HAVE_LIBPNG
#include "core/png_heightmap_export.h"
#include "core/png_heightmap_import.h"
#endif
#include "tests/support/matrix_fixture.h"
#include "tests/support/temp_folder.h"

namespace terrafold {
namespace {

using testing::TempFolder;

// Runs a table of operations, each with an output or a picture to import that resolves to the
// matrix or its header, through one shared body. Each iteration writes a small matrix into a fresh
// folder, makes the row's link, loads the matrix and records the files' bytes and the folder's
// names. It then calls the row's function with the Workspace, the folder and a flag that the
// import rows hand on as their start notification. The result is checked first and the recordings
// are compared with the disk last, so a refusal that comes only after a write still fails.
struct Clash {
    const char* what;
    const char* link;        // a name made in the folder onto `linkTarget`; empty: none
    const char* linkTarget;  // "m.bin" or "m.hdr"
    // Runs the operation over the loaded Workspace and its folder; sets
    // `started` when the import's start notification came.
    std::function<OperationResult(const Workspace&, const std::filesystem::path& folder, bool& started)> run;
    // The name as the operation was given it, not the link's target: for "grid.f32" linked onto
    // "m.hdr", the result's file is grid.f32 while its reason speaks of m.hdr.
    const char* refused;   // the file the refusal names
    const char* readFile;  // which file it is: "m.bin" or "m.hdr"
};

// A set, because directory iteration has no fixed order; two listings then compare equal exactly
// when the names are the same.
std::set<std::string> namesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(utf8FromPath(entry.path().filename()));
    return names;
}

// How the refusal names the matrix or its header.
std::string described(const std::filesystem::path& folder, const std::string& readFile)
{
    std::string matrix = utf8FromPath(folder / "m.bin");
    if (readFile == "m.bin") return "the matrix " + matrix;
    return "the header " + utf8FromPath(folder / "m.hdr") + " of the matrix " + matrix;
}

TEST(OutputsOverInputsTest, OutputThatIsTheMatrixOrItsHeaderIsRefusedBeforeWriting)
{
    // The callback keeps a reference to the caller's flag, so the flag has to outlive the
    // operation.
    const auto notified = [](bool& started) { return [&started] { started = true; }; };
    const Clash cases[] = {
        {"grid over the matrix itself", "", "",
         [](const Workspace& w, const std::filesystem::path& f, bool&) { return writeGridFile(w, f / "m.bin"); },
         "m.bin", "m.bin"},
        {"grid over a link onto the header", "grid.f32", "m.hdr",
         [](const Workspace& w, const std::filesystem::path& f, bool&) { return writeGridFile(w, f / "grid.f32"); },
         "grid.f32", "m.hdr"},
        {"map files whose descriptor is a link onto the matrix", "scenery.cfg", "m.bin",
         [](const Workspace& w, const std::filesystem::path& f, bool&) {
             // The clash is on the descriptor, yet it is the bitmap's result that has to report it
             // and name scenery.cfg.
             return writeMapFiles(w, MapLayout::cfg, f).bitmap;
         },
         "scenery.cfg", "m.bin"},
        {"map files whose bitmap is a link onto the header", "dtm.bmp", "m.hdr",
         [](const Workspace& w, const std::filesystem::path& f, bool&) {
             return writeMapFiles(w, MapLayout::ini, f).bitmap;
         },
         "dtm.bmp", "m.hdr"},
        {"editable bitmap, the dialog's export, a link onto the matrix", "editable.bmp", "m.bin",
         [](const Workspace& w, const std::filesystem::path& f, bool&) { return exportEditableBitmap(w, f); },
         "editable.bmp", "m.bin"},
        {"editable bitmap a link onto the header", "editable.bmp", "m.hdr",
         [](const Workspace& w, const std::filesystem::path& f, bool&) {
             return exportEditableBitmapFile(f / "m.bin", w.columns, w.rows, f / "editable.bmp");
         },
         "editable.bmp", "m.hdr"},
        {"bitmap to import that is the matrix itself", "", "",
         [notified](const Workspace& w, const std::filesystem::path& f, bool& started) {
             // Picture and matrix are the same path here, so the clash needs no link.
             return importEditableBitmapFile(f / "m.bin", f / "m.bin", w.columns, w.rows, notified(started));
         },
         "m.bin", "m.bin"},
        {"bitmap to import, the dialog's import, a link onto the header", "e.bmp", "m.hdr",
         [notified](const Workspace& w, const std::filesystem::path& f, bool& started) {
             return importEditableBitmap("e.bmp", w, notified(started), f);
         },
         "e.bmp", "m.hdr"},
#ifdef TERRAFOLD_TESTS_HAVE_LIBPNG
        {"PNG heightmap a link onto the matrix", "heightmap.png", "m.bin",
         [](const Workspace& w, const std::filesystem::path& f, bool&) {
             return exportPngHeightmapFile(f / "m.bin", w.columns, w.rows, f / "heightmap.png");
         },
         "heightmap.png", "m.bin"},
        {"PNG to import a link onto the matrix", "h.png", "m.bin",
         [notified](const Workspace& w, const std::filesystem::path& f, bool& started) {
             return importPngHeightmapFile(f / "h.png", f / "m.bin", w.columns, w.rows, notified(started));
         },
         "h.png", "m.bin"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        testing::writeMatrix(folder.path(), "m", 2, 4, testing::countingSamples(8));
        // Linked before the names are recorded, so the link itself does not count as a change.
        if (*c.link != '\0') testing::linkInFolder(folder.path(), c.linkTarget, c.link);
        Workspace workspace;
        workspace.matrixFileName = "m.bin";
        // The rows take columns and rows from the loaded workspace, so a failed load ends the
        // whole test.
        ASSERT_TRUE(loadMatrix(workspace, folder.path()));
        const auto matrixBefore = testing::readFileBytes(folder / "m.bin");
        const auto headerBefore = testing::readFileBytes(folder / "m.hdr");
        const auto namesBefore = namesIn(folder.path());
        bool started = false;

        OperationResult result = c.run(workspace, folder.path(), started);

        EXPECT_EQ(result.outcome, Outcome::outputIsInput);
        EXPECT_EQ(result.file, utf8FromPath(folder / c.refused));
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // check; the wording after ", which " is left open.
        EXPECT_EQ(result.reason.rfind("is " + described(folder.path(), c.readFile) + ", which ", 0), 0u)
            << result.reason;
        // Only the import rows can set the flag; for the others this holds trivially.
        EXPECT_FALSE(started);
        EXPECT_EQ(testing::readFileBytes(folder / "m.bin"), matrixBefore);
        EXPECT_EQ(testing::readFileBytes(folder / "m.hdr"), headerBefore);
        // Catches a new file left behind, such as a map bitmap written before its descriptor was
        // refused.
        EXPECT_EQ(namesIn(folder.path()), namesBefore);
    }
}

}  // namespace
}  // namespace terrafold
