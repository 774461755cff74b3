// What is Windows' own: what the build leaves out says so (convert, GDAL;
// the 16-bit PNG heightmap, libpng) in one line with exit status 1, and
// --help names both gaps; an output Windows will not let be replaced fails
// with the reason the Linux build gives for the same refusal; messages name
// files with "/" even where the user typed "\"; a path that begins with
// "/" is a file, never an option.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/io/utf8_paths.h"
#include "tests/cli/cli_test_support.h"
#include "tests/support/matrix_fixture.h"
#include "tests/support/temp_folder.h"

namespace terrafold {
namespace {

using testing::failedWith;
using testing::runCli;
using testing::TempFolder;

TEST(WindowsCliTest, LeftOutCommandsAndFormatsAreRefusedInOneLine)
{
    TempFolder folder;
    testing::writeMatrix(folder.path(), "m", 2, 2, {1, 2, 3, 4});
    // A file that starts as a PNG does, so that import takes it for one.
    testing::writeFileBytes(folder / "heightmap.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0});

    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"convert", "tile.hgt", "-o", "alps.bin"}, "terrafold-cli: convert is not part of this Windows build\n"},
        {{"convert"}, "terrafold-cli: convert is not part of this Windows build\n"},
        {{"export", "m.bin", "--format", "png16"},
         "terrafold-cli: heightmap.png: png16 is not part of this Windows build\n"},
        {{"import", "heightmap.png", "m.bin"},
         "terrafold-cli: heightmap.png: png16 is not part of this Windows build\n"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(failedWith(runCli(c.arguments, folder.path()), 1, c.message)) << c.arguments[0];
    }
    EXPECT_EQ(testing::readSamples(folder / "m.bin"), (std::vector<std::int16_t>{1, 2, 3, 4}));
}

TEST(WindowsCliTest, HelpNamesWhatTheBuildLeavesOut)
{
    auto main = runCli({"--help"});
    EXPECT_EQ(main.exitCode, 0);
    EXPECT_NE(main.out.find("convert is not part of this Windows build"), std::string::npos) << main.out;

    auto exportHelp = runCli({"export", "--help"});
    EXPECT_EQ(exportHelp.exitCode, 0);
    EXPECT_NE(exportHelp.out.find("png16 is not part of this Windows build"), std::string::npos) << exportHelp.out;
}

// Help is asked for as on Linux, with "-h" or "--help"; "/h" is no option
// here but a path, and a path is no command.
TEST(WindowsCliTest, HelpIsAskedForWithDashesOnly)
{
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string usage;  // the start of the usage line, or of the error
    } cases[] = {
        {{"-h"}, 0, "Usage: terrafold-cli [OPTIONS] SUBCOMMAND"},
        {{"--help"}, 0, "Usage: terrafold-cli [OPTIONS] SUBCOMMAND"},
        {{"grid", "-h"}, 0, "Usage: terrafold-cli grid [OPTIONS] MATRIX OUT"},
        {{"/h"}, 2, "A subcommand is required"},
    };
    for (const auto& c : cases) {
        auto run = runCli(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.back();
        EXPECT_NE((run.out + run.err).find(c.usage), std::string::npos) << run.out << run.err;
    }
}

// A file another program holds open without sharing it cannot be replaced:
// "Permission denied", as Linux says for a file it may not write, and the
// file keeps its bytes. (A read-only file would show the same on Windows,
// but Wine run as root, as CI runs it, writes it all the same.)
TEST(WindowsCliTest, OutputHeldOpenElsewhereIsPermissionDenied)
{
    TempFolder folder;
    testing::writeMatrix(folder.path(), "m", 2, 2, {1, 2, 3, 4});
    const std::vector<std::uint8_t> kept = {'k', 'e', 'p', 't'};
    testing::writeFileBytes(folder / "held.f32", kept);
    HANDLE held = CreateFileW((folder / "held.f32").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    auto run = runCli({"grid", "m.bin", "held.f32"}, folder.path());
    CloseHandle(held);

    EXPECT_TRUE(failedWith(run, 1, "terrafold-cli: held.f32: Permission denied\n"));
    EXPECT_EQ(testing::readFileBytes(folder / "held.f32"), kept);
}

// Windows takes "\" between folders as well as "/"; messages name files
// with "/" however the user typed them, as the Linux build does.
TEST(WindowsCliTest, MessagesNameFoldersWithSlashes)
{
    TempFolder folder;
    std::filesystem::create_directory(folder / "sub");
    testing::writeMatrix(folder.path(), "m", 2, 2, {1, 2, 3, 4});

    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"import", "sub\\out.bmp", "m.bin"}, "terrafold-cli: sub/out.bmp: No such file or directory\n"},
        {{"export", "m.bin", "-o", "sub\\none"}, "terrafold-cli: sub/none/editable.bmp: No such file or directory\n"},
        {{"grid", "m.bin", "sub\\none\\out.f32"}, "terrafold-cli: sub/none/out.f32: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(failedWith(runCli(c.arguments, folder.path()), 1, c.message)) << c.arguments[0];
    }
    EXPECT_EQ(testing::readSamples(folder / "m.bin"), (std::vector<std::int16_t>{1, 2, 3, 4}));
}

