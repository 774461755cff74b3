// Which files convert's inputs read, however deep GDAL reaches for them: an
// output that is one of them is found before anything is written.
#include "dem/input_files.h"

#include <cpl_conv.h>
#include <cpl_vsi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/io/utf8_paths.h"
#include "tests/dem/raster_fixture.h"
#include "tests/support/matrix_fixture.h"
#include "tests/support/system_needs.h"
#include "tests/support/temp_folder.h"

namespace terrafold::dem {
namespace {

using terrafold::testing::TempFolder;

// Checks, with real files in temporary folders, that the files an input reads are traced through
// virtual datasets, archives and links down to files on disk. The helpers below write small
// virtual datasets, rasters and archives. The first test opens such inputs with openSourceRaster
// and hands the result to findOutputOverInput together with output paths. The second looks at the
// file list an opened source carries, and the last gives names straight to fileOnDisk, with no
// raster opened. GDAL's drivers must be registered before an input is opened, so the first two
// tests begin with that.
constexpr const char* kPlace =
    "  <SRS>EPSG:4326</SRS>\n"
    "  <GeoTransform>5.875, 0.25, 0, 46.125, 0, -0.25</GeoTransform>\n";

// A 5 x 5 virtual dataset that reads `rawFile` as int16 samples itself.
std::string virtualDatasetReadingRaw(const std::string& rawFile)
{
    // The offsets must fit the samples: 2 bytes an int16, so 5 x 2 = 10 bytes a line and 50 bytes
    // in the whole raw file. kPlace's corner, 5.875 and 46.125, lies half a sample of 0.25 degrees
    // outside 6 E, 46 N, which puts the centre of the first sample there.
    return std::string{"<VRTDataset rasterXSize=\"5\" rasterYSize=\"5\">\n"} + kPlace +
           "  <VRTRasterBand dataType=\"Int16\" band=\"1\" subClass=\"VRTRawRasterBand\">\n"
           "    <SourceFilename relativeToVRT=\"1\">" +
           rawFile +
           "</SourceFilename>\n"
           "    <ImageOffset>0</ImageOffset>\n"
           "    <PixelOffset>2</PixelOffset>\n"
           "    <LineOffset>10</LineOffset>\n"
           "    <ByteOrder>LSB</ByteOrder>\n"
           "  </VRTRasterBand>\n"
           "</VRTDataset>\n";
}

// A 5 x 5 virtual dataset whose one source is the raster `source`.
std::string virtualDatasetOver(const std::string& source)
{
    // The name goes into the XML as it is given, so it must hold no characters that XML would need
    // escaped. With relativeToVRT set to 1, GDAL looks for it beside the virtual dataset, not in
    // the working directory.
    return std::string{"<VRTDataset rasterXSize=\"5\" rasterYSize=\"5\">\n"} + kPlace +
           "  <VRTRasterBand dataType=\"Int16\" band=\"1\">\n"
           "    <SimpleSource>\n"
           "      <SourceFilename relativeToVRT=\"1\">" +
           source +
           "</SourceFilename>\n"
           "      <SourceBand>1</SourceBand>\n"
           "    </SimpleSource>\n"
           "  </VRTRasterBand>\n"
           "</VRTDataset>\n";
}

terrafold::testing::TestRaster smallTile()
{
    // Heights run from 100 in the first sample to 100 + 4 + 4 = 108 in the last.
    return terrafold::testing::degreeTile(6, 46, 5, [](int column, int row) { return 100 + column + row; });
}

// `member`'s bytes stored in a zip archive at `archive`, whatever its name.
void writeZip(const std::filesystem::path& archive, const std::string& memberName, const std::filesystem::path& member)
{
    auto bytes = terrafold::testing::readFileBytes(member);
    // GoogleTest's ASSERT macros return from the function they stand in, which is why this helper
    // gives back nothing; a failure here ends the helper, not the test that called it.
    void* zip = CPLCreateZip(utf8FromPath(archive).c_str(), nullptr);
    ASSERT_NE(zip, nullptr);
    ASSERT_EQ(CPLCreateFileInZip(zip, memberName.c_str(), nullptr), CE_None);
    // The size is passed as an int, which is ample for the small tiles written here.
    ASSERT_EQ(CPLWriteFileInZip(zip, bytes.data(), static_cast<int>(bytes.size())), CE_None);
    ASSERT_EQ(CPLCloseFileInZip(zip), CE_None);
    // Closing writes the zip's central directory, without which no reader finds the member; the
    // member itself has to be closed first.
    ASSERT_EQ(CPLCloseZip(zip), CE_None);
}

// `member`'s bytes gzipped at `archive`.
void writeGzip(const std::filesystem::path& archive, const std::filesystem::path& member)
{
    auto bytes = terrafold::testing::readFileBytes(member);
    // Writing through GDAL's /vsigzip/ prefix compresses the bytes on their way to the file,
    // whatever extension it has.
    std::string name = "/vsigzip/" + utf8FromPath(archive);
    VSILFILE* file = VSIFOpenL(name.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(VSIFWriteL(bytes.data(), 1, bytes.size(), file), bytes.size());
    // The last compressed bytes may reach the disk only on closing, so a failure to close counts
    // as a failure to write.
    ASSERT_EQ(VSIFCloseL(file), 0);
}

// An input that reads the matrix m.bin (given as OUT) only at a depth GDAL's
// own file list does not show: convert would write over what it reads.
TEST(InputFilesTest, OutputReadDeepInsideAnInputIsFound)
{
    struct InputCase {
        const char* what;
        // Must leave an m.bin in the folder that the returned input depends on, since the loop
        // below looks for exactly that file.
        std::function<std::string(const std::filesystem::path& folder)> makeInput;  // gives the input's name
        // Marks a case that needs symbolic links, so that it can be dropped where they cannot be
        // made.
        bool throughALink = false;
    };
    std::vector<InputCase> cases = {
        {"a virtual mosaic of a virtual dataset that reads OUT raw",
         [](const std::filesystem::path& folder) {
             // 25 samples of two bytes fill the 5 x 5 raw band exactly.
             terrafold::testing::writeSamples(folder / "m.bin", std::vector<std::int16_t>(25, 7));
             terrafold::testing::writeTextFile(folder / "raw.vrt", virtualDatasetReadingRaw("m.bin"));
             terrafold::testing::writeTextFile(folder / "mid.vrt", virtualDatasetOver("raw.vrt"));
             // Three virtual datasets deep: top.vrt names mid.vrt, which names raw.vrt, and m.bin
             // is named in raw.vrt alone.
             terrafold::testing::writeTextFile(folder / "top.vrt", virtualDatasetOver("mid.vrt"));
             return utf8FromPath(folder / "top.vrt");
         }},
        {"a member of the zip archive OUT names",
         [](const std::filesystem::path& folder) {
             terrafold::testing::writeRaster(folder / "dem.tif", smallTile());
             writeZip(folder / "m.bin", "dem.tif", folder / "dem.tif");
             // The braces tell GDAL where the archive's name ends; without them it goes by
             // extensions such as .zip, which m.bin lacks.
             return "/vsizip/{" + utf8FromPath(folder / "m.bin") + "}/dem.tif";
         }},
        {"a zip archive through a link named like a zip",
         [](const std::filesystem::path& folder) {
             terrafold::testing::writeRaster(folder / "dem.tif", smallTile());
             writeZip(folder / "m.bin", "dem.tif", folder / "dem.tif");
             // The link's target is relative to the link's own folder, so it leads to the m.bin
             // beside it. The input's name then never mentions m.bin: the match has to come from
             // following the link.
             std::filesystem::create_symlink("m.bin", folder / "tiles.zip");
             return "/vsizip/" + utf8FromPath(folder / "tiles.zip") + "/dem.tif";
         },
         true},
        {"the gzip file OUT names",
         [](const std::filesystem::path& folder) {
             terrafold::testing::writeRaster(folder / "dem.tif", smallTile());
             writeGzip(folder / "m.bin", folder / "dem.tif");
             return "/vsigzip/" + utf8FromPath(folder / "m.bin");
         }},
    };
    if (!terrafold::testing::symbolicLinks().available) {
        // Without this, create_symlink would throw on a system that does not allow links; the
        // other cases still run.
        std::erase_if(cases, [](const InputCase& c) { return c.throughALink; });
    }
    registerGdalDrivers();
    GdalMessageCapture messages;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, as they all write an m.bin of their own.
        TempFolder folder;
        terrafold::testing::writeTextFile(folder / "other.bin", "another file");
        std::string input = c.makeInput(folder.path());
        auto opened = openSourceRaster(input, messages);
        // The reason is read only when the assertion fails, so std::get<Problem> is not reached
        // while the variant holds a raster.
        ASSERT_TRUE(std::holds_alternative<SourceRaster>(opened)) << std::get<Problem>(opened).reason;
        std::vector<SourceRaster> sources;
        sources.push_back(std::move(std::get<SourceRaster>(opened)));

        // m.hdr is never written here: an output that does not exist yet must not hide the clash
        // on m.bin.
        auto clash = findOutputOverInput({folder / "m.bin", folder / "m.hdr"}, sources);

        EXPECT_TRUE(clash.has_value());
        if (clash) {
            EXPECT_EQ(clash->output, folder / "m.bin");
            // The clash names the input as it was given to openSourceRaster, prefix and braces
            // included, not the file found inside it.
            EXPECT_EQ(clash->input, input);
        }
        // A file beside them that the input does not read is none of its files.
        EXPECT_FALSE(findOutputOverInput({folder / "other.bin"}, sources).has_value());
    }
}

// Virtual datasets that name each other round in a circle are each looked
// into once: the list ends.
TEST(InputFilesTest, VirtualDatasetsInACircleAreListedOnce)
{
    registerGdalDrivers();
    GdalMessageCapture messages;
    TempFolder folder;
    terrafold::testing::writeRaster(folder / "dem.tif", smallTile());
    // a.vrt reads dem.tif and b.vrt; b.vrt reads a.vrt through another spelling.
    std::string a = virtualDatasetOver("dem.tif");
    // Inserted before the band's closing tag, so b.vrt becomes a second source of the same band,
    // after dem.tif.
    a.insert(a.find("  </VRTRasterBand>"),
             "    <SimpleSource>\n      <SourceFilename relativeToVRT=\"1\">b.vrt"
             "</SourceFilename>\n      <SourceBand>1</SourceBand>\n    </SimpleSource>\n");
    terrafold::testing::writeTextFile(folder / "a.vrt", a);
    // The leading ./ makes the circle come back to a.vrt under another name, so comparing the
    // names as written would not recognise it.
    terrafold::testing::writeTextFile(folder / "b.vrt", virtualDatasetOver("./a.vrt"));
    auto opened = openSourceRaster(utf8FromPath(folder / "a.vrt"), messages);
    if (auto* problem = std::get_if<Problem>(&opened)) {
        // Whether such a circle opens at all is up to GDAL; if it does not, there is no file list
        // to check and the test is skipped rather than failed.
        GTEST_SKIP() << "GDAL refuses the circle itself: " << problem->reason;
    }
    const auto& files = std::get<SourceRaster>(opened).files;
    for (const char* name : {"a.vrt", "b.vrt", "dem.tif"}) {
        // Compares the last part of each path alone, so a.vrt counts as listed under either
        // spelling.
        EXPECT_NE(std::find_if(files.begin(), files.end(),
                               [&](const std::string& file) { return std::filesystem::path{file}.filename() == name; }),
                  files.end())
            << name;
    }
}

// The file on disk an input's file name stands for: an archive member by its
// archive, outermost, with or without braces.
TEST(InputFilesTest, ArchiveMembersStandForTheArchiveOnDisk)
{
    TempFolder folder;
    for (const char* file : {"a.zip", "a b.zip", "outer.zip", "dem.tif.gz", "t.tar", "plain.tif"}) {
        // The files have to exist, since the expected answer depends on it: a.zip is found, while
        // missing.zip, which is not created, gives nothing.
        terrafold::testing::writeTextFile(folder / file, "");
    }
    const std::string f = utf8FromPath(folder.path());
    const struct {
        std::string name;
        // Empty where no file on disk stands behind the name: the archive is missing, or the data
        // lies in memory or on a server.
        std::optional<std::filesystem::path> onDisk;
    } cases[] = {
        {f + "/plain.tif", folder / "plain.tif"},
        {"/vsizip/" + f + "/a.zip/sub/dem.tif", folder / "a.zip"},
        {"/vsizip/{" + f + "/a b.zip}/dem.tif", folder / "a b.zip"},
        {"/vsigzip/" + f + "/dem.tif.gz", folder / "dem.tif.gz"},
        {"/vsitar/" + f + "/t.tar/dem.tif", folder / "t.tar"},
        {"/vsizip//vsizip/" + f + "/outer.zip/inner.zip/dem.tif", folder / "outer.zip"},
        {"/vsizip/{/vsizip/{" + f + "/outer.zip}/inner.zip}/dem.tif", folder / "outer.zip"},
        {"/vsitar//vsigzip/" + f + "/dem.tif.gz/dem.tif", folder / "dem.tif.gz"},
        {"/vsizip/" + f + "/missing.zip/dem.tif", std::nullopt},
        {"/vsimem/dem.tif", std::nullopt},
        {"/vsizip//vsicurl/https://example.org/a.zip/dem.tif", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing the optionals covers both outcomes at once: an empty one equals only another
        // empty one. For the nested zip, inner.zip is itself a member, so the answer is outer.zip;
        // for a tar inside a gzip it is dem.tif.gz.
        EXPECT_EQ(fileOnDisk(c.name), c.onDisk);
    }
}

}  // namespace
}  // namespace terrafold::dem
