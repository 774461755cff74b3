// What is Windows' own: convert finds PROJ's database beside the program,
// where the packages put it; an output Windows will not let be replaced fails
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

// Windows has no PROJ database where the libraries were built, and a
// user's machine sets no PROJ_DATA: convert must read the one that ships
// beside the program, and only that one. Each case is the program copied
// with its DLL into a folder of its own, with or without the database
// beside it, and PROJ_DATA and PROJ_LIB naming a folder with or without
// one. Were the environment or the libraries' build folder consulted, the
// second case would convert.
TEST(WindowsCliTest, ConvertReadsTheProjDatabaseBesideTheProgramOnly)
{
    const std::filesystem::path built = TERRAFOLD_CLI_PATH;
    const std::filesystem::path module = TERRAFOLD_DEM_MODULE_PATH;
    const struct {
        const char* what;
        bool databaseBesideProgram;
        bool databaseInEnvironment;
        int exitCode;
    } cases[] = {
        {"beside the program", true, false, 0},
        {"only where PROJ_DATA points", false, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        auto programFolder = folder / "program";
        auto environmentFolder = folder / "environment";
        std::filesystem::create_directories(programFolder);
        std::filesystem::create_directories(environmentFolder);
        std::filesystem::copy_file(built, programFolder / built.filename());
        std::filesystem::copy_file(module, programFolder / module.filename());
        auto database = built.parent_path() / "proj.db";
        if (c.databaseBesideProgram) std::filesystem::copy_file(database, programFolder / "proj.db");
        if (c.databaseInEnvironment) std::filesystem::copy_file(database, environmentFolder / "proj.db");
        SetEnvironmentVariableW(L"PROJ_DATA", environmentFolder.c_str());
        SetEnvironmentVariableW(L"PROJ_LIB", environmentFolder.c_str());

        testing::writeTextFile(folder / "tile.asc",
                               "ncols 3\nnrows 2\nxllcorner 8\nyllcorner 46\ncellsize 0.5\n1 2 3\n4 5 6\n");
        testing::writeTextFile(folder / "tile.prj",
                               "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
                               "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]");
        auto run = testing::runProgram(programFolder / built.filename(), {"convert", "tile.asc", "-o", "out.bin"},
                                       folder.path());
        SetEnvironmentVariableW(L"PROJ_DATA", nullptr);
        SetEnvironmentVariableW(L"PROJ_LIB", nullptr);

        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        if (c.exitCode == 0) {
            EXPECT_EQ(testing::readSamples(folder / "out.bin"), (std::vector<std::int16_t>{1, 2, 3, 4, 5, 6}));
        } else {
            EXPECT_TRUE(run.err.starts_with("terrafold-cli: tile.asc: cannot be placed in latitude and longitude"))
                << run.err;
            EXPECT_FALSE(std::filesystem::exists(folder / "out.bin"));
        }
    }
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
