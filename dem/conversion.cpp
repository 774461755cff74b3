#include "dem/conversion.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "core/io/file_errors.h"
#include "core/io/utf8_paths.h"
#include "core/matrix_loading.h"
#include "core/text/size_text.h"
#include "dem/arc_seconds.h"
#include "dem/gdal_support.h"
#include "dem/input_files.h"
#include "dem/matrix_files.h"
#include "dem/matrix_header_text.h"
#include "dem/mosaic.h"
#include "dem/row_blocks.h"
#include "dem/source_rasters.h"
#include "dem/stop_check.h"
#include "dem/void_filling.h"

namespace terrafold::dem {
namespace {

ConversionResult conversionFailure(Outcome outcome, std::string subject, std::string reason)
{
    ConversionResult result;
    result.status = failure(outcome, std::move(subject), std::move(reason));
    return result;
}

std::string boxText(const DegreeBox& box)
{
    return exactFloatText(static_cast<float>(box.west)) + " " + exactFloatText(static_cast<float>(box.south)) + " " +
           exactFloatText(static_cast<float>(box.east)) + " " + exactFloatText(static_cast<float>(box.north));
}

std::optional<ConversionResult> openSources(const std::vector<std::string>& inputs, GdalMessageCapture& messages,
                                            std::vector<SourceRaster>& sources)
{
    for (const auto& input : inputs) {
        auto opened = openSourceRaster(input, messages);
        if (auto* problem = std::get_if<SourceProblem>(&opened)) {
            return conversionFailure(Outcome::badInput, input, problem->reason);
        }
        sources.push_back(std::move(std::get<SourceRaster>(opened)));
    }
    return std::nullopt;
}

// GDAL decodes the several tiles of one read of a GeoTIFF on threads of its
// own, each through a temporary TIFF of its own. An input that is copied is
// read on the read-ahead thread while the main thread writes, so those
// threads have no core to gain and double the CPU time (a deflated
// 20000 x 20000 input: 4.2 s against 1.9 s), and a read across two rows of
// tiles holds both in the cache. Such inputs are opened once more without
// them (GDAL reads the setting as it opens a file); warped ones keep them.
// An input that cannot be opened twice (standard input) is read as it was
// opened first.
void reopenCopiedSources(const MatrixGrid& grid, GdalMessageCapture& messages, std::vector<SourceRaster>& sources)
{
    GdalThreadsSetting oneThread{1};
    for (auto& source : sources) {
        if (source.name.rfind("/vsistdin", 0) == 0 || !copiedAsItIs(source, grid)) continue;
        auto opened = openSourceRaster(source.name, messages);
        if (auto* reopened = std::get_if<SourceRaster>(&opened)) source = std::move(*reopened);
    }
    messages.clear();
}

// What to change when --size gives fewer than 2 columns or rows. With
// --size the spacing fits the area into one of its counts exactly and the
// other count shrinks to the area: only a larger first count brings the
// spacing down.
std::string tooFewSamplesAdvice(const MatrixGrid& grid)
{
    if (grid.columns < 2 && grid.rows < 2) return "choose a larger --size or wider --bounds";
    return grid.rows < 2 ? "choose a larger --size COLUMNS or wider --bounds"
                         : "choose a larger --size ROWS or wider --bounds";
}

// Why a grid has too few columns or rows, and what gives it more. Where the
// area's sample centres lie in one column or one row (a one-column input's
// do), no spacing fits a second one in: only wider bounds do. Otherwise the
// area is narrower than one spacing, and a finer one helps as well; with
// --size, which excludes --spacing, a larger count.
std::string tooFewSamplesReason(const MatrixGrid& grid, const DegreeBox& area, bool sized)
{
    // Centres this close are the same: a footprint's edges less its half
    // spacing on either side may differ by a rounding.
    const double sameCentre = 1e-6 * grid.spacing;
    const bool oneColumn = grid.columns < 2 && !(area.east - area.west > sameCentre);
    const bool oneRow = grid.rows < 2 && !(area.north - area.south > sameCentre);
    std::string reason = std::string{kTooFewSamples} + " (the area gives " + sizeText(grid.columns, grid.rows);
    if (oneColumn || oneRow) {
        const char* line = oneColumn && oneRow ? "at one place" : oneColumn ? "in one column" : "in one row";
        return reason + ", its sample centres " + line +
               " whatever the spacing); give --bounds W S E N around it, at least a spacing wide and high "
               "(samples no input reaches are missing)";
    }
    const char* side = grid.columns < 2 && grid.rows < 2 ? "wide and high" : grid.columns < 2 ? "wide" : "high";
    return reason + ", less than a spacing " + side + "); " +
           (sized ? tooFewSamplesAdvice(grid) : "choose a smaller --spacing, a larger --size or wider --bounds");
}

// A figure as the messages give it: three significant digits, the same in
// every locale; rounded up where it is a least value to choose.
std::string figureText(double value, bool roundedUp = false)
{
    if (roundedUp && value > 0) {
        const double unit = std::pow(10.0, std::floor(std::log10(value)) - 2);
        value = std::ceil(value / unit) * unit;
    }
    char text[32];
    return {text, std::to_chars(text, text + sizeof text, value, std::chars_format::general, 3).ptr};
}

// The finest spacing, in arc seconds, at which the header can say any grid
// over the same coordinates: the one of which half the float step there is
// a tenth.
double finestSayableSeconds(const MatrixGrid& grid)
{
    const double longitudeStep =
        std::max(headerCoordinateStep(std::fabs(grid.west)), headerCoordinateStep(std::fabs(grid.east())));
    const double latitudeStep =
        std::max(headerCoordinateStep(std::fabs(grid.south())), headerCoordinateStep(std::fabs(grid.north)));
    return std::max(longitudeStep, latitudeStep) / 2 / kHeaderPlacesWithin * kArcSecondsPerDegree;
}

// Why the header cannot say a grid, with the figure, and the spacing from
// which on it can. Heights taken on the grid would read back that far from
// their places; a grid moved to where the header's bounds are would space
// its samples unevenly or by another spacing than asked. It is refused, not
// written with a warning: every later load would place its heights wrong
// without a word, and a script would not see the warning. A smaller area
// does not help (the floats' steps depend on the coordinates, not on the
// width), a coarser spacing does.
std::string headerCannotSayReason(const MatrixGrid& grid, const HeaderBoundsError& error, bool sized)
{
    const std::string seconds = figureText(finestSayableSeconds(grid), true);
    return "the header holds the bounds in single precision, which would put its " +
           std::string{headerLineName(error.line)} + " " + figureText(error.spacings) +
           " samples from where the heights are taken (at most " + figureText(kHeaderPlacesWithin) + "); choose " +
           (sized ? "a smaller --size, for a spacing of " : "a --spacing of ") + "at least " + seconds + " arc seconds";
}

std::optional<ConversionResult> checkGrid(const MatrixGrid& grid, const std::vector<SourceRaster>& sources,
                                          const std::vector<SourceFootprint>& footprints,
                                          const ConversionOptions& options)
{
    bool anyOverlap = false;
    for (const auto& source : sources) anyOverlap = anyOverlap || grid.reaches(source.footprint);
    std::string matrixName = utf8FromPath(options.matrixPath);
    // The advice names what works with the options given: --spacing and
    // --size exclude each other, and with --size the matrix has at most
    // its counts, however small the bounds.
    const bool sized = options.grid.size.has_value();
    if (grid.columns < 2 || grid.rows < 2) {
        return conversionFailure(Outcome::tooManySamples, matrixName,
                                 tooFewSamplesReason(grid, matrixArea(options.grid, footprints), sized));
    }
    if (!anyOverlap) {
        std::string area = options.grid.bounds ? "the bounds " + boxText(*options.grid.bounds) : "the matrix's area";
        return conversionFailure(Outcome::noOverlap, matrixName, "no input overlaps " + area);
    }
    if (!loadCanHold(grid)) {
        return conversionFailure(
            Outcome::tooManySamples, matrixName,
            sizeText(grid.columns, grid.rows) + " samples are 2^" + std::to_string(kLoadableSampleCountBits) +
                " or more, which the load cannot hold; " +
                (sized ? "choose a smaller --size" : "choose a larger --spacing or smaller --bounds"));
    }
    if (auto error = headerBoundsError(grid); !(error.spacings <= kHeaderPlacesWithin)) {
        return conversionFailure(Outcome::tooManySamples, matrixName, headerCannotSayReason(grid, error, sized));
    }
    return std::nullopt;
}

// Nothing convert writes, temporary files included, may be a file an input
// consists of: writing it would destroy the input.
std::optional<ConversionResult> checkOutputsSpareInputs(const PendingMatrixFiles& files,
                                                        const std::vector<SourceRaster>& sources)
{
    auto outputs = files.everyPath();
    auto clash = findOutputOverInput(outputs, sources);
    if (!clash) return std::nullopt;
    std::string reason = "is a file of the input " + clash->input;
    if (clash->inputFile != clash->output) reason += " (as " + utf8FromPath(clash->inputFile) + ")";
    return conversionFailure(Outcome::outputFailed, utf8FromPath(clash->output),
                             reason + ", which convert would write over; choose another OUT");
}

std::vector<std::filesystem::path> inputFilePaths(const std::vector<SourceRaster>& sources)
{
    std::vector<std::filesystem::path> paths;
    for (const auto& source : sources) {
        for (const auto& file : source.files) paths.push_back(pathFromUtf8(file));
    }
    return paths;
}

// The conversion stopped when asked; the files it began go with their owners.
ConversionResult interruptedConversion(const ConversionOptions& options)
{
    return conversionFailure(Outcome::interrupted, utf8FromPath(options.matrixPath),
                             "interrupted; nothing was written and any earlier matrix is as it was");
}

ConversionResult outputFailure(const PendingMatrixFiles& files, const std::string& verb)
{
    return conversionFailure(Outcome::outputFailed, utf8FromPath(files.failedPath()),
                             verb + ": " + fileErrorText(files.errorNumber()));
}

// Which input a read failure is about: the one of the failed layer whose
// file GDAL's message names, or when it names none, all of the layer's.
std::string unreadableInput(const std::vector<std::string>& layerInputs, const std::string& gdalMessage)
{
    for (const auto& input : layerInputs) {
        std::string file = utf8FromPath(pathFromUtf8(input).filename());
        if (!file.empty() && gdalMessage.find(file) != std::string::npos) return input;
    }
    std::string all;
    for (const auto& input : layerInputs) all += (all.empty() ? "" : " or ") + input;
    return all.empty() ? "the inputs" : all;
}

// The int16 samples are made and written this many at a time, not a whole
// block: the block's heights are already the largest buffer.
constexpr std::size_t kSamplesPerWrite = std::size_t{1} << 16;

// How the heights are made, which sets the size of their blocks of rows.
enum class HeightsMadeBy { gdalWarper, kernel, copy };

// How the heights go through in blocks of rows: those GDAL's warper warps in
// blocks of the options' size, anything else, of `heightBytes` a height, in
// blocks no larger than the kernel or the copy needs; the next block is read
// while the last is written whenever there is a thread to spare.
struct RowBlockPlan {
    std::int64_t samplesPerBlock = 0;
    bool readAhead = false;
};

RowBlockPlan rowBlockPlan(const ConversionOptions& options, HeightsMadeBy madeBy, std::int64_t heightBytes, int threads)
{
    if (madeBy == HeightsMadeBy::gdalWarper) return {options.samplesPerRowBlock, threads > 1};
    const std::int64_t bytes = madeBy == HeightsMadeBy::kernel ? kResampledBytesPerRowBlock : kCopiedBytesPerRowBlock;
    return {std::min(options.samplesPerRowBlock, bytes / heightBytes), threads > 1};
}

HeightsMadeBy heightsMadeBy(const Mosaic& mosaic)
{
    if (mosaic.warpsByGdal()) return HeightsMadeBy::gdalWarper;
    return mosaic.warps() ? HeightsMadeBy::kernel : HeightsMadeBy::copy;
}

int threadCount(const ConversionOptions& options)
{
    if (options.threads > 0) return options.threads;
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// Writes the heights row block by row block into the matrix file, each part
// of a block made into samples by `toSamples` (heights, samples, summary).
template <typename Height, typename ToSamples>
bool writeBlocks(const RowReader& heights, const MatrixGrid& grid, const RowBlockPlan& plan, OutputFile& matrix,
                 const ProgressSpan& progress, HeightSummary& summary, const ToSamples& toSamples)
{
    std::vector<std::int16_t> samples(kSamplesPerWrite);
    return forEachRowBlock<Height>(
        heights, grid.columns, grid.rows, plan.samplesPerBlock, plan.readAhead,
        [&](std::int64_t row, std::span<const Height> block) {
            for (std::size_t start = 0; start < block.size(); start += kSamplesPerWrite) {
                auto part = block.subspan(start, std::min(kSamplesPerWrite, block.size() - start));
                std::span<std::int16_t> converted{samples.data(), part.size()};
                toSamples(part, converted, summary);
                // The matrix is little-endian int16, the machine's own order here.
                matrix.write(converted.data(), converted.size_bytes());
            }
            const std::int64_t blockRows = static_cast<std::int64_t>(block.size()) / grid.columns;
            progress(static_cast<double>(row + blockRows) / static_cast<double>(grid.rows));
            return matrix.errorNumber() == 0 && conversionStopSignal() == 0;
        });
}

// Converts float or double heights, read in the mosaic's own precision.
bool writeSamples(const RowReader& heights, GDALDataType type, const MatrixGrid& grid, const RowBlockPlan& plan,
                  const ConversionOptions& options, OutputFile& matrix, const ProgressSpan& progress,
                  HeightSummary& summary)
{
    auto convert = [&options](auto part, std::span<std::int16_t> converted, HeightSummary& counted) {
        convertHeights(part, options.missingCode, converted, counted);
    };
    return type == GDT_Float32 ? writeBlocks<float>(heights, grid, plan, matrix, progress, summary, convert)
                               : writeBlocks<double>(heights, grid, plan, matrix, progress, summary, convert);
}

// Copies the lone int16 input's samples, its no-data code made the missing code.
bool copyWholeGridSamples(const Mosaic& mosaic, const MatrixGrid& grid, const RowBlockPlan& plan,
                          const ConversionOptions& options, OutputFile& matrix, const ProgressSpan& progress,
                          HeightSummary& summary)
{
    const auto voidCode = mosaic.wholeGridSamples->voidCode;
    return writeBlocks<std::int16_t>(
        mosaic.samples(grid.columns), grid, plan, matrix, progress, summary,
        [&](std::span<const std::int16_t> part, std::span<std::int16_t> converted, HeightSummary& counted) {
            copySamples(part, voidCode, options.missingCode, converted, counted);
        });
}

// Copies the int16 inputs laid on each other, where none has a height the
// missing code.
bool copyComposedSamples(const Mosaic& mosaic, const MatrixGrid& grid, const RowBlockPlan& plan,
                         const ConversionOptions& options, OutputFile& matrix, const ProgressSpan& progress,
                         HeightSummary& summary)
{
    return writeBlocks<std::int32_t>(
        mosaic.composedSamples(grid.columns), grid, plan, matrix, progress, summary,
        [&](std::span<const std::int32_t> part, std::span<std::int16_t> converted, HeightSummary& counted) {
            dem::copyComposedSamples(part, kNoComposedHeight, options.missingCode, converted, counted);
        });
}

// Where the matrix's samples come from: heights (float or double, from the
// mosaic or the filled file), or int16 inputs as they are.
enum class SamplesFrom { heights, loneInt16Input, int16Inputs };

SamplesFrom samplesFrom(const Mosaic& mosaic, const ConversionOptions& options)
{
    if (options.fillVoids) return SamplesFrom::heights;
    if (mosaic.wholeGridSamples) return SamplesFrom::loneInt16Input;
    return mosaic.int16Copies.empty() ? SamplesFrom::heights : SamplesFrom::int16Inputs;
}

std::int64_t bytesPerHeight(SamplesFrom from, GDALDataType sampleType)
{
    switch (from) {
    case SamplesFrom::loneInt16Input:
        return sizeof(std::int16_t);
    case SamplesFrom::int16Inputs:
        return sizeof(std::int32_t);
    case SamplesFrom::heights:
        break;
    }
    return GDALGetDataTypeSizeBytes(sampleType);
}

}  // namespace

bool loadCanHold(const MatrixGrid& grid) { return grid.sampleCount() <= kMaxLoadableSamples; }

ConversionResult convertToMatrix(const ConversionOptions& options, const ProgressReport& progress)
{
    static_assert(std::endian::native == std::endian::little, "the matrix is written in the machine's byte order");
    if (auto problem = matrixNameProblem(options.matrixPath); !problem.empty()) {
        return conversionFailure(Outcome::outputFailed, utf8FromPath(options.matrixPath), problem);
    }
    if (options.inputs.empty()) return conversionFailure(Outcome::badInput, "convert", "no input raster given");
    registerGdalDrivers();
    limitGdalBlockCache();
    GdalMessageCapture messages;
    StopCheckScope stopCheck{options.interruptingSignal};

    const int threads = threadCount(options);
    GdalThreadsSetting gdalThreads{threads};

    std::vector<SourceRaster> sources;
    if (auto failed = openSources(options.inputs, messages, sources)) return *failed;
    std::vector<SourceFootprint> footprints;
    footprints.reserve(sources.size());
    for (const auto& source : sources) footprints.push_back(source.footprint);
    MatrixGrid grid = chooseMatrixGrid(options.grid, footprints);
    if (auto failed = checkGrid(grid, sources, footprints, options)) return *failed;
    reopenCopiedSources(grid, messages, sources);

    PendingMatrixFiles files{options.matrixPath};
    if (auto failed = checkOutputsSpareInputs(files, sources)) return *failed;
    files.spare(inputFilePaths(sources));
    removeAbandonedRuns(options.matrixPath.parent_path(), inputFilePaths(sources));
    if (!files.create()) return outputFailure(files, "cannot be created");

    auto mosaicked = buildMosaic(sources, grid, options.resampling, threads, messages);
    if (auto* problem = std::get_if<MosaicProblem>(&mosaicked)) {
        return conversionFailure(Outcome::badInput, problem->subject, problem->reason);
    }
    const Mosaic& mosaic = std::get<Mosaic>(mosaicked);
    limitGdalBlockCache(options.fillVoids
                            ? std::min(mosaic.blockCacheBytes + voidFillingBlockCacheBytes(grid), kGdalBlockCacheBytes)
                            : mosaic.blockCacheBytes);

    ConversionResult result;
    result.grid = grid;
    result.headerPath = files.headerPath();
    RowReader heights = mosaic.rows(grid.columns);
    const SamplesFrom from = samplesFrom(mosaic, options);
    const std::int64_t heightBytes = bytesPerHeight(from, mosaic.sampleType);
    RowBlockPlan writingPlan = rowBlockPlan(options, heightsMadeBy(mosaic), heightBytes, threads);
    std::optional<FilledHeights> filled;
    ProgressSpan writing{&progress, 0, 1};
    if (options.fillVoids) {
        std::string fillFailure;
        VoidFillingRequest request{heights,
                                   mosaic.sampleType,
                                   grid,
                                   options.fillDistance,
                                   files.workFolder(),
                                   writingPlan.samplesPerBlock,
                                   writingPlan.readAhead};
        filled.emplace(fillVoids(request, {&progress, 0, 0.4}, {&progress, 0.4, 0.3}, messages, fillFailure));
        if (conversionStopSignal() != 0) return interruptedConversion(options);
        if (!fillFailure.empty()) {
            return conversionFailure(Outcome::outputFailed, utf8FromPath(options.matrixPath), fillFailure);
        }
        heights = bandRows(filled->heights(), mosaic.sampleType, grid.columns);
        // The filled heights are read back from a file: no block cuts them.
        writingPlan = rowBlockPlan(options, HeightsMadeBy::copy, heightBytes, threads);
        writing = {&progress, 0.7, 0.3};
    }

    messages.clear();
    bool written = false;
    switch (from) {
    case SamplesFrom::loneInt16Input:
        written = copyWholeGridSamples(mosaic, grid, writingPlan, options, files.matrix(), writing, result.heights);
        break;
    case SamplesFrom::int16Inputs:
        written = copyComposedSamples(mosaic, grid, writingPlan, options, files.matrix(), writing, result.heights);
        break;
    case SamplesFrom::heights:
        written = writeSamples(heights, mosaic.sampleType, grid, writingPlan, options, files.matrix(), writing,
                               result.heights);
        break;
    }
    if (!written) {
        if (conversionStopSignal() != 0) return interruptedConversion(options);
        if (files.matrix().errorNumber() != 0) {
            return conversionFailure(Outcome::outputFailed, utf8FromPath(options.matrixPath),
                                     std::string{"cannot be written: "} + fileErrorText(files.matrix().errorNumber()));
        }
        std::string reason = messages.lastError("GDAL gave no reason");
        return conversionFailure(Outcome::badInput, unreadableInput(mosaic.failedInputs(), reason),
                                 "cannot be read: " + reason);
    }
    if (options.fillVoids) result.filledCount = filled->voidsBefore() - result.heights.missingCount;

    if (conversionStopSignal() != 0) return interruptedConversion(options);
    std::string header =
        matrixHeaderText(utf8FromPath(options.matrixPath.filename()), grid, result.heights, options.missingCode);
    if (!files.publish(header)) return outputFailure(files, "cannot be written");
    return result;
}

}  // namespace terrafold::dem
