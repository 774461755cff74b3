/*
 * Plans and carries out a direct copy of SRTM tiles into the matrix. planTileCopy settles the grid
 * and the ordered list of copies without writing; copyTiles then writes the samples, filled or as
 * they are, into pending files and publishes them with the header last, since its text needs the
 * summary of the heights. An empty optional from either means the request is left to the module,
 * while a ConversionResult is final, whether success or failure.
 */
#include "dem/tile_copy.h"

#include <algorithm>
#include <bit>

#include "core/io/file_identity.h"
#include "core/io/utf8_paths.h"
#include "dem/conversion_failures.h"
#include "dem/filled_matrix.h"
#include "dem/int16_rows.h"
#include "dem/matrix_files.h"
#include "dem/matrix_header_text.h"
#include "dem/row_blocks.h"
#include "dem/stop_check.h"
#include "dem/tuning.h"

namespace terrafold::dem {
namespace {

// The tiles' no-data code, as GDAL's driver gives it.
constexpr std::int16_t kTileVoidCode = -32768;

// Needs two samples each way, a grid the load can hold, and bounds that stay within
// kHeaderPlacesWithin spacings once written in the header.
bool gridIsWritable(const MatrixGrid& grid)
{
    return grid.columns >= 2 && grid.rows >= 2 && loadCanHold(grid) &&
           headerBoundsError(grid).spacings <= kHeaderPlacesWithin;
}

// A tile's samples on the grid turn by turn, as the module's plan lays
// them: at its own longitudes last. False where a part of it would be
// warped, not copied.
bool addCopies(const SrtmTile& tile, const MatrixGrid& grid, std::vector<Int16Copy>& copies)
{
    // Gathered apart so that the order among this tile's turns can be set without disturbing the
    // copies of earlier tiles.
    std::vector<Int16Copy> own;
    for (const auto& placement : grid.placementsOf(tile.footprint)) {
        if (grid.windowOf(placement.footprint).empty()) continue;
        auto samples = grid.samplesOnGrid(placement.footprint, tile.samples, tile.samples);
        // One placement off the grid's samples gives up the whole plan, as the caller drops
        // everything gathered so far.
        if (!samples) return false;
        if (samples->columns <= 0 || samples->rows <= 0) continue;
        Int16Copy copy{*samples, tile.samples, kTileVoidCode, tile.name, tile.name, {}};
        // Later copies lie over earlier ones, so turn 0 goes to the back and the others to the
        // front. Turns met as -1, 0, 1 end up as 1, -1, 0, and the tile's own longitudes win where
        // they overlap.
        if (placement.turn == 0) {
            own.push_back(std::move(copy));
        } else {
            own.insert(own.begin(), std::move(copy));
        }
    }
    copies.insert(copies.end(), own.begin(), own.end());
    return true;
}

// Whether any output convert writes is a tile's file.
bool outputOverTile(const PendingMatrixFiles& files, const std::vector<SrtmTile>& tiles)
{
    // Compares file identities, not path texts. An output without an identity is passed over, but
    // a tile without one counts as a match, so doubt leaves the request to the module.
    for (const auto& output : files.everyPath()) {
        auto identity = fileIdentityOf(output);
        if (!identity) continue;
        for (const auto& tile : tiles) {
            auto tileIdentity = fileIdentityOf(pathFromUtf8(tile.name));
            if (!tileIdentity || isSameFile(*tileIdentity, *identity)) return true;
        }
    }
    return false;
}

std::vector<std::filesystem::path> tilePaths(const std::vector<SrtmTile>& tiles)
{
    std::vector<std::filesystem::path> paths;
    paths.reserve(tiles.size());
    for (const auto& tile : tiles) paths.push_back(pathFromUtf8(tile.name));
    return paths;
}

}  // namespace

std::optional<TileCopy> planTileCopy(const ConversionOptions& options)
{
    if (options.inputs.empty() || !matrixNameProblem(options.matrixPath).empty()) return std::nullopt;
    TileCopy copy;
    std::vector<SourceFootprint> footprints;
    for (auto& tile : srtmTilesOnDisk(options.inputs)) {
        // The first tile sets the size for the rest: a 3601 tile after a 1201 one ends the plan,
        // as does any input that is not a tile.
        if (!tile || (!copy.tiles.empty() && tile->samples != copy.tiles.front().samples)) return std::nullopt;
        // Taken before the tile is moved from on the next line.
        footprints.push_back(tile->footprint);
        copy.tiles.push_back(std::move(*tile));
    }
    // The grid depends on the footprints of all the tiles, so no copy can be laid out until the
    // loop above is done.
    copy.grid = chooseMatrixGrid(options.grid, footprints);
    if (!gridIsWritable(copy.grid)) return std::nullopt;
    for (const auto& tile : copy.tiles) {
        if (!addCopies(tile, copy.grid, copy.copies)) return std::nullopt;
    }
    // Happens when the chosen bounds miss the tiles altogether.
    if (copy.copies.empty()) return std::nullopt;
    return copy;
}

namespace {

// What writing the samples came to: written, a failure to report, or a
// tile that could not be read as it was found, left to the module, which
// reads it through GDAL and says why.
struct Writing {
    // The failure below has meaning only with `failed`. A default Writing means written, which is
    // what `return {}` gives in the functions below.
    enum class Outcome { written, failed, leftToModule } outcome = Outcome::written;
    ConversionResult failure;
};

Writing failedWith(ConversionResult failure) { return {Writing::Outcome::failed, std::move(failure)}; }
const Writing kLeftToModule{Writing::Outcome::leftToModule, {}};

// The tiles' samples as they are, made matrix samples.
Writing writeCopies(const TileCopy& copy, const ConversionOptions& options, int threads, OutputFile& matrix,
                    const ProgressReport& progress, ConversionResult& result)
{
    const RowBlocks blocks =
        rowBlocksOf(kInt16FileBytesPerRowBlock, sizeof(std::int16_t), options.samplesPerRowBlock, threads > 1);
    auto written = writeInt16Matrix(copy.copies, copy.grid, blocks, options.missingCode, threads, matrix, progress);
    // The order of these checks decides what is reported: a stop first, since it can also leave
    // the matrix incomplete, then an error of the output file. An incomplete matrix with neither
    // is put down to a tile that could not be read.
    if (conversionStopSignal() != 0) return failedWith(interruptedConversion(options));
    if (!written.whole && matrix.errorNumber() != 0)
        return failedWith(matrixWriteFailure(options, matrix.errorNumber()));
    if (!written.whole) return kLeftToModule;
    result.heights = written.summary;
    return {};
}

// The tiles' heights (NaN at their void code) with their voids filled, as
// the module fills int16 inputs of one void code (filled_matrix.h), in the
// same blocks.
Writing writeFilled(const TileCopy& copy, const ConversionOptions& options, int threads,
                    const PendingMatrixFiles& files, OutputFile& matrix, const ProgressReport& progress,
                    ConversionResult& result)
{
    const RowBlocks blocks =
        rowBlocksOf(kCopiedBytesPerRowBlock, sizeof(float), options.samplesPerRowBlock, threads > 1);
    // With reading ahead, one thread fewer reads the tiles: 7 of 8. Without it a single thread
    // reads. This object must outlive the filling, which pulls rows through `heights`, and is
    // asked afterwards which inputs failed.
    const Int16Rows tiles{copy.copies, copy.grid.columns, kTileVoidCode, blocks.readAhead ? threads - 1 : 1};
    const RowReader heights = tiles.heightsAs<float>();
    VoidFillingRequest request{heights,
                               heights,
                               false,
                               copy.grid,
                               options.fillDistance,
                               files.workFolder(),
                               blocks.samplesPerBlock,
                               blocks.readAhead,
                               utf8FromPath(options.matrixPath),
                               threads};
    auto filling = fillIntoMatrix(request, options.missingCode, matrix, progress);
    if (conversionStopSignal() != 0) return failedWith(interruptedConversion(options));
    if (matrix.errorNumber() != 0) return failedWith(matrixWriteFailure(options, matrix.errorNumber()));
    // Asked before the filling's own problem, so that trouble which began with an unreadable tile
    // is left to the module and not reported as a failure of the output.
    if (!tiles.failedInputs().empty()) return kLeftToModule;
    if (auto* problem = std::get_if<Problem>(&filling)) {
        return failedWith(conversionFailure(ConversionOutcome::outputFailed, problem->subject, problem->reason));
    }
    const auto& filled = std::get<FilledMatrix>(filling);
    result.heights = filled.summary;
    // Voids can remain after filling, for instance beyond the fill distance: 500 before and 20
    // still missing count as 480 filled.
    result.filledCount = filled.voidsBefore - filled.summary.missingCount;
    return {};
}

}  // namespace

std::optional<ConversionResult> copyTiles(const TileCopy& copy, const ConversionOptions& options,
                                          const ProgressReport& progress)
{
    // Samples go out without byte swapping, so a build for a big-endian machine stops here.
    static_assert(std::endian::native == std::endian::little, "the matrix is written in the machine's byte order");
    // Must be in place before any writing, because the writers ask conversionStopSignal() to tell
    // an interruption from a failure.
    StopCheckScope stopCheck{options.interruptingSignal};
    PendingMatrixFiles files{options.matrixPath};
    // Comes before anything is removed or created, so a request whose output is one of its own
    // tiles is turned away with the disk untouched.
    if (outputOverTile(files, copy.tiles)) return std::nullopt;
    // The tiles' paths are handed over here and to the clearing of abandoned runs before either
    // can act on files, since inputs may lie in the output's folder.
    files.spare(tilePaths(copy.tiles));
    removeAbandonedRuns(options.matrixPath.parent_path(), tilePaths(copy.tiles));
    if (!files.create()) return outputFailure(files, "cannot be created");

    const int threads = threadCount(options);
    ConversionResult result;
    Writing writing = options.fillVoids ? writeFilled(copy, options, threads, files, files.matrix(), progress, result)
                                        : writeCopies(copy, options, threads, files.matrix(), progress, result);
    // Nothing has been published at this point, so the module can start the same request afresh.
    if (writing.outcome == Writing::Outcome::leftToModule) return std::nullopt;
    if (writing.outcome == Writing::Outcome::failed) return std::move(writing.failure);
    result.grid = copy.grid;
    result.headerPath = files.headerPath();
    const std::string header =
        matrixHeaderText(utf8FromPath(options.matrixPath.filename()), copy.grid, result.heights, options.missingCode);
    // The last step that can fail: success is returned only once the matrix and header are
    // published.
    if (!files.publish(header)) return outputFailure(files, "cannot be written");
    return result;
}

}  // namespace terrafold::dem
