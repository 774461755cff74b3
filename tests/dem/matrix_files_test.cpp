#include "dem/matrix_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace terrafold::dem {
namespace {

using terrafold::testing::TempFolder;

std::set<std::string> folderContents(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

// A folder that appears at one of the final names while the matrix is being
// written makes that rename fail at the very end.
struct RenameCase {
    const char* what;
    const char* takenName;
    std::vector<const char*> earlierFiles;  // written before, "earlier <name>" inside
};

TEST(PendingMatrixFilesTest, FailedRenameNamesTheFileAndLeavesNoPartOfThePair)
{
    const std::vector<RenameCase> cases = {
        {"the matrix's rename, beside an earlier header", "out.bin", {"out.hdr"}},
        {"the header's rename", "out.hdr", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        for (const char* name : c.earlierFiles)
            terrafold::testing::writeTextFile(folder / name, std::string{"earlier "} + name);
        {
            PendingMatrixFiles files{folder / "out.bin"};
            ASSERT_TRUE(files.create());
            files.matrix().write("\x01\x00\x02\x00", 4);
            std::filesystem::create_directory(folder / c.takenName);

            EXPECT_FALSE(files.publish("the header\n"));
            EXPECT_EQ(files.failedPath(), folder / c.takenName);
            EXPECT_EQ(files.errorNumber(), EISDIR);
        }
        std::set<std::string> expected{c.takenName};
        expected.insert(c.earlierFiles.begin(), c.earlierFiles.end());
        EXPECT_EQ(folderContents(folder.path()), expected);
        for (const char* name : c.earlierFiles) {
            auto bytes = terrafold::testing::readFileBytes(folder / name);
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string{"earlier "} + name);
        }
    }
}

}  // namespace
}  // namespace terrafold::dem
