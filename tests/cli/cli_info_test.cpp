/*
 * Runs the info command on matrices written into temporary folders and checks its exit code,
 * stdout and stderr; the tests at the end cover usage errors, the length limit of a name and the
 * help text. writeMatrix puts samples and header side by side, while writeHeader and writeSamples
 * write one of the two, which is how loads that stop early are set up. A test passes runCli either
 * a path made by utf8FromPath or a bare name with the folder to run in. Exit code 0 stands for a
 * finished load, 1 for a load that stopped and 2 for arguments that cannot be used.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/io/utf8_paths.h"
#include "tests/cli/cli_test_support.h"
#include "tests/support/matrix_fixture.h"
#include "tests/support/system_needs.h"
#include "tests/support/temp_folder.h"

namespace terrafold {
namespace {

using testing::failedWith;
using testing::HeaderValues;
using testing::runCli;
using testing::TempFolder;

// The samples are all 1, yet 210 and 4807 are expected: heightMin and heightMax are not taken from
// the samples. The line is compared whole, so the order of the fields, the spacing and the number
// of digits are fixed too, and a field added to the JSON has to be added here.
TEST(CliInfoTest, JsonOfTheExampleMatrix)
{
    TempFolder folder;
    testing::writeMatrix(folder.path(), "alps", 1201, 1201, std::vector<std::int16_t>(std::size_t{1201} * 1201, 1));

    auto run = runCli({"info", utf8FromPath(folder / "alps.bin"), "--json"});

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "{\"matrixFileName\": \"alps.bin\", \"rows\": 1201, \"columns\": 1201, \"west\": 6.5, "
              "\"south\": 45, \"east\": 7.5, \"north\": 46, \"heightMin\": 210, \"heightMax\": 4807, "
              "\"missingValue\": -9999, \"aspect\": 0.700909257, \"scale\": 18.8509808, \"offset\": 0, "
              "\"greyscale\": 0, \"load\": \"ok\"}\n");
}

// A Linux file name is bytes, not necessarily UTF-8, and JSON text must be
// UTF-8: each byte of the name outside a well-formed UTF-8 character is
// written as U+FFFD; well-formed characters are written as they are.
TEST(CliInfoTest, JsonIsUtf8WhateverTheNameHolds)
{
    TERRAFOLD_SKIP_WITHOUT(testing::kNonUtf8FileNames);
    const std::string replacement = "\xEF\xBF\xBD";  // U+FFFD
    // In the row "a character cut short" the lead byte C3 is followed by the "." of ".bin", which
    // cannot continue it: C3 alone becomes U+FFFD and the "." stays.
    const struct {
        const char* what;
        std::string stem;
        std::string json;  // the stem as the JSON line writes it
    } cases[] = {
        {"a Latin-1 byte", "caf\xE9", "caf" + replacement},
        {"a well-formed e with an acute accent", "caf\xC3\xA9", "caf\xC3\xA9"},
        {"a four-byte character", "fuji\xF0\x9F\x97\xBB", "fuji\xF0\x9F\x97\xBB"},
        {"a character cut short", "caf\xC3", "caf" + replacement},
        {"a lone continuation byte", "a\x80z", "a" + replacement + "z"},
        {"an overlong \"/\"", "a\xC0\xAFz", "a" + replacement + replacement + "z"},
        {"a UTF-16 surrogate", "a\xED\xA0\x80z", "a" + replacement + replacement + replacement + "z"},
        {"past U+10FFFF", "a\xF4\x90\x80\x80z", "a" + replacement + replacement + replacement + replacement + "z"},
        {"a byte no UTF-8 holds", "a\xFFz", "a" + replacement + "z"},
        {"a quote, a backslash and a tab", "a\"b\\c\td", "a\\\"b\\\\c\\u0009d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        testing::writeMatrix(folder.path(), c.stem, 2, 2, {1, 2, 3, 4});

        auto run = runCli({"info", c.stem + ".bin", "--json"}, folder.path());

        EXPECT_EQ(run.exitCode, 0) << run.err;
        // Compares from the start of the line up to the "rows" field, so nothing of the name can
        // be lost or added unnoticed.
        EXPECT_EQ(run.out.substr(0, run.out.find(", \"rows\"")), "{\"matrixFileName\": \"" + c.json + ".bin\"");
        // The load must still find the files by the raw bytes of the name; the replacement is for
        // the printed text alone.
        EXPECT_NE(run.out.find("\"load\": \"ok\"}\n"), std::string::npos) << run.out;
    }
}

// The path holds ".bin" twice. Putting ".hdr" in place of the first one would give
// data.hdr/alps.bin, and looking in the working folder would find nothing, so the load succeeds
// only if the last name is changed and its folder kept.
TEST(CliInfoTest, HeaderIsLookedForBesideTheMatrixNotInTheWorkingFolder)
{
    TempFolder folder, elsewhere;
    std::filesystem::create_directory(folder / "data.bin");  // a folder whose name holds ".bin"
    testing::writeMatrix(folder / "data.bin", "alps", 2, 2, {1, 2, 3, 4});

    auto run = runCli({"info", utf8FromPath(folder / "data.bin" / "alps.bin"), "--json"}, elsewhere.path());

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"matrixFileName\": \"alps.bin\""), std::string::npos) << run.out;
}

TEST(CliInfoTest, ReadableTableListsEveryField)
{
    TempFolder folder;
    testing::writeMatrix(folder.path(), "alps", 2, 2, {1, 2, 3, 4});

    auto run = runCli({"info", utf8FromPath(folder / "alps.bin")});

    EXPECT_EQ(run.exitCode, 0);
    // The aspect line is checked by its label alone, the other three with their values.
    for (const char* line :
         {"matrixFileName  alps.bin\n", "rows            2\n", "aspect          ", "load            ok\n"}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    }
}

// Each early stop of the load: exit 1, one line on stderr, and info still
// prints what the load left.
TEST(CliInfoTest, FailedLoadsExitOneWithTheirReason)
{
    TempFolder folder;
    HeaderValues badType;
    badType.type = "INT16";
    testing::writeMatrix(folder.path(), "badtype", 2, 2, {1, 2, 3, 4}, badType);
    HeaderValues huge;
    // 40000 x 40000 is 1,600,000,000 samples, 3,200,000,000 bytes at two bytes each. There is no
    // huge.bin: the refusal has to come from the header, before the matrix is opened.
    huge.rows = huge.columns = "40000";
    testing::writeHeader(folder / "huge.hdr", huge);
    HeaderValues negative;
    // The product of the two negative sizes is 4,294,967,296, which is 0 when cut to 32 bits. A
    // check of the product alone could take this matrix for an empty one.
    negative.rows = negative.columns = "-65536";
    testing::writeHeader(folder / "negative.hdr", negative);
    testing::writeHeader(folder / "nomatrix.hdr", {});

    const struct {
        const char* file;
        const char* load;
        const char* message;
    } cases[] = {
        {"absent.bin", "no-header", "terrafold-cli: absent.hdr: header file no such file\n"},
        {"badtype.bin", "bad-type", "terrafold-cli: badtype.hdr: sample type is \"INT16\", expected \"int16\"\n"},
        {"huge.bin", "no-storage", "terrafold-cli: huge.hdr: 40000 x 40000 samples are more than can be loaded\n"},
        {"negative.bin", "no-storage",
         "terrafold-cli: negative.hdr: -65536 x -65536 samples are more than can be loaded\n"},
        {"nomatrix.bin", "no-matrix", "terrafold-cli: nomatrix.bin: matrix file no such file\n"},
    };
    for (auto c : cases) {
        // The command gets the whole path, but the expected messages name the bare file.
        auto run = runCli({"info", utf8FromPath(folder / c.file), "--json"});
        EXPECT_TRUE(failedWith(run, 1, c.message)) << c.file;
        EXPECT_NE(run.out.find(std::string{"\"load\": \""} + c.load + "\"}"), std::string::npos) << run.out;
    }
}

// A matrix of no rows and no columns is a valid load with exit code 0. Its aspect has no finite
// value, and JSON has no way to write one, so the field holds null.
TEST(CliInfoTest, NonFiniteValuesPrintAsNull)
{
    TempFolder folder;
    HeaderValues header;
    header.rows = "0";
    header.columns = "0";
    testing::writeHeader(folder / "empty.hdr", header);
    testing::writeSamples(folder / "empty.bin", {});

    auto run = runCli({"info", utf8FromPath(folder / "empty.bin"), "--json"});

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"aspect\": null"), std::string::npos) << run.out;
}

TEST(CliUsageTest, UsageErrorsExitTwo)
{
    // Exit code 2 instead of 1 shows that these are refused for their arguments, not for a missing
    // file. The long name has 128 + 4 = 132 characters, and "some/folder/" ends without a file
    // name.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"nosuchcommand"},
        {"info"},
        {"info", "a.bin", "--bogus"},
        {"info", std::string(128, 'a') + ".bin"},
        {"info", "some/folder/"},
        {"grid", "a.bin"},
    };
    for (const auto& arguments : cases) {
        auto run = runCli(arguments);
        EXPECT_EQ(run.exitCode, 2) << (arguments.empty() ? "(none)" : arguments[0]);
        EXPECT_FALSE(run.err.empty());
    }
}

TEST(CliUsageTest, NameOf127CharactersIsAccepted)
{
    TempFolder folder;
    // 123 characters and the four of ".bin" make 127, the longest name taken.
    std::string stem(123, 'a');
    testing::writeMatrix(folder.path(), stem, 2, 2, {1, 2, 3, 4});
    EXPECT_EQ(runCli({"info", utf8FromPath(folder / (stem + ".bin"))}).exitCode, 0);
}

TEST(CliUsageTest, HelpForTheProgramAndEachCommand)
{
    // Help is asked for without the files that info and grid need, so it must be answered before
    // missing arguments are refused. The first element spells out its type because none can be
    // deduced from the bare braces after it.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, {"info", "--help"}, {"grid", "--help"}}) {
        auto run = runCli(arguments);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_NE(run.out.find("Usage"), std::string::npos) << run.out;
    }
}

}  // namespace
}  // namespace terrafold
