// File and folder names beyond ASCII go through every command unchanged: the
// arguments, the files opened and the names in messages are UTF-8 on every
// system (on Windows they cross to UTF-16 only at the system's calls).
#include <gtest/gtest.h>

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

const std::string kFolder = "Z\xC3\xBCrich";  // "Zürich"
const std::string kStem = "h\xC3\xB6he";      // "höhe"

TEST(CliFileNamesTest, EveryCommandTakesNonAsciiFolderAndFileNames)
{
    TempFolder folder;
    std::filesystem::create_directory(folder / kFolder);
    testing::writeMatrix(folder / kFolder, kStem, 2, 2, {100, 200, 300, 400});
    const std::string matrix = kFolder + "/" + kStem + ".bin";
    const std::string out = kFolder + "/" + "\xC3\xA9t\xC3\xA9";  // "été"
    std::filesystem::create_directory(folder / out);

    const std::vector<std::vector<std::string>> commands = {
        {"info", matrix},
        {"grid", matrix, out + "/gr\xC3\xBCn.f32"},
        {"map", matrix, "-o", out},
        {"export", matrix, "-o", out},
        {"import", out + "/editable.bmp", matrix},
    };
    for (const auto& command : commands) {
        auto run = runCli(command, folder.path());
        EXPECT_EQ(run.exitCode, 0) << command[0] << ": " << run.err;
    }
    EXPECT_TRUE(std::filesystem::exists(folder / (out + "/gr\xC3\xBCn.f32")));
    EXPECT_TRUE(std::filesystem::exists(folder / (out + "/map.bmp")));
    EXPECT_TRUE(std::filesystem::exists(folder / (out + "/scenery.cfg")));
    EXPECT_TRUE(std::filesystem::exists(folder / (out + "/editable.bmp")));
    EXPECT_EQ(testing::readSamples(folder / matrix), (std::vector<std::int16_t>{100, 200, 300, 400}));

    auto info = runCli({"info", matrix, "--json"}, folder.path());
    EXPECT_NE(info.out.find("\"matrixFileName\": \"" + kStem + ".bin\""), std::string::npos) << info.out;
}

TEST(CliFileNamesTest, MessagesNameNonAsciiFilesInUtf8)
{
    TempFolder folder;
    std::filesystem::create_directory(folder / kFolder);
    testing::writeMatrix(folder / kFolder, kStem, 2, 2, {1, 2, 3, 4});
    const std::string missing = kFolder + "/" + kStem + "2.bin";

    EXPECT_TRUE(failedWith(runCli({"import", missing, kFolder + "/" + kStem + ".bin"}, folder.path()), 1,
                           "terrafold-cli: " + missing + ": No such file or directory\n"));
}

// A header written on Windows ends its lines in CR LF; they are blanks
// between tokens like any other.
TEST(CliFileNamesTest, HeaderWithCrLfLineEndsLoads)
{
    TempFolder folder;
    testing::writeMatrix(folder.path(), "m", 2, 2, {1, 2, 3, 4});
    testing::HeaderValues values;
    values.rows = "2";
    values.columns = "2";
    std::string header = testing::headerText(values);
    std::string crlf;
    for (char c : header) crlf += c == '\n' ? std::string{"\r\n"} : std::string{c};
    testing::writeTextFile(folder / "m.hdr", crlf);

    auto run = runCli({"info", "m.bin", "--json"}, folder.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"rows\": 2, \"columns\": 2, \"west\": 6.5"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"load\": \"ok\""), std::string::npos) << run.out;
}

}  // namespace
}  // namespace terrafold
