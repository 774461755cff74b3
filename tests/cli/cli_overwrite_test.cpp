// Every command that writes a file, over an earlier file of that name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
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
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments.back());
        TempFolder fresh;
        TempFolder earlier;
        for (const auto& folder : {fresh.path(), earlier.path()}) {
            testing::writeMatrix(folder, "m", 3, 5, testing::countingSamples(15));
        }
        ASSERT_EQ(runCli(c.arguments, fresh.path()).exitCode, 0);
        for (const char* output : c.outputs) {
            auto longer = std::vector<std::uint8_t>(std::filesystem::file_size(fresh / output) + 4096, 'x');
            testing::writeFileBytes(earlier / output, longer);
        }

        auto run = runCli(c.arguments, earlier.path());

        ASSERT_EQ(run.exitCode, 0) << run.err;
        for (const char* output : c.outputs)
            EXPECT_EQ(readFileBytes(earlier / output), readFileBytes(fresh / output)) << output;
    }
}

}  // namespace
}  // namespace terrafold