// On Windows "/" at the start of a path names the root of the current
// drive, as "\\" does; a parser that takes such a word for a "/option"
// stops the command with a usage error instead. Each command here runs in
// another folder of the same drive and is given only paths from its root,
// so it can succeed only by reading and writing them: the export's bitmap
// of one matrix, imported into another, rewrites that one. After the "/"
// the folders are parted by "\\": Wine takes a path written only with "/"
// for a Linux one, on its drive Z:, where the test folder is not.
TEST(WindowsCliTest, PathsFromTheDriveRootAreFilesNotOptions)
{
    TempFolder folder;
    TempFolder elsewhere;
    testing::writeMatrix(folder.path(), "m", 2, 2, {1, 2, 3, 4});
    testing::writeMatrix(folder.path(), "other", 2, 2, {5, 6, 7, 8});
    std::filesystem::create_directory(folder / "out");
    auto fromRoot = [&folder](const std::string& name) {
        std::u8string inFolder = (folder.path().relative_path() / pathFromUtf8(name)).make_preferred().u8string();
        return "/" + std::string(inFolder.begin(), inFolder.end());
    };

    const struct {
        std::vector<std::string> arguments;
        std::string printed;  // part of standard output
        std::string written;  // a file in the folder afterwards
    } cases[] = {
        {{"info", fromRoot("m.bin"), "--json"}, "{\"matrixFileName\": \"m.bin\", \"rows\": 2", ""},
        {{"grid", fromRoot("m.bin"), fromRoot("out/grid.f32")}, "", "out/grid.f32"},
        {{"map", fromRoot("m.bin"), "-o", fromRoot("out")}, "", "out/scenery.cfg"},
        {{"export", fromRoot("other.bin"), "-o", fromRoot("out")}, "", "out/editable.bmp"},
        {{"import", fromRoot("out/editable.bmp"), fromRoot("m.bin")}, "", ""},
    };
    for (const auto& c : cases) {
        auto run = runCli(c.arguments, elsewhere.path());
        EXPECT_EQ(run.exitCode, 0) << c.arguments[0] << ": " << run.err;
        EXPECT_NE(run.out.find(c.printed), std::string::npos) << c.arguments[0] << ": " << run.out;
        if (!c.written.empty()) {
            EXPECT_TRUE(std::filesystem::exists(folder / c.written)) << c.written;
        }
    }
    EXPECT_EQ(testing::readSamples(folder / "m.bin"), (std::vector<std::int16_t>{5, 6, 7, 8}));
}

}  // namespace
}  // namespace terrafold
