// The header reader over arbitrary text: whatever a header holds, nothing is
// read or kept beyond a token's storage, and the decimal fields stay finite
// (values past the single-precision range are held at its limits).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "core/matrix_loading.h"
#include "fuzz/fuzz_support.h"

using terrafold::fuzz::require;

namespace {

constexpr std::size_t kLongestKeptToken = 119;

bool holdsSpace(const std::string& token) { return token.find_first_of(" \t\n\r\v\f") != std::string::npos; }

void checkFields(const terrafold::Workspace& workspace)
{
    const float decimals[] = {workspace.bounds.west,  workspace.bounds.south, workspace.bounds.east,
                              workspace.bounds.north, workspace.heightMin,    workspace.heightMax};
    for (float value : decimals) require(std::isfinite(value), "a decimal field is not finite");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The Workspace holds a 4 MiB grid, so it is made once; the header fields
    // go back to their start values for every input.
    static terrafold::Workspace workspace;
    workspace.bounds = {};
    workspace.rows = workspace.columns = workspace.missingValue = 0;
    workspace.heightMin = workspace.heightMax = 0;

    std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream stream{text};
    terrafold::HeaderReading reading = terrafold::readHeaderTokens(stream, workspace);

    require(reading.typeToken.size() <= kLongestKeptToken, "the type token grew past its storage");
    require(!holdsSpace(reading.typeToken), "the type token holds white space");
    checkFields(workspace);

    // The same text as a matrix file name: the header name never grows.
    require(terrafold::headerNameFor(text).size() <= text.size(), "the header name is longer than the matrix name");
    return 0;
}
