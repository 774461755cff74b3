#include "core/matrix_loading.h"

#include <bit>
#include <fstream>

#include "core/file_paths.h"
#include "core/matrix_header.h"
#include "core/matrix_row_reader.h"
#include "core/resampling.h"

namespace terrafold {
namespace {

constexpr std::int64_t kSampleCountLimit = std::int64_t{1} << 30;  // 2^31 bytes
const double kOneOver255 = std::bit_cast<float>(0x3B808081u);

// Reads the matrix rows the grid touches and resamples them. The sample
// count is held to the same limit as if every sample were read, so that a
// matrix loads or is refused whatever part of it the grid reaches.
LoadOutcome loadSamples(Workspace& workspace, const std::filesystem::path& folder)
{
    if (!sampleCountFits(workspace.rows, workspace.columns)) return LoadOutcome::noStorage;
    const float aspect = aspectFor(workspace.bounds, workspace.columns, workspace.rows);
    MatrixRowReader matrix{workspace.columns, columnsReached(workspace.rows, workspace.columns, aspect),
                           workspace.missingValue};
    if (!matrix.obtainStorage()) return LoadOutcome::noStorage;
    if (!matrix.open(pathInFolder(folder, workspace.matrixFileName))) return LoadOutcome::noMatrix;
    workspace.aspect = aspect;
    resampleToGrid(matrix, workspace.rows, workspace.columns, aspect, workspace.grid);
    return LoadOutcome::ok;
}

}  // namespace

bool sampleCountFits(std::int32_t rows, std::int32_t columns)
{
    // Two negative sizes make a positive count, and storage for it is asked
    // for like any other; a negative product asks for none.
    return std::int64_t{rows} * columns < kSampleCountLimit;
}

// The one statement of the validity rule: the load runs it on every row it
// reads.
void replaceInvalidSamples(std::span<std::int16_t> samples, std::int32_t missingValue)
{
    // A missingValue no sample can equal is replaced by one the range rule
    // refuses anyway, so that the test stays on 16 bits and runs on many
    // samples at once.
    const bool sampleCanBeMissing = missingValue >= -32768 && missingValue <= 32767;
    const auto missing = static_cast<std::int16_t>(sampleCanBeMissing ? missingValue : 9000);
    for (auto& sample : samples) {
        sample = (sample != missing && sample < 9000 && sample > -9000) ? sample : std::int16_t{0};
    }
}

float heightScaleFor(float heightMin, float heightMax)
{
    double low = heightMin <= 0 ? heightMin : 0.0;
    double span = static_cast<double>(heightMax) - low;
    if (span < 255) span = 255;
    return static_cast<float>(span * kOneOver255);
}

MatrixLoadResult loadMatrixHeader(Workspace& workspace, const std::filesystem::path& folder)
{
    MatrixLoadResult result;
    result.headerName = headerNameFor(workspace.matrixFileName);
    std::ifstream header = openInputFile(folder, result.headerName);
    if (!header.is_open()) {
        result.outcome = LoadOutcome::noHeader;
        return result;
    }
    HeaderReading reading = readHeaderTokens(header, workspace);
    result.typeToken = reading.typeToken;
    result.headerReaderFailed = reading.failed;
    if (!isInt16SampleType(reading.typeToken)) result.outcome = LoadOutcome::badType;
    return result;
}

MatrixLoadResult loadMatrix(Workspace& workspace, const std::filesystem::path& folder)
{
    MatrixLoadResult result = loadMatrixHeader(workspace, folder);
    if (result.outcome == LoadOutcome::ok) result.outcome = loadSamples(workspace, folder);
    workspace.scale = heightScaleFor(workspace.heightMin, workspace.heightMax);
    return result;
}

}  // namespace terrafold
