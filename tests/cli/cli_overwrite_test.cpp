// Every command that writes a file, over an earlier file of that name.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/cli/cli_test_support.h"
#include "tests/support/matrix_fixture.h"
#include "tests/support/temp_folder.h"

namespace terrafold {
namespace {

using testing::readFileBytes;
using testing::runCli;
using testing::TempFolder;

// An earlier output longer than the new one keeps nothing of its own: the
// file holds exactly what the command writes into an empty folder.
TEST(CliOverwriteTest, AnEarlierLongerOutputKeepsOnlyTheNewBytes)
{
    // outputs lists the files a command leaves in the folder it runs in. A command that writes
    // several, like map, needs each of them here to have it checked.
    const struct {
        std::vector<std::string> arguments;
        std::vector<const char*> outputs;
    } cases[] = {
        {{"export", "m.bin"}, {"editable.bmp"}},
#ifdef TERRAFOLD_TESTS_HAVE_LIBPNG
        {{"export", "m.bin", "--format", "png16"}, {"heightmap.png"}},
#endif
        {{"grid", "m.bin", "grid.f32"}, {"grid.f32"}},
        {{"map", "m.bin"}, {"map.bmp", "scenery.cfg"}},
    };
    for (const auto& c : cases) {
        // The last argument tells the two exports apart: "export m.bin" and "export png16".
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments.back());
        TempFolder fresh;
        TempFolder earlier;
        // Both folders get the same matrix, so any difference between their outputs comes from the
        // earlier file alone.
        for (const auto& folder : {fresh.path(), earlier.path()}) {
            testing::writeMatrix(folder, "m", 3, 5, testing::countingSamples(15));
        }
        ASSERT_EQ(runCli(c.arguments, fresh.path()).exitCode, 0);
        for (const char* output : c.outputs) {
            // The earlier file is 4096 bytes longer than the output just written to the fresh
            // folder. If the command wrote over it without cutting it, a tail of "x" would remain
            // and the comparison below would fail.
            auto longer = std::vector<std::uint8_t>(std::filesystem::file_size(fresh / output) + 4096, 'x');
            testing::writeFileBytes(earlier / output, longer);
        }

        auto run = runCli(c.arguments, earlier.path());

        ASSERT_EQ(run.exitCode, 0) << run.err;
        for (const char* output : c.outputs)
            EXPECT_EQ(readFileBytes(earlier / output), readFileBytes(fresh / output)) << output;
    }
}

// Every file below `folder` with its bytes, a link as what it points to.
std::map<std::string, std::string> treeSnapshot(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> snapshot;
    // Names are taken relative to the folder, and the map sorts them, so two snapshots compare
    // equal whatever order the folder is walked in.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        std::string name = utf8FromPath(std::filesystem::relative(entry.path(), folder));
        // Links have to be asked about first: is_regular_file follows a link, so a link onto the
        // matrix would be recorded by the matrix's bytes, and a command that replaced the link by
        // a copy would go unnoticed.
        if (entry.is_symlink()) {
            snapshot[name] = "link to " + utf8FromPath(std::filesystem::read_symlink(entry.path()));
        } else if (entry.is_regular_file()) {
            auto bytes = readFileBytes(entry.path());
            snapshot[name] = std::string(bytes.begin(), bytes.end());
        } else {
            snapshot[name] = "folder";
        }
    }
    return snapshot;
}

// No command writes over a file it reads: an output that is the matrix or
// its header, by its own name, another spelling or a link (in another
// folder too), and a picture to import that is one of them, are refused
// naming both files, with nothing written.
TEST(CliOverwriteTest, OutputThatIsTheMatrixOrItsHeaderIsRefusedBeforeWriting)
{
    // A link's target is read from the folder the link is in: "m.bin" for d/scenery.cfg means
    // d/m.bin, while a link in o needs "../d/m.bin". The messages name the output as it was typed
    // or put together from -o, as in "./d/../d/m.hdr", not the file it resolves to.
    const struct {
        const char* what;
        std::vector<std::pair<const char*, const char*>> links;  // link name, the file it names (same folder)
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {"grid over the matrix",
         {},
         {"grid", "d/m.bin", "d/m.bin"},
         "terrafold-cli: d/m.bin: is the matrix d/m.bin, which the grid file would write over; choose another file\n"},
        {"grid over the header, spelt another way",
         {},
         {"grid", "d/m.bin", "./d/../d/m.hdr"},
         "terrafold-cli: ./d/../d/m.hdr: is the header d/m.hdr of the matrix d/m.bin, which the grid file would write "
         "over; choose another file\n"},
        {"map with scenery.cfg a link onto the matrix",
         {{"d/scenery.cfg", "m.bin"}},
         {"map", "d/m.bin", "-o", "d"},
         "terrafold-cli: d/scenery.cfg: is the matrix d/m.bin, which the map files would write over; choose another "
         "folder\n"},
        {"map into another folder whose dtm.bmp is a link onto the header",
         {{"o/dtm.bmp", "../d/m.hdr"}},
         {"map", "d/m.bin", "--layout", "ini", "-o", "o"},
         "terrafold-cli: o/dtm.bmp: is the header d/m.hdr of the matrix d/m.bin, which the map files would write "
         "over; choose another folder\n"},
        {"export with editable.bmp a link onto the matrix",
         {{"o/editable.bmp", "../d/m.bin"}},
         {"export", "d/m.bin", "-o", "o"},
         "terrafold-cli: o/editable.bmp: is the matrix d/m.bin, which the export would write over; choose another "
         "folder\n"},
#ifdef TERRAFOLD_TESTS_HAVE_LIBPNG
        {"export png16 with heightmap.png a link onto the header",
         {{"d/heightmap.png", "m.hdr"}},
         {"export", "d/m.bin", "--format", "png16", "-o", "d"},
         "terrafold-cli: d/heightmap.png: is the header d/m.hdr of the matrix d/m.bin, which the export would write "
         "over; choose another folder\n"},
#endif
        {"import of the matrix into itself",
         {},
         {"import", "d/m.bin", "d/m.bin"},
         "terrafold-cli: d/m.bin: is the matrix d/m.bin, which the import would write into, not a picture to import; "
         "choose another picture\n"},
        {"import of a link onto the header",
         {{"o/edited.bmp", "../d/m.hdr"}},
         {"import", "o/edited.bmp", "d/m.bin"},
         "terrafold-cli: o/edited.bmp: is the header d/m.hdr of the matrix d/m.bin, which the import would write "
         "into, not a picture to import; choose another picture\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        std::filesystem::create_directory(folder / "d");
        std::filesystem::create_directory(folder / "o");
        testing::writeMatrix(folder / "d", "m", 3, 5, testing::countingSamples(15));
        // The link is made in its own parent folder, so the name in the table is split into folder
        // and file name here.
        for (const auto& [link, target] : c.links) {
            auto linkPath = folder / link;
            testing::linkInFolder(linkPath.parent_path(), target, utf8FromPath(linkPath.filename()));
        }
        // Taken after the links are made, so they belong to the state that must not change.
        auto before = treeSnapshot(folder.path());

        auto run = runCli(c.arguments, folder.path());

        EXPECT_TRUE(testing::failedWith(run, 1, c.message));
        // Comparing the whole tree catches more than a damaged matrix: map writes map.bmp as well
        // as scenery.cfg, so a refusal that came after the first file was written would show as an
        // extra name.
        EXPECT_EQ(treeSnapshot(folder.path()), before);
    }
}

}  // namespace
}  // namespace terrafold
