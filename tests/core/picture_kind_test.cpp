// How the command line's import tells the two picture formats apart: a PNG
// by its signature, whatever its name; anything else is the bitmap import's
// to read (editable_import_test.cpp).
#include "core/picture_kind.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/formats/png_heightmap.h"
#include "tests/support/temp_folder.h"

namespace terrafold {
namespace {

using testing::TempFolder;
using testing::writeFileBytes;

TEST(PictureKindTest, IsPngFileLooksAtTheFirstEightBytes)
{
    TempFolder folder;
    const std::vector<std::uint8_t> signature(kPngSignature.begin(), kPngSignature.end());
    writeFileBytes(folder / "signature.only", signature);
    writeFileBytes(folder / "seven.bytes", {signature.begin(), signature.end() - 1});
    writeFileBytes(folder / "bitmap.bmp", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0});
    writeFileBytes(folder / "empty.png", {});
    // A PNG sent through a text-mode transfer: its CR LF became LF, which
    // the signature is there to show, though "\x89PNG" still starts it.
    std::vector<std::uint8_t> textMode = signature;
    textMode.erase(textMode.begin() + 4);
    textMode.insert(textMode.end(), {0, 0, 0, 13, 'I', 'H', 'D', 'R'});
    writeFileBytes(folder / "text-mode.png", textMode);
    EXPECT_TRUE(isPngFile(folder / "signature.only"));
    EXPECT_FALSE(isPngFile(folder / "seven.bytes"));
    EXPECT_FALSE(isPngFile(folder / "bitmap.bmp"));
    EXPECT_FALSE(isPngFile(folder / "empty.png"));
    EXPECT_FALSE(isPngFile(folder / "text-mode.png"));
    EXPECT_FALSE(isPngFile(folder / "absent.png"));
    EXPECT_FALSE(isPngFile(folder.path())) << "a folder";
}

}  // namespace
}  // namespace terrafold
