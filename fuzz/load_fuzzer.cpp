// The whole load, header and samples, from one input: the header text, a
// NUL byte, then the bytes of the matrix file (no NUL: no matrix file).
// Whatever the two files hold, the load stays inside its storage, a failed
// load leaves the grid alone, every cell it writes lies between the lowest
// and the highest valid sample, and the grid is the one that resampling the
// whole matrix, held in memory, gives.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/matrix_loading.h"
#include "core/resampling.h"
#include "fuzz/fuzz_support.h"

using terrafold::fuzz::require;

namespace {

// A header may announce up to 2^30 samples, a legitimate matrix whose rows
// the load reads by the thousand; past this many the input is skipped, so
// that the fuzzer spends its time on what a header can get wrong rather than
// on reading zeros past a short file's end.
constexpr std::int64_t kLargestFuzzedSampleCount = std::int64_t{16} << 20;

// Up to this many samples the load is compared with a resampling of the
// whole matrix held in memory.
constexpr std::int64_t kLargestComparedSampleCount = std::int64_t{1} << 20;

// No load writes this: valid samples lie within -8999 to 8999.
constexpr float kUntouchedCell = 1.0e9f;
constexpr float kLowestHeight = -8999;
constexpr float kHighestHeight = 8999;

struct LoadInput {
    std::string_view header;
    std::string_view matrix;
    bool hasMatrix = false;
};

LoadInput splitInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view all{reinterpret_cast<const char*>(data), size};
    std::size_t separator = all.find('\0');
    if (separator == std::string_view::npos) return {all, {}, false};
    return {all.substr(0, separator), all.substr(separator + 1), true};
}

// The Workspace at program start, but for the grid, which only the load may
// change, and the name the command would have set.
void setStartValues(terrafold::Workspace& workspace)
{
    workspace.matrixFileName = "m.bin";
    workspace.scale = workspace.offset = workspace.heightMax = workspace.heightMin = 0;
    workspace.columns = workspace.rows = workspace.greyscale = workspace.missingValue = 0;
    workspace.aspect = 0;
    workspace.bounds = {};
}

struct HeaderPreview {
    bool int16 = false;
    bool countFits = false;        // rows x columns under the load's limit of 2^30
    std::int64_t sampleCount = 0;  // rows x columns, 0 when either is 0 or less
};

// Reads the header as the load will, from the same start values, to learn
// what the load is about to obtain.
HeaderPreview previewHeader(std::string_view header)
{
    static terrafold::Workspace preview;
    setStartValues(preview);
    std::istringstream text{std::string{header}};
    terrafold::HeaderReading reading = terrafold::readHeaderTokens(text, preview);
    HeaderPreview result;
    result.int16 = terrafold::isInt16SampleType(reading.typeToken);
    result.countFits = terrafold::sampleCountFits(preview.rows, preview.columns);
    if (preview.rows > 0 && preview.columns > 0) result.sampleCount = std::int64_t{preview.rows} * preview.columns;
    return result;
}

void writeFiles(const terrafold::fuzz::ScratchFolder& folder, const LoadInput& input)
{
    folder.write("m.hdr", reinterpret_cast<const std::uint8_t*>(input.header.data()), input.header.size());
    if (input.hasMatrix) {
        folder.write("m.bin", reinterpret_cast<const std::uint8_t*>(input.matrix.data()), input.matrix.size());
    } else {
        std::filesystem::remove(folder.path() / "m.bin");
    }
}

// The oracle runs over a million cells per input. It reads nothing but the
// grid's own block, so it is left out of the sanitizers and the coverage
// hooks: a plain loop, which does not drown the load's own feedback.
__attribute__((no_sanitize("address", "undefined", "coverage"))) void fillGrid(terrafold::MapGrid& grid)
{
    float* cells = grid.data();
    for (std::size_t k = 0; k < terrafold::MapGrid::kCellCount; ++k) cells[k] = kUntouchedCell;
}

