#include "core/matrix_loading.h"

#include <bit>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>

#include "core/formats/matrix_header_layout.h"
#include "core/io/file_paths.h"
#include "core/resampling.h"
#include "core/text/size_text.h"
#include "core/validated_matrix_rows.h"

namespace terrafold {
namespace {

const double kOneOver255 = std::bit_cast<float>(0x3B808081u);

std::string openFailureReason(const std::filesystem::path& path)
{
    std::error_code error;
    auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status)) return "no such file";
    if (std::filesystem::is_directory(status)) return "is a folder, not a file";
    return "cannot be opened for reading";
}

OperationResult noStorageFailure(const Workspace& workspace, std::string headerName)
{
    return failure(Outcome::noStorage, std::move(headerName),
                   sizeText(workspace.rows, workspace.columns) + " samples are more than can be loaded");
}

OperationResult typeFailure(const std::string& typeToken, std::string headerName)
{
    if (typeToken.empty())
        return failure(Outcome::badType, std::move(headerName), "the header ends before its sample type");
    return failure(Outcome::badType, std::move(headerName),
                   "sample type is \"" + typeToken + "\", expected \"" + std::string{kSampleTypeName} + "\"");
}

// Reads the matrix rows the grid touches and resamples them. The sample
// count was held to the same limit as if every sample were read, so that a
// matrix loads or is refused whatever part of it the grid reaches.
OperationResult loadSamples(Workspace& workspace, const std::filesystem::path& folder, OperationResult result)
{
    const float aspect = aspectFor(workspace.bounds, workspace.columns, workspace.rows);
    ValidatedMatrixRows matrix{workspace.columns, columnsReached(workspace.rows, workspace.columns, aspect),
                               workspace.missingValue};
    if (!matrix.obtainStorage()) return noStorageFailure(workspace, std::move(result.file));
    const std::filesystem::path matrixPath = pathInFolder(folder, workspace.matrixFileName);
    if (!matrix.open(matrixPath)) {
        return failure(Outcome::noMatrix, workspace.matrixFileName, "matrix file " + openFailureReason(matrixPath));
    }
    workspace.aspect = aspect;
    resampleToGrid(matrix, workspace.rows, workspace.columns, aspect, workspace.grid);
    return result;
}

}  // namespace

bool sampleCountFits(std::int32_t rows, std::int32_t columns)
{
    // Two negative sizes make a positive count, and storage for it is asked
    // for like any other; a negative product asks for none.
    return std::int64_t{rows} * columns <= kMaxLoadableSamples;
}

HeaderReading readHeaderTokens(std::istream& text, Workspace& workspace)
{
    HeaderReading reading = readMatrixHeader(text);
    applyHeaderReading(reading, workspace);
    return reading;
}

void applyHeaderReading(const HeaderReading& reading, Workspace& workspace)
{
    auto store = [](const auto& value, auto& field) {
        if (value) field = *value;
    };
    store(reading.west, workspace.bounds.west);
    store(reading.south, workspace.bounds.south);
    store(reading.east, workspace.bounds.east);
    store(reading.north, workspace.bounds.north);
    store(reading.rows, workspace.rows);
    store(reading.columns, workspace.columns);
    store(reading.heightMin, workspace.heightMin);
    store(reading.heightMax, workspace.heightMax);
    store(reading.missingValue, workspace.missingValue);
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

OperationResult loadMatrixHeader(Workspace& workspace, const std::filesystem::path& folder)
{
    std::string headerName = headerNameFor(workspace.matrixFileName);
    workspace.loadedFiles.clear();
    if (!workspace.matrixFileName.empty()) {
        workspace.loadedFiles = matrixFiles(pathInFolder(folder, workspace.matrixFileName));
    }
    std::ifstream header = openInputFile(folder, headerName);
    if (!header.is_open()) {
        std::string reason = "header file " + openFailureReason(pathInFolder(folder, headerName));
        return failure(Outcome::noHeader, headerName.empty() ? "header" : headerName, std::move(reason));
    }
    HeaderReading reading = readHeaderTokens(header, workspace);
    if (!isInt16SampleType(reading.typeToken)) return typeFailure(reading.typeToken, std::move(headerName));
    if (!sampleCountFits(workspace.rows, workspace.columns)) return noStorageFailure(workspace, std::move(headerName));
    return success(std::move(headerName));
}

OperationResult loadMatrix(Workspace& workspace, const std::filesystem::path& folder)
{
    OperationResult result = loadMatrixHeader(workspace, folder);
    if (result) result = loadSamples(workspace, folder, std::move(result));
    workspace.scale = heightScaleFor(workspace.heightMin, workspace.heightMax);
    return result;
}

}  // namespace terrafold
