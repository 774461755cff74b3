#include "core/matrix_loading.h"

#include <bit>
#include <fstream>
#include <new>
#include <vector>

#include "core/file_paths.h"
#include "core/matrix_header.h"
#include "core/resampling.h"

namespace terrafold {
namespace {

constexpr std::int64_t kSampleCountLimit = std::int64_t{1} << 30;  // 2^31 bytes
const double kOneOver255 = std::bit_cast<float>(0x3B808081u);

std::size_t sampleCount(std::int32_t rows, std::int32_t columns)
{
    if (rows <= 0 || columns <= 0) return 0;
    return static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
}

// Obtains zeroed storage, so that samples past a short file's end read as 0.
bool obtainSampleStorage(std::vector<std::int16_t>& storage, std::size_t count)
{
    try {
        storage.assign(count, 0);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// One bulk read of up to storage.size() samples, little-endian on disk.
void readSamples(std::ifstream& matrix, std::vector<std::int16_t>& storage)
{
    matrix.read(reinterpret_cast<char*>(storage.data()),
                static_cast<std::streamsize>(storage.size() * sizeof(std::int16_t)));
    if constexpr (std::endian::native == std::endian::big) {
        for (auto& sample : storage) {
            auto bits = static_cast<std::uint16_t>(sample);
            sample = static_cast<std::int16_t>((bits >> 8) | (bits << 8));
        }
    }
}

}  // namespace

bool sampleCountFits(std::int32_t rows, std::int32_t columns)
{
    return static_cast<std::int64_t>(sampleCount(rows, columns)) < kSampleCountLimit;
}

bool isValidSample(std::int16_t sample, std::int32_t missingValue)
{
    return sample != missingValue && sample < 9000 && sample > -9000;
}

void replaceInvalidSamples(std::span<std::int16_t> samples, std::int32_t missingValue)
{
    for (auto& sample : samples) {
        if (!isValidSample(sample, missingValue)) sample = 0;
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
    if (result.outcome == LoadOutcome::ok) {
        std::vector<std::int16_t> samples;
        std::ifstream matrix;
        if (!sampleCountFits(workspace.rows, workspace.columns) ||
            !obtainSampleStorage(samples, sampleCount(workspace.rows, workspace.columns))) {
            result.outcome = LoadOutcome::noStorage;
        } else if (matrix = openInputFile(folder, workspace.matrixFileName, std::ios::binary);
                   !matrix.is_open()) {
            result.outcome = LoadOutcome::noMatrix;
        } else {
            readSamples(matrix, samples);
            replaceInvalidSamples(samples, workspace.missingValue);
            workspace.aspect = aspectFor(workspace.bounds, workspace.columns, workspace.rows);
            resampleToGrid(samples, workspace.rows, workspace.columns, workspace.aspect, workspace.grid);
        }
    }
    workspace.scale = heightScaleFor(workspace.heightMin, workspace.heightMax);
    return result;
}

}  // namespace terrafold
