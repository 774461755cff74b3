/*
 * Runs export and import with malformed sizes against one small matrix. Each run must exit with 2,
 * name the option and create no editable.bmp, and after the loop the matrix must still hold the
 * bytes read at the start.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/cli_test_support.h"
#include "tests/support/matrix_fixture.h"
#include "tests/support/temp_folder.h"

namespace terrafold {
namespace {

using testing::countingSamples;
using testing::failedWith;
using testing::readFileBytes;
using testing::runCli;
using testing::TempFolder;

// A size the dialog's "Columns" or "Rows" would refuse is a usage error
// that names the option.
TEST(CliEditableTest, SizeTheDialogWouldRefuseIsAUsageError)
{
    TempFolder folder;
    testing::writeMatrix(folder.path(), "m", 2, 4, countingSamples(8));
    auto before = readFileBytes(folder / "m.bin");
    // "1e3" and "4x" start with a digit, so a parser that stops at the first bad character would
    // take them as 1 and 4.
    const struct {
        std::vector<std::string> arguments;
        const char* option;
    } cases[] = {
        {{"export", "m.bin", "--columns", "abc"}, "--columns"},
        {{"export", "m.bin", "--rows", "1e3"}, "--rows"},
        {{"import", "editable.bmp", "m.bin", "--columns", "-0"}, "--columns"},
        {{"import", "editable.bmp", "m.bin", "--rows", "4x"}, "--rows"},
    };
    for (const auto& c : cases) {
        auto run = runCli(c.arguments, folder.path());
        // The import cases name a picture that does not exist, so 2 instead of 1 also shows that
        // the option is judged first.
        EXPECT_EQ(run.exitCode, 2) << c.option;
        EXPECT_NE(run.err.find(c.option), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(folder / "editable.bmp"));
    }
    EXPECT_EQ(readFileBytes(folder / "m.bin"), before);
}

}  // namespace
}  // namespace terrafold