__attribute__((no_sanitize("address", "undefined", "coverage"))) bool anyCellOutsideTheSamples(
    const terrafold::MapGrid& grid)
{
    // Counted without branches, so that the loop vectorises.
    std::size_t outside = 0;
    const float* cells = grid.data();
    for (std::size_t k = 0; k < terrafold::MapGrid::kCellCount; ++k) {
        float cell = cells[k];
        bool isWritten = cell != kUntouchedCell;
        bool isSample = (cell >= kLowestHeight) & (cell <= kHighestHeight);
        outside += isWritten & !isSample;
    }
    return outside != 0;
}

// Most inputs stop early; for them one comparison with an untouched grid is
// the whole check.
bool gridIsUntouched(const terrafold::MapGrid& grid)
{
    static const terrafold::MapGrid& untouched = []() -> const terrafold::MapGrid& {
        static terrafold::MapGrid filled;
        fillGrid(filled);
        return filled;
    }();
    // Bit for bit is the point: a cell the load wrote holds other bits.
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
    return std::memcmp(untouched.data(), grid.data(), terrafold::MapGrid::kCellCount * sizeof(float)) == 0;
}

void checkGrid(const terrafold::MapGrid& grid, bool loaded)
{
    if (!loaded) {
        require(gridIsUntouched(grid), "a load that stopped early changed the grid");
        return;
    }
    require(!anyCellOutsideTheSamples(grid), "a grid cell lies outside the valid samples");
}

// The samples as one bulk read of the whole matrix gives them: what the file
// lacks is 0, a last odd byte is a sample's low byte.
std::vector<std::int16_t> wholeMatrix(std::string_view bytes, std::size_t count, std::int32_t missingValue)
{
    std::vector<std::int16_t> samples(count, 0);
    std::vector<std::uint8_t> fileBytes(2 * count, 0);
    std::memcpy(fileBytes.data(), bytes.data(), std::min(bytes.size(), fileBytes.size()));
    for (std::size_t k = 0; k < count; ++k) {
        samples[k] = static_cast<std::int16_t>(fileBytes[2 * k] | (fileBytes[2 * k + 1] << 8));
    }
    terrafold::replaceInvalidSamples(samples, missingValue);
    return samples;
}

void compareWithWholeMatrix(const terrafold::Workspace& workspace, std::string_view matrixBytes,
                            std::int64_t sampleCount)
{
    static terrafold::MapGrid expected;
    fillGrid(expected);
    auto count = static_cast<std::size_t>(sampleCount);
    terrafold::resampleToGrid(wholeMatrix(matrixBytes, count, workspace.missingValue), workspace.rows,
                              workspace.columns, workspace.aspect, expected);
    // The load must give the resampling's heights bit for bit.
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
    require(std::memcmp(expected.data(), workspace.grid.data(), terrafold::MapGrid::kCellCount * sizeof(float)) == 0,
            "the load's grid differs from resampling the whole matrix");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    LoadInput input = splitInput(data, size);
    HeaderPreview preview = previewHeader(input.header);
    if (preview.int16 && preview.countFits && preview.sampleCount > kLargestFuzzedSampleCount) {
        return -1;  // not kept in the corpus
    }

    static terrafold::fuzz::ScratchFolder folder;
    writeFiles(folder, input);
    static terrafold::Workspace workspace;
    static bool gridUntouched = false;  // a load that stops early leaves the grid as it was
    if (!gridUntouched) fillGrid(workspace.grid);
    setStartValues(workspace);

    terrafold::OperationResult result = terrafold::loadMatrix(workspace, folder.path());

    require((result.outcome == terrafold::Outcome::badType) == !preview.int16,
            "the type check differs from the header's type token");
    require(std::isfinite(workspace.scale) && workspace.scale >= 1, "scale is not a finite value of at least 1");
    bool loaded = result.outcome == terrafold::Outcome::ok;
    // The comparison covers every cell, those the load must leave alone
    // included, and the resampling of valid samples stays among them.
    if (loaded && preview.sampleCount > 0 && preview.sampleCount <= kLargestComparedSampleCount) {
        compareWithWholeMatrix(workspace, input.matrix, preview.sampleCount);
    } else {
        checkGrid(workspace.grid, loaded);
    }
    gridUntouched = !loaded;
    return 0;
}
