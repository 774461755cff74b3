/*
 * Builds the text descriptor of a scenery in one of two layouts and writes it to a folder. Both
 * layouts draw on the same workspace and share the line format, the corner coordinates and the
 * closing lines, but differ in keys and in how the land size is worked out. The writing function
 * first refuses a target that is an input, then builds the whole text in memory and writes it in
 * one go.
 */
#include "core/scenery_descriptors.h"

#include <string_view>

#include "core/io/file_paths.h"
#include "core/text/descriptor_number_text.h"
#include "core/write_output_file.h"

namespace terrafold {
namespace {

// As a float this holds 111319.4921875, and the land sizes widen that value to double; a double
// constant would change their last digits.
constexpr float kMetresPerDegree = 111319.49f;
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kClosingLines = "@\r\nThis is a digital elevation scenery of the area\r\n";

// "value<TAB>key<CR><LF>"
std::string valueLine(const std::string& value, std::string_view key)
{
    // The value comes before its key, so 4 and "lands_num" give "4<TAB>lands_num" and a line end.
    return value + '\t' + std::string{key} + std::string{kLineEnd};
}

// The descriptor names the area's north-west corner by an east and a south
// coordinate: the western limit as it is, the northern one sign-flipped.
float eastCoordinate(const GeoBounds& bounds) { return bounds.west; }
// A northern limit of 46 is written as -46, and one of -10 as 10.
float southCoordinate(const GeoBounds& bounds) { return -bounds.north; }

OperationResult writeText(const std::string& text, const std::filesystem::path& path)
{
    return writeOutputFile(path, [&text](OutputFile& out) { out.write(text.data(), text.size()); });
}

}  // namespace

float sceneryCfgLandSize(const GeoBounds& bounds)
{
    // The north-south extent sets this size: one degree gives 111319.49 / 1024, about 108.71. The
    // arithmetic stays in double and is narrowed once, at the end.
    double extent = static_cast<double>(bounds.north) - static_cast<double>(bounds.south);
    return static_cast<float>(extent * static_cast<double>(kMetresPerDegree) / 1024);
}

float sceneryIniLandSize(const GeoBounds& bounds)
{
    // Here the east-west extent counts, and the result is four times larger: one degree gives
    // about 434.84. Latitude plays no part.
    double extent = static_cast<double>(bounds.east) - static_cast<double>(bounds.west);
    return static_cast<float>(extent * static_cast<double>(kMetresPerDegree) / 1024 * 4);
}

// One call a line, in the order the lines stand in the file.
// clang-format off
std::string sceneryCfgText(const Workspace& workspace)
{
    const GeoBounds& bounds = workspace.bounds;
    return valueLine(integerText(0), "waves_num") +
           valueLine(integerText(4), "lands_num") +
           valueLine(decimalText(sceneryCfgLandSize(bounds)), "land_size") +
           valueLine(decimalText(workspace.scale), "k_alt") +
           valueLine(decimalText(eastCoordinate(bounds)), "east_coord") +
           valueLine(decimalText(southCoordinate(bounds)), "south_coord") +
           std::string{kClosingLines};
}

std::string sceneryIniText(const Workspace& workspace)
{
    const GeoBounds& bounds = workspace.bounds;
    return valueLine(decimalText(sceneryIniLandSize(bounds)), "[land_size]") +
           valueLine(integerText(4), "[num_div]") +
           valueLine(decimalText(workspace.scale), "[k_alt]") +
           valueLine(decimalText(1.0f), "[scale]") +
           valueLine(decimalText(eastCoordinate(bounds)), "[east_coord]") +
           valueLine(decimalText(southCoordinate(bounds)), "[south_coord]") +
           valueLine(integerText(workspace.columns), "[nx_matrix]") +
           valueLine(integerText(workspace.rows), "[ny_matrix]") +
           valueLine(integerText(0), "[nx_offset]") +
           valueLine(integerText(0), "[ny_offset]") +
           valueLine(integerText(workspace.missingValue), "[missing_alt]") +
           std::string{kClosingLines};
}
// clang-format on

OperationResult writeSceneryDescriptor(const Workspace& workspace, MapLayout layout,
                                       const std::filesystem::path& folder)
{
    // The name checked here and the name written below both come from descriptorName(layout); they
    // must stay the same, or the check would cover a different file.
    if (OperationResult refused = refuseMapFileOverInput(workspace, descriptorName(layout), folder); !refused) {
        return refused;
    }
    // Any layout other than cfg gets the ini text.
    std::string text = layout == MapLayout::cfg ? sceneryCfgText(workspace) : sceneryIniText(workspace);
    return writeText(text, pathInFolder(folder, descriptorName(layout)));
}

}  // namespace terrafold
