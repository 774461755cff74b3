#include "dem/input_files.h"

#include <gtest/gtest.h>

#include <vector>

namespace terrafold::dem {
namespace {

struct IdentityCase {
    const char* what;
    FileIdentity a;
    FileIdentity b;
    bool same;
};

// An output is refused only when it is an input's very file. Another file
// system numbers its inodes from scratch (a matrix written to a USB stick
// or a tmpfs beside inputs on the disk), so an equal inode number alone
// must not refuse it.
TEST(InputFilesTest, OnlyTheSameInodeOnTheSameDeviceIsTheSameFile)
{
    const std::vector<IdentityCase> cases = {
        {"one file", {2049, 1234567}, {2049, 1234567}, true},
        {"the same inode number on another device", {2049, 1234567}, {64769, 1234567}, false},
        {"another inode on the same device", {2049, 1234567}, {2049, 1234568}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sameFile(c.a, c.b), c.same);
        EXPECT_EQ(sameFile(c.b, c.a), c.same);
    }
}

}  // namespace
}  // namespace terrafold::dem
