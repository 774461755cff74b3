#include "dem/height_plan.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "core/io/utf8_paths.h"
#include "dem/globe_round.h"
#include "dem/kernel_rows.h"
#include "dem/longitudes.h"
#include "dem/tuning.h"
#include "dem/void_filling.h"

namespace terrafold::dem {
namespace {

// Heights of 16-bit integers and single-precision floats are exact in
// single precision; anything wider keeps double precision until rounding.
GDALDataType workingTypeFor(const std::vector<SourceRaster>& sources)
{
    for (const auto& source : sources) {
        switch (source.sampleType) {
        case GDT_Byte:
        case GDT_Int16:
        case GDT_UInt16:
        case GDT_Float32:
            continue;
        default:
            return GDT_Float64;
        }
    }
    return GDT_Float32;
}

GDALRasterBandH heightsBand(const SourceRaster& source) { return GDALGetRasterBand(source.dataset.heights(), 1); }

// Where an input lies on the grid, turn by turn: the samples copied as
// they are, and the windows (with their placements) it is warped onto.
struct InputPlaces {
    std::vector<SamplesOnGrid> copied;
    std::vector<GridWindow> warpedWindows;
    std::vector<Placement> warped;
};

InputPlaces placesOf(const SourceRaster& source, const MatrixGrid& grid)
{
    GDALRasterBandH heights = heightsBand(source);
    InputPlaces places;
    for (const auto& placement : grid.placementsOf(source.footprint)) {
        GridWindow window = grid.windowOf(placement.footprint);
        if (window.empty()) continue;
        auto samples =
            grid.samplesOnGrid(placement.footprint, GDALGetRasterBandXSize(heights), GDALGetRasterBandYSize(heights));
        if (!samples) {
            places.warpedWindows.push_back(window);
            places.warped.push_back(placement);
        } else if (samples->columns <= 0 || samples->rows <= 0) {
            // The window reaches a pixel beyond the input's samples: an
            // input round the globe a hair over a turn wide meets the grid
            // again a turn on with none of its samples on it.
            continue;
        } else if (placement.turn == 0) {
            places.copied.push_back(*samples);  // last: at its own longitudes the input wins
        } else {
            places.copied.insert(places.copied.begin(), *samples);
        }
    }
    return places;
}

// Where one input meets the grid at two neighbouring whole turns (an input
// round the whole globe), its windows, each widened by a pixel, share
// columns at the seam. Each such column is warped once, in the window whose
// footprint holds its sample centre, the input at its own longitudes (turn 0)
// keeping all of its own: in the other window that column's longitude lies
// past the input's edge, where GDAL's transformer wraps it round to the
// input's far side and the warper's interpolation of positions along the
// row breaks down.
void giveSharedColumnsToOneTurn(const MatrixGrid& grid, std::vector<GridWindow>& windows,
                                const std::vector<Placement>& placements)
{
    for (std::size_t i = 0; i + 1 < windows.size(); ++i) {
        GridWindow& western = windows[i];
        GridWindow& eastern = windows[i + 1];
        std::int64_t westernEnd = western.column + western.columns;
        if (westernEnd <= eastern.column) continue;
        double seamLongitude =
            placements[i].turn == 0 ? placements[i].footprint.edges.east : placements[i + 1].footprint.edges.west;
        std::int64_t seam = std::clamp(grid.firstColumnFrom(seamLongitude), eastern.column, westernEnd);
        western.columns = seam - western.column;
        eastern.columns -= seam - eastern.column;
        eastern.column = seam;
    }
}

// Whether the warped windows of an input round the globe (`placements`,
// each at its turn) hold grid columns at two neighbouring turns or more:
// then its edge in longitude lies inside the grid, where each window's
// kernel would see only its own side of it.
bool warpedAcrossItsEdge(const SourceRaster& source, const std::vector<GridWindow>& windows,
                         const std::vector<Placement>& placements)
{
    auto holdsColumns = [](const GridWindow& window) { return !window.empty(); };
    if (std::count_if(windows.begin(), windows.end(), holdsColumns) < 2) return false;
    for (std::size_t i = 0; i + 1 < placements.size(); ++i) {
        if (placements[i + 1].turn - placements[i].turn != kFullTurn) return false;
    }
    return roundTheGlobe(source);
}

// The one window that holds every window with grid columns.
GridWindow windowAcross(const std::vector<GridWindow>& windows)
{
    std::optional<GridWindow> across;
    for (const auto& window : windows) {
        if (window.empty()) continue;
        if (!across) {
            across = window;
            continue;
        }
        const std::int64_t east = std::max(across->column + across->columns, window.column + window.columns);
        const std::int64_t south = std::max(across->row + across->rows, window.row + window.rows);
        across->column = std::min(across->column, window.column);
        across->row = std::min(across->row, window.row);
        across->columns = east - across->column;
        across->rows = south - across->row;
    }
    return across.value_or(GridWindow{});
}

// The input's no-data code as an int16, when it is one exactly: anything
// else (none, NaN, a fraction, beyond the int16 range) no int16 sample equals.
std::optional<std::int16_t> int16VoidCode(GDALRasterBandH heights)
{
    int hasNoData = FALSE;
    double noData = GDALGetRasterNoDataValue(heights, &hasNoData);
    if (!hasNoData || !(noData >= -32768 && noData <= 32767) || noData != std::trunc(noData)) return std::nullopt;
    return static_cast<std::int16_t>(noData);
}

// Whether an input's no-data code leaves every int16 sample a height, or is
// one exactly: only then does reading its samples as they are give what the
// float mosaic's comparison with the code gives.
bool voidCodeMapsStraight(GDALRasterBandH heights)
{
    int hasNoData = FALSE;
    GDALGetRasterNoDataValue(heights, &hasNoData);
    return !hasNoData || int16VoidCode(heights).has_value();
}

// The input's samples read for the grid's rows, as GDAL's cache sees them:
// one row of the blocks it is stored in across the columns read.
void addRowsRead(const SourceRaster& source, const InputPlaces& places, std::vector<BlockRowsRead>& rowsRead)
{
    GDALRasterBandH stored = GDALGetRasterBand(source.dataset.stored(), 1);
    for (const auto& samples : places.copied) {
        rowsRead.push_back(
            {samples.gridRow, samples.rows, blockRowBytes(stored, samples.sourceColumn, samples.columns)});
    }
    // The kernel reads each input row once, block after block, as a copy
    // does, across the input's whole width.
    for (const auto& window : places.warpedWindows) {
        rowsRead.push_back({window.row, window.rows, blockRowBytes(stored, 0, GDALGetRasterBandXSize(stored))});
    }
}

// Plans one input: copied where its samples lie on the grid, warped onto
// its other windows, across its edge where it is round the globe.
std::variant<InputPlan, Problem> planInput(const SourceRaster& source, const MatrixGrid& grid,
                                           const PlanRequest& request, GDALDataType workingType,
                                           GdalMessageCapture& messages, std::vector<BlockRowsRead>& rowsRead)
{
    InputPlaces places = placesOf(source, grid);
    giveSharedColumnsToOneTurn(grid, places.warpedWindows, places.warped);
    addRowsRead(source, places, rowsRead);
    InputPlan input;
    input.source = &source;
    input.copied = places.copied;
    if (places.warpedWindows.empty()) return input;
    messages.clear();
    std::vector<GridWindow> windows = places.warpedWindows;
    if (places.copied.empty() && warpedAcrossItsEdge(source, windows, places.warped)) {
        // Where GDAL makes no such raster, each turn is warped on its own.
        input.laidSideBySide = laidSideBySide(source, places.warped);
        if (input.laidSideBySide) windows = {windowAcross(windows)};
    }
    auto warped = planWarpedWindows(input.warpedInput(), grid, windows, request.resampling, workingType,
                                    KernelUse::whereItRepeatsTheWarper);
    if (!warped) return Problem{source.name, "cannot be warped: " + messages.lastError("GDAL gave no reason")};
    input.warped = std::move(*warped);
    return input;
}

// The file an int16 input's samples lie in as rows of big-endian int16 and
// nothing else, when GDAL reads it with its SRTM driver straight from a file
// on disk (not through an archive, nor a virtual dataset) of exactly those
// bytes; empty otherwise.
std::string bigEndianFileOf(const SourceRaster& source, GDALRasterBandH heights)
{
    GDALDatasetH dataset = GDALGetBandDataset(heights);
    GDALDriverH driver = GDALGetDatasetDriver(dataset);
    if (driver == nullptr || std::string_view{GDALGetDriverShortName(driver)} != "SRTMHGT") return {};
    if (GDALGetRasterCount(dataset) != 1 || GDALGetRasterDataType(heights) != GDT_Int16) return {};
    std::string name = GDALGetDescription(dataset);
    if (name.rfind("/vsi", 0) == 0 || source.files.empty() || source.files.front() != name) return {};
    std::error_code error;
    const auto bytes = std::filesystem::file_size(pathFromUtf8(name), error);
    const auto samples = static_cast<std::uintmax_t>(GDALGetRasterBandXSize(heights)) *
                         static_cast<std::uintmax_t>(GDALGetRasterBandYSize(heights));
    if (error || !std::filesystem::is_regular_file(pathFromUtf8(name), error) || bytes != samples * 2) return {};
    return name;
}

Int16Copy int16Copy(const SourceRaster& source, GDALRasterBandH heights, const SamplesOnGrid& samples)
{
    Int16Read readByGdal = [heights](std::int64_t column, std::int64_t row, std::int64_t columns, std::int64_t rows,
                                     std::int16_t* into, std::int64_t lineSamples) {
        return GDALRasterIO(heights, GF_Read, static_cast<int>(column), static_cast<int>(row),
                            static_cast<int>(columns), static_cast<int>(rows), into, static_cast<int>(columns),
                            static_cast<int>(rows), GDT_Int16, sizeof(std::int16_t),
                            static_cast<int>(lineSamples * static_cast<std::int64_t>(sizeof(std::int16_t)))) == CE_None;
    };
    return {samples,     GDALGetRasterBandXSize(heights),  int16VoidCode(heights),
            source.name, bigEndianFileOf(source, heights), std::move(readByGdal)};
}

// The lone int16 input whose samples fill the whole grid, read as they are.
std::optional<Int16Copy> loneInt16Of(const std::vector<InputPlan>& inputs, const MatrixGrid& grid)
{
    if (inputs.size() != 1 || inputs.front().copied.size() != 1) return std::nullopt;
    const SourceRaster& source = *inputs.front().source;
    if (source.sampleType != GDT_Int16) return std::nullopt;
    const SamplesOnGrid& samples = inputs.front().copied.front();
    if (samples.gridColumn != 0 || samples.gridRow != 0 || samples.columns != grid.columns ||
        samples.rows != grid.rows) {
        return std::nullopt;
    }
    GDALRasterBandH heights = heightsBand(source);
    if (!voidCodeMapsStraight(heights)) return std::nullopt;
    return int16Copy(source, heights, samples);
}

// Every input int16 and copied as it is, with a no-data code an int16 holds
// (or none): each of its copies in the order they are laid on the grid.
std::vector<Int16Copy> int16CopiesOf(const std::vector<InputPlan>& inputs)
{
    std::vector<Int16Copy> copies;
    for (const auto& input : inputs) {
        GDALRasterBandH heights = heightsBand(*input.source);
        if (input.source->sampleType != GDT_Int16 || !voidCodeMapsStraight(heights)) return {};
        for (const auto& samples : input.copied) {
            copies.push_back(int16Copy(*input.source, heights, samples));
        }
    }
    return copies;
}

// The heights to fill, from the int16 copies where they give the mosaic's
// heights: GDAL's virtual datasets and the float mosaic took about half the
// time of the filling itself to give them (bench/README.md, the sixth
// round).
void chooseHeightsToFill(HeightPlan& plan)
{
    auto copies = int16CopiesOf(plan.inputs);
    if (copies.empty()) return;
    const std::optional<std::int16_t> voidCode = copies.front().voidCode;
    const bool oneVoidCode = std::all_of(copies.begin(), copies.end(),
                                         [&](const Int16Copy& copy) { return voidCode && copy.voidCode == voidCode; });
    if (!oneVoidCode) return;
    plan.int16Copies = std::move(copies);
    plan.filledFromInt16 = voidCode;
}

// Which samples the matrix is made of; with --fill-voids always the
// heights, which the filling needs.
void chooseMatrixSamples(HeightPlan& plan, const MatrixGrid& grid)
{
    if (plan.warps()) return;
    if (plan.filled) {
        chooseHeightsToFill(plan);
        return;
    }
    if (auto lone = loneInt16Of(plan.inputs, grid)) {
        plan.samples = MatrixSamples::loneInt16;
        plan.int16Copies = {std::move(*lone)};
        return;
    }
    plan.int16Copies = int16CopiesOf(plan.inputs);
    if (!plan.int16Copies.empty()) plan.samples = MatrixSamples::composedInt16;
}

// Whether every window GDAL's warper warps is warped in pieces: its calls
// then read a few input rows each (warped_rows.h), one row of each input's
// blocks at a time as a copy does.
bool warpsOnlyInPiecesByGdal(const HeightPlan& plan)
{
    for (const auto& input : plan.inputs) {
        for (const auto& window : input.warped) {
            if (window.by == Resampler::gdalWarper && !warpedInPieces(input.warpedInput(), window)) return false;
        }
    }
    return plan.resamplesBy(Resampler::gdalWarper);
}

bool resamplesCoarserByKernel(const HeightPlan& plan)
{
    return std::any_of(plan.inputs.begin(), plan.inputs.end(), [](const InputPlan& input) {
        return std::any_of(input.warped.begin(), input.warped.end(), [](const WarpedWindow& window) {
            return window.by == Resampler::kernel && widensKernel(window.scale);
        });
    });
}

std::int64_t bytesPerHeight(const HeightPlan& plan)
{
    switch (plan.samples) {
    case MatrixSamples::loneInt16:
    case MatrixSamples::composedInt16:
        return sizeof(std::int16_t);
    case MatrixSamples::heights:
        break;
    }
    return GDALGetDataTypeSizeBytes(plan.workingType);
}

// GDAL's warper warps in blocks of the options' size (its heights depend on
// the cuts, by a hair); copies and the kernel in blocks of their bytes.
void chooseRowBlocks(HeightPlan& plan, const PlanRequest& request)
{
    const bool readAhead = request.threads > 1;
    const std::int64_t heightBytes = bytesPerHeight(plan);
    auto blocksOf = [&](std::int64_t bytes) {
        return rowBlocksOf(bytes, heightBytes, request.samplesPerRowBlock, readAhead);
    };
    if (plan.resamplesBy(Resampler::gdalWarper) || resamplesCoarserByKernel(plan)) {
        // Warping in pieces, the warper holds a block's heights, what it
        // reads for a piece and the block read ahead: the block it makes
        // is the memory with the least time to gain. The kernel onto a
        // grid coarser than an input stands in for the warper there: in
        // the same blocks, for the same heights, and with none read ahead
        // (the kernel's reading is the time, the block's writing little;
        // bench/README.md, the seventh round).
        const bool onlyReading = warpsOnlyInPiecesByGdal(plan) || resamplesCoarserByKernel(plan);
        plan.blocks = {request.samplesPerRowBlock, readAhead && !onlyReading};
    } else if (plan.warps()) {
        plan.blocks = blocksOf(kResampledBytesPerRowBlock);
    } else {
        const bool fromFiles = plan.samples != MatrixSamples::heights &&
                               std::all_of(plan.int16Copies.begin(), plan.int16Copies.end(),
                                           [](const Int16Copy& copy) { return !copy.bigEndianFile.empty(); });
        plan.blocks = blocksOf(fromFiles ? kInt16FileBytesPerRowBlock : kCopiedBytesPerRowBlock);
    }
}

// GDAL's warper reads overlapping windows and keeps the fixed cache; the
// copies and the kernel, one row of each input's blocks.
std::int64_t blockCacheBytes(const HeightPlan& plan, const std::vector<BlockRowsRead>& rowsRead)
{
    const bool fixedCache = plan.resamplesBy(Resampler::gdalWarper) && !warpsOnlyInPiecesByGdal(plan);
    return fixedCache ? kGdalBlockCacheBytes : blockCacheForRowsRead(rowsRead);
}

}  // namespace

bool HeightPlan::warps() const
{
    return std::any_of(inputs.begin(), inputs.end(), [](const InputPlan& input) { return !input.warped.empty(); });
}

bool HeightPlan::resamplesBy(Resampler resampler) const
{
    return std::any_of(inputs.begin(), inputs.end(), [resampler](const InputPlan& input) {
        return std::any_of(input.warped.begin(), input.warped.end(),
                           [resampler](const WarpedWindow& window) { return window.by == resampler; });
    });
}

// Onto a grid coarser than the input, the warper is given a block at a time
// (warped_rows.h), and cuts each block's window by its memory and how much
// of its source window the input fills: the kernel, which cuts the whole
// window, repeats it only where the warper is given the window in pieces of
// a few rows, which it never cuts (a north-up latitude/longitude input):
// each piece's source window then lies within the whole window's and cuts
// no sample off that the kernel weighs (the kernel reaches no further than
// the piece's rows and the radius the piece is widened by).
// As fine as the input or finer, the kernel repeats the warper given the
// whole window, as gdalwarp is (kernel_rows.h).
bool kernelStandsInForTheWarper(const SourceRaster& input, const WarpedWindow& warped)
{
    return !widensKernel(warped.scale) || warpedInPieces(input, warped);
}

std::optional<std::vector<WarpedWindow>> planWarpedWindows(const SourceRaster& input, const MatrixGrid& grid,
                                                           const std::vector<GridWindow>& windows,
                                                           Resampling resampling, GDALDataType workingType,
                                                           KernelUse kernelUse)
{
    GridToInput places{input.dataset.heights()};
    if (!places.ready()) return std::nullopt;
    GDALRasterBandH band = heightsBand(input);
    std::vector<WarpedWindow> planned;
    for (const auto& window : windows) {
        places.setGridTransform(grid.geoTransform());
        WarpedWindow warped{
            window, windowScale(places.exact(), window, GDALGetRasterBandXSize(band), GDALGetRasterBandYSize(band))};
        if (kernelUse == KernelUse::whereItRepeatsTheWarper && KernelRows::handles(input, workingType, warped.scale) &&
            kernelStandsInForTheWarper(input, warped)) {
            const ChunkCuts cuts = warpedInPieces(input, warped) ? ChunkCuts::none : ChunkCuts::asTheWarperCutsAWindow;
            if (auto chunks = warperChunks(places, grid, window, band, resampling, workingType, cuts)) {
                warped.by = Resampler::kernel;
                warped.chunks = std::move(*chunks);
            }
        }
        planned.push_back(std::move(warped));
    }
    return planned;
}

bool copiedAsItIs(const SourceRaster& source, const MatrixGrid& grid)
{
    const InputPlaces places = placesOf(source, grid);
    return !places.copied.empty() && places.warpedWindows.empty();
}

std::variant<HeightPlan, Problem> planHeights(const std::vector<SourceRaster>& sources, const MatrixGrid& grid,
                                              const PlanRequest& request, GdalMessageCapture& messages)
{
    HeightPlan plan;
    plan.workingType = workingTypeFor(sources);
    plan.filled = request.fillVoids;
    std::vector<BlockRowsRead> rowsRead;
    for (const auto& source : sources) {
        auto input = planInput(source, grid, request, plan.workingType, messages, rowsRead);
        if (auto* problem = std::get_if<Problem>(&input)) return std::move(*problem);
        plan.inputs.push_back(std::move(std::get<InputPlan>(input)));
    }
    chooseMatrixSamples(plan, grid);
    chooseRowBlocks(plan, request);
    plan.blockCacheBytes = blockCacheBytes(plan, rowsRead);
    return plan;
}

}  // namespace terrafold::dem
