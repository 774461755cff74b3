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
#include "dem/conversion_failures.h"
#include "dem/filled_matrix.h"
#include "dem/gdal_support.h"
#include "dem/height_plan.h"
#include "dem/input_drivers.h"
#include "dem/input_files.h"
#include "dem/int16_rows.h"
#include "dem/longitudes.h"
#include "dem/matrix_files.h"
#include "dem/matrix_header_text.h"
#include "dem/mosaic.h"
#include "dem/progress_span.h"
#include "dem/row_blocks.h"
#include "dem/source_rasters.h"
#include "dem/stop_check.h"
#include "dem/tuning.h"
#include "dem/void_filling.h"

namespace terrafold::dem {
namespace {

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
        if (auto* problem = std::get_if<Problem>(&opened)) {
            return conversionFailure(ConversionOutcome::badInput, problem->subject, problem->reason);
        }
        sources.push_back(std::move(std::get<SourceRaster>(opened)));
    }
    return std::nullopt;
}

// GDAL decodes the several tiles of one read of a GeoTIFF on threads of its
// own, each through a temporary TIFF of its own. An input that is copied is
// read on the read-ahead thread while the main thread writes, so those
// threads have no core to gain and double the CPU time (bench/README.md,
// "Tuning constants"), and a read across two rows of tiles holds both in
// the cache. Such inputs are opened once more without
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
    // A footprint's edges less its half spacing on either side may differ
    // by a rounding.
    const double sameCentre = kSameSample * grid.spacing;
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
        return conversionFailure(ConversionOutcome::tooManySamples, matrixName,
                                 tooFewSamplesReason(grid, matrixArea(options.grid, footprints), sized));
    }
    if (!anyOverlap) {
        std::string area = options.grid.bounds ? "the bounds " + boxText(*options.grid.bounds) : "the matrix's area";
        return conversionFailure(ConversionOutcome::noOverlap, matrixName, "no input overlaps " + area);
    }
    if (!loadCanHold(grid)) {
        return conversionFailure(
            ConversionOutcome::tooManySamples, matrixName,
            sizeText(grid.columns, grid.rows) + " samples are 2^" + std::to_string(kLoadableSampleCountBits) +
                " or more, which the load cannot hold; " +
                (sized ? "choose a smaller --size" : "choose a larger --spacing or smaller --bounds"));
    }
    if (auto error = headerBoundsError(grid); !(error.spacings <= kHeaderPlacesWithin)) {
        return conversionFailure(ConversionOutcome::tooManySamples, matrixName,
                                 headerCannotSayReason(grid, error, sized));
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
    return conversionFailure(ConversionOutcome::outputFailed, utf8FromPath(clash->output),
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

// Where the matrix's samples are written, and what has gone into them.
struct MatrixOutput {
    const MatrixGrid& grid;
    OutputFile& file;
    ProgressSpan progress;
    HeightSummary& summary;
};

// Writes the heights row block by row block into the matrix file, each part
// of a block made into samples by `toSamples` (heights, samples, summary).
template <typename Height, typename ToSamples>
bool writeBlocks(const RowReader& heights, const RowBlocks& blocks, MatrixOutput& out, const ToSamples& toSamples)
{
    std::vector<std::int16_t> samples(kSamplesPerWrite);
    const MatrixGrid& grid = out.grid;
    return forEachRowBlock<Height>(
        heights, grid.columns, grid.rows, blocks.samplesPerBlock, blocks.readAhead,
        [&](std::int64_t row, std::span<const Height> block) {
            for (std::size_t start = 0; start < block.size(); start += kSamplesPerWrite) {
                auto part = block.subspan(start, std::min(kSamplesPerWrite, block.size() - start));
                std::span<std::int16_t> converted{samples.data(), part.size()};
                toSamples(part, converted, out.summary);
                // The matrix is little-endian int16, the machine's own order here.
                out.file.write(converted.data(), converted.size_bytes());
            }
            const std::int64_t blockRows = static_cast<std::int64_t>(block.size()) / grid.columns;
            out.progress(static_cast<double>(row + blockRows) / static_cast<double>(grid.rows));
            return out.file.errorNumber() == 0 && conversionStopSignal() == 0;
        });
}

// Rounds float or double heights, read in the plan's working type.
bool writeHeights(const RowReader& heights, GDALDataType type, const RowBlocks& blocks, std::int16_t missingCode,
                  MatrixOutput& out)
{
    auto convert = [missingCode](auto part, std::span<std::int16_t> converted, HeightSummary& counted) {
        convertHeights(part, missingCode, converted, counted);
    };
    return type == GDT_Float32 ? writeBlocks<float>(heights, blocks, out, convert)
                               : writeBlocks<double>(heights, blocks, out, convert);
}

// What writing the matrix's samples came to: whether every block went in,
// and when one could not be read, the inputs it was read from.
struct Written {
    bool whole = false;
    std::vector<std::string> unreadInputs;
};

// Copies the int16 inputs' samples, made matrix samples and counted as
// they are read (on the read-ahead thread, while the last block is
// written): the lone input's, or the inputs' laid on each other.
Written writeInt16Samples(const HeightPlan& plan, std::int16_t missingCode, int threads, MatrixOutput& out)
{
    auto written = writeInt16Matrix(plan.int16Copies, out.grid, plan.blocks, missingCode, threads, out.file,
                                    [&out](double fraction) { out.progress(fraction); });
    out.summary = written.summary;
    return {written.whole, std::move(written.unreadInputs)};
}

Written writeMosaicHeights(const HeightPlan& plan, const Mosaic& mosaic, std::int16_t missingCode, MatrixOutput& out)
{
    const bool whole = writeHeights(mosaic.rows(out.grid.columns), plan.workingType, plan.blocks, missingCode, out);
    return {whole, mosaic.failedInputs()};
}

// The heights with their voids filled, then rounded (filled_matrix.h).
// `unreadInputs` is the reader's, which says which input a failed read was
// of; `heightsAgain`, when there is one, reads the same heights again (the
// filling's request says why).
std::variant<Written, ConversionResult> writeFilledHeights(
    const HeightPlan& plan, const RowReader& heightsToFill, const RowReader& heightsAgain,
    const std::vector<std::string>& unreadInputs, const ConversionOptions& options, int threads,
    const PendingMatrixFiles& files, GdalMessageCapture& messages, MatrixOutput& out, std::int64_t& voidsBefore)
{
    VoidFillingRequest request{heightsToFill,
                               heightsAgain,
                               plan.workingType == GDT_Float64,
                               out.grid,
                               options.fillDistance,
                               files.workFolder(),
                               plan.blocks.samplesPerBlock,
                               plan.blocks.readAhead,
                               utf8FromPath(options.matrixPath),
                               threads,
                               [&messages] { return messages.lastError("GDAL gave no reason"); }};
    messages.clear();
    auto filling = fillIntoMatrix(request, options.missingCode, out.file, *out.progress.report);
    if (conversionStopSignal() != 0) return interruptedConversion(options);
    if (out.file.errorNumber() != 0) return matrixWriteFailure(options, out.file.errorNumber());
    if (auto* problem = std::get_if<Problem>(&filling)) {
        return conversionFailure(ConversionOutcome::outputFailed, problem->subject, problem->reason);
    }
    const auto& filled = std::get<FilledMatrix>(filling);
    out.summary = filled.summary;
    voidsBefore = filled.voidsBefore;
    return Written{true, unreadInputs};
}

// The heights filled and written, read from the int16 copies where the plan
// says so, otherwise from the mosaic.
std::variant<Written, ConversionResult> writeFilledMatrix(const HeightPlan& plan, const ConversionOptions& options,
                                                          int threads, const PendingMatrixFiles& files,
                                                          GdalMessageCapture& messages, MatrixOutput& out,
                                                          std::int64_t& voidsBefore)
{
    if (plan.filledFromInt16) {
        const int reading = plan.blocks.readAhead ? threads - 1 : 1;
        const Int16Rows inputs{plan.int16Copies, out.grid.columns, *plan.filledFromInt16, reading};
        const RowReader heights =
            plan.workingType == GDT_Float64 ? inputs.heightsAs<double>() : inputs.heightsAs<float>();
        return writeFilledHeights(plan, heights, heights, inputs.failedInputs(), options, threads, files, messages, out,
                                  voidsBefore);
    }
    auto built = buildMosaic(plan, out.grid, options.resampling, threads, messages);
    if (auto* problem = std::get_if<Problem>(&built)) {
        return conversionFailure(ConversionOutcome::badInput, problem->subject, problem->reason);
    }
    const Mosaic& mosaic = std::get<Mosaic>(built);
    return writeFilledHeights(plan, mosaic.rows(out.grid.columns), {}, mosaic.failedInputs(), options, threads, files,
                              messages, out, voidsBefore);
}

// Why the samples did not all go in: a stop asked for, the matrix file, or
// the input a block could not be read from.
ConversionResult unwrittenMatrix(const Written& written, const ConversionOptions& options, const OutputFile& matrix,
                                 const GdalMessageCapture& messages)
{
    if (conversionStopSignal() != 0) return interruptedConversion(options);
    if (matrix.errorNumber() != 0) return matrixWriteFailure(options, matrix.errorNumber());
    std::string reason = messages.lastError("GDAL gave no reason");
    return conversionFailure(ConversionOutcome::badInput, unreadableInput(written.unreadInputs, reason),
                             "cannot be read: " + reason);
}

// Makes the matrix's samples by the plan's executor for them and writes
// them; the heights' executor, the mosaic, is built only where they come
// from it.
std::optional<ConversionResult> writeMatrix(const HeightPlan& plan, const ConversionOptions& options, int threads,
                                            PendingMatrixFiles& files, GdalMessageCapture& messages,
                                            const ProgressReport& progress, ConversionResult& result)
{
    MatrixOutput out{result.grid, files.matrix(), {&progress, 0, 1}, result.heights};
    Written written;
    if (plan.samples == MatrixSamples::loneInt16 || plan.samples == MatrixSamples::composedInt16) {
        messages.clear();
        written = writeInt16Samples(plan, options.missingCode, threads, out);
    } else if (plan.filled) {
        std::int64_t voidsBefore = 0;
        auto filled = writeFilledMatrix(plan, options, threads, files, messages, out, voidsBefore);
        if (auto* failed = std::get_if<ConversionResult>(&filled)) return std::move(*failed);
        written = std::get<Written>(std::move(filled));
        if (written.whole) result.filledCount = voidsBefore - result.heights.missingCount;
    } else {
        auto built = buildMosaic(plan, result.grid, options.resampling, threads, messages);
        if (auto* problem = std::get_if<Problem>(&built)) {
            return conversionFailure(ConversionOutcome::badInput, problem->subject, problem->reason);
        }
        messages.clear();
        written = writeMosaicHeights(plan, std::get<Mosaic>(built), options.missingCode, out);
    }
    if (!written.whole) return unwrittenMatrix(written, options, files.matrix(), messages);
    return std::nullopt;
}

// The checks before anything is opened: OUT's name, and an input at all.
std::optional<ConversionResult> checkRequest(const ConversionOptions& options)
{
    if (auto problem = matrixNameProblem(options.matrixPath); !problem.empty()) {
        return conversionFailure(ConversionOutcome::outputFailed, utf8FromPath(options.matrixPath), problem);
    }
    if (options.inputs.empty()) {
        return conversionFailure(ConversionOutcome::badInput, "convert", "no input raster given");
    }
    return std::nullopt;
}

// The inputs opened and the grid they are laid on, checked.
struct OpenedInputs {
    std::vector<SourceRaster> sources;
    MatrixGrid grid;
};

std::variant<OpenedInputs, ConversionResult> openInputs(const ConversionOptions& options, GdalMessageCapture& messages)
{
    OpenedInputs opened;
    if (auto failed = openSources(options.inputs, messages, opened.sources)) return *failed;
    std::vector<SourceFootprint> footprints;
    footprints.reserve(opened.sources.size());
    for (const auto& source : opened.sources) footprints.push_back(source.footprint);
    opened.grid = chooseMatrixGrid(options.grid, footprints);
    if (auto failed = checkGrid(opened.grid, opened.sources, footprints, options)) return *failed;
    reopenCopiedSources(opened.grid, messages, opened.sources);
    return opened;
}

// The output files begun beside OUT, none of them a file of an input, and
// what earlier runs abandoned there cleared away.
std::optional<ConversionResult> beginOutput(PendingMatrixFiles& files, const ConversionOptions& options,
                                            const std::vector<SourceRaster>& sources)
{
    if (auto failed = checkOutputsSpareInputs(files, sources)) return *failed;
    files.spare(inputFilePaths(sources));
    removeAbandonedRuns(options.matrixPath.parent_path(), inputFilePaths(sources));
    if (!files.create()) return outputFailure(files, "cannot be created");
    return std::nullopt;
}

PlanRequest planRequest(const ConversionOptions& options, int threads)
{
    return {options.resampling, options.fillVoids, options.samplesPerRowBlock, threads};
}

}  // namespace

ConversionResult convertToMatrix(const ConversionOptions& options, const ProgressReport& progress)
{
    static_assert(std::endian::native == std::endian::little, "the matrix is written in the machine's byte order");
    if (auto failed = checkRequest(options)) return *failed;
    const bool fewDrivers = readByTileAndTiffDrivers(options.inputs);
    registerGdalDrivers(fewDrivers ? GdalDrivers::forTilesAndTiffs : GdalDrivers::all);
    GdalMessageCapture messages;
    StopCheckScope stopCheck{options.interruptingSignal};
    const int threads = threadCount(options);
    GdalThreadsSetting gdalThreads{threads};

    auto opened = openInputs(options, messages);
    // What the few drivers cannot open may yet be another driver's.
    if (fewDrivers && std::holds_alternative<ConversionResult>(opened)) {
        registerGdalDrivers(GdalDrivers::all);
        opened = openInputs(options, messages);
    }
    if (auto* failed = std::get_if<ConversionResult>(&opened)) return *failed;
    const auto& [sources, grid] = std::get<OpenedInputs>(opened);
    PendingMatrixFiles files{options.matrixPath};
    if (auto failed = beginOutput(files, options, sources)) return *failed;

    auto planned = planHeights(sources, grid, planRequest(options, threads), messages);
    if (auto* problem = std::get_if<Problem>(&planned)) {
        return conversionFailure(ConversionOutcome::badInput, problem->subject, problem->reason);
    }
    const HeightPlan& plan = std::get<HeightPlan>(planned);
    limitGdalBlockCache(plan.blockCacheBytes);

    ConversionResult result;
    result.grid = grid;
    result.headerPath = files.headerPath();
    if (auto failed = writeMatrix(plan, options, threads, files, messages, progress, result)) return *failed;
    if (conversionStopSignal() != 0) return interruptedConversion(options);
    std::string header =
        matrixHeaderText(utf8FromPath(options.matrixPath.filename()), grid, result.heights, options.missingCode);
    if (!files.publish(header)) return outputFailure(files, "cannot be written");
    return result;
}

}  // namespace terrafold::dem
