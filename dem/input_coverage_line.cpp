#include <charconv>

#include "dem/input_coverage.h"
#include "dem/matrix_header_text.h"

namespace terrafold::dem {
namespace {

// Seven digits tell a tenth of an arc second at any longitude, and stop the
// line before digits that only show how a double rounds; "C" locale
// whatever the process's.
std::string degrees(double value)
{
    char text[32];
    return {text, std::to_chars(text, text + sizeof text, value, std::chars_format::general, 7).ptr};
}

}  // namespace

std::string coverageLine(const std::string& input, const InputCoverage& coverage)
{
    const DegreeBox& edges = coverage.edges;
    return input + ": west " + degrees(edges.west) + ", south " + degrees(edges.south) + ", east " +
           degrees(edges.east) + ", north " + degrees(edges.north) + " (edges), " +
           exactFloatText(static_cast<float>(coverage.spacingArcSeconds)) + " arc seconds, " +
           coverage.coordinateSystem;
}

}  // namespace terrafold::dem
