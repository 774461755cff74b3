#include "dem/input_coverage.h"
#include "dem/matrix_header_text.h"

namespace terrafold::dem {
namespace {

std::string degrees(double value) { return exactFloatText(static_cast<float>(value)); }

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
