#include "dem/kernel_rows.h"

#include <gdal_alg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <span>

#include "dem/grid_to_input.h"
#include "dem/resampling_kernel.h"
#include "dem/tuning.h"

namespace terrafold::dem {
namespace {

// Rows a thread takes at a time from a block it shares.
constexpr std::int64_t kRowsATake = 4;

// The first and one-past-last input sample a span of places needs, the
// kernel's reach included, within the input.
std::pair<std::int64_t, std::int64_t> samplesUnder(double first, double last, std::int64_t size, std::int64_t reach)
{
    const double limit = static_cast<double>(size);
    first = std::clamp(first, -1.0, limit + 1);
    last = std::clamp(last, -1.0, limit + 1);
    auto begin = static_cast<std::int64_t>(std::floor(first)) - reach;
    auto end = static_cast<std::int64_t>(std::ceil(last)) + reach + 1;
    return {std::clamp<std::int64_t>(begin, 0, size), std::clamp<std::int64_t>(end, 0, size)};
}

// How GDAL's warper (GDALWarpOperation, GDAL 3.6) cuts a region of the grid
// into chunks and which input samples it reads for each, repeated here so
// that the kernel places and bounds every sample as the warper does when it
// is given the whole window. An ordinary window is one chunk whose source
// window holds all the input the window reaches: its rows are placed whole,
// as before. A polar one (EPSG:3031 near 80 S) is cut into several, whose
// pieces of rows the approximate transformer places slightly differently
// from whole rows (1 in 1,000 samples of `near` another sample, every
// bilinear height by a little) and whose source windows drop the places
// just outside them. What the kernel does not take from the chunks is their
// scale: it is the window's (warped_rows.cpp, windowScale, says why).

// The warper's memory for one chunk, gdalwarp's default (-wm).
constexpr double kWarpMemoryLimit = 64.0 * 1024 * 1024;

// A chunk's source window whose outline, traced back into the input, fills
// less than this of its bounding box is cut in two (GDAL's source fill
// ratio heuristics): it needs far fewer input samples than it would read.
constexpr double kLeastSourceFill = 0.5;

struct SourceWindow {
    SampleEdges edges;  // empty: the chunk reaches none of the input
    double fill = 0;    // the share of the unclamped window the input fills
};

// The input samples the warper reads for a region of the grid
// (ComputeSourceWindow): the outline's 21 points a side, transformed
// exactly, their bounding box widened by the kernel's reach (more where the
// region is coarser than the input), clamped to the input, and the whole
// width or height where it covers nine tenths of it. None where the warper
// would sample the region on a grid instead (a point of the outline that
// does not transform, or one thrown far off) or where a pole of the input's
// system lies in the grid (the grid's edges reach latitude 90).
std::optional<SourceWindow> warperSourceWindow(void* exact, int columnOff, int rowOff, int columns, int rows,
                                               int inputColumns, int inputRows, int radius)
{
    constexpr int kStepCount = 21;
    const double step = 1.0 / (kStepCount - 1);
    std::vector<double> x, y;
    // The warper's own loop, the ratio summed step by step.
    for (double ratio = 0.0; ratio <= 1.0 + step * 0.5; ratio += step) {
        x.push_back(ratio * columns + columnOff);
        y.push_back(rowOff);
        x.push_back(ratio * columns + columnOff);
        y.push_back(rowOff + rows);
        x.push_back(columnOff);
        y.push_back(ratio * rows + rowOff);
        x.push_back(columns + columnOff);
        y.push_back(ratio * rows + rowOff);
    }
    std::vector<double> z(x.size(), 0.0);
    std::vector<int> success(x.size(), FALSE);
    if (!GDALGenImgProjTransform(exact, TRUE, static_cast<int>(x.size()), x.data(), y.data(), z.data(),
                                 success.data())) {
        return std::nullopt;
    }
    double minX = std::numeric_limits<double>::infinity();
    double minY = minX;
    double maxX = -minX;
    double maxY = -minX;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (!success[i] || std::isnan(x[i]) || std::isnan(y[i])) return std::nullopt;
        minX = std::min(minX, x[i]);
        minY = std::min(minY, y[i]);
        maxX = std::max(maxX, x[i]);
        maxY = std::max(maxY, y[i]);
    }
    if (minX < -1e6 || minY < -1e6 || maxX > inputColumns + 1e6 || maxY > inputRows + 1e6) return std::nullopt;
    if (minX > inputColumns || maxX < 0 || minY > inputRows || maxY < 0) return SourceWindow{};
    auto roundIfClose = [](double value) {
        const double rounded = std::round(value);
        return std::fabs(rounded - value) < 1e-6 ? rounded : value;
    };
    minX = roundIfClose(minX);
    minY = roundIfClose(minY);
    maxX = roundIfClose(maxX);
    maxY = roundIfClose(maxY);
    const double scaleX = std::max(1e-3, static_cast<double>(columns) / (maxX - minX));
    const double scaleY = std::max(1e-3, static_cast<double>(rows) / (maxY - minY));
    const int radiusX = scaleX < 0.95 ? static_cast<int>(std::ceil(radius / scaleX)) : radius;
    const int radiusY = scaleY < 0.95 ? static_cast<int>(std::ceil(radius / scaleY)) : radius;
    const int minXClamped = static_cast<int>(std::max(0.0, minX));
    const int minYClamped = static_cast<int>(std::max(0.0, minY));
    const int maxXClamped = static_cast<int>(std::min(std::ceil(maxX), static_cast<double>(inputColumns)));
    const int maxYClamped = static_cast<int>(std::min(std::ceil(maxY), static_cast<double>(inputRows)));
    auto span = [](int low, int high, int size, int reach) {
        if (high - low > 0.9 * size) return std::pair{0, size};
        const int offset = std::max(0, std::min(low - reach, size));
        return std::pair{offset, std::max(0, std::min(size - offset, high - offset + reach))};
    };
    auto [westOff, width] = span(minXClamped, maxXClamped, inputColumns, radiusX);
    auto [northOff, height] = span(minYClamped, maxYClamped, inputRows, radiusY);
    SourceWindow window;
    window.edges = {westOff, northOff, westOff + width, northOff + height};
    window.fill =
        static_cast<double>(width) * height / std::max(1.0, (maxX - minX + 2 * radiusX) * (maxY - minY + 2 * radiusY));
    return window;
}

}  // namespace

// The span of places a block reaches, in input pixels.
struct KernelRows::Extent {
    double west = std::numeric_limits<double>::infinity();
    double east = -std::numeric_limits<double>::infinity();
    double north = std::numeric_limits<double>::infinity();
    double south = -std::numeric_limits<double>::infinity();

    void add(double x, double y)
    {
        west = std::min(west, x);
        east = std::max(east, x);
        north = std::min(north, y);
        south = std::max(south, y);
    }
    // The places that lie on the input or within `reach` of it (those off
    // it need none of its samples); written so that the compiler can take
    // several at once (a NaN place fails every comparison).
    void add(std::span<const double> x, std::span<const double> y, std::span<const int> placed, double columns,
             double rows, double reach)
    {
        constexpr double kNone = std::numeric_limits<double>::infinity();
        double w = west, e = east, n = north, s = south;
        for (std::size_t i = 0; i < x.size(); ++i) {
            const bool use =
                placed[i] != 0 && x[i] > -reach && x[i] < columns + reach && y[i] > -reach && y[i] < rows + reach;
            const double lowX = use ? x[i] : kNone;
            const double highX = use ? x[i] : -kNone;
            const double lowY = use ? y[i] : kNone;
            const double highY = use ? y[i] : -kNone;
            w = lowX < w ? lowX : w;
            e = highX > e ? highX : e;
            n = lowY < n ? lowY : n;
            s = highY > s ? highY : s;
        }
        west = w;
        east = e;
        north = n;
        south = s;
    }
    void add(const Extent& other)
    {
        add(other.west, other.north);
        add(other.east, other.south);
    }
    bool empty() const { return west > east; }
};

bool HeldRows::hold(GDALRasterBandH band, GDALDataType type, const Box& wanted)
{
    const auto sampleBytes = static_cast<std::size_t>(GDALGetDataTypeSizeBytes(type));
    const std::int64_t heldColumns = box_.east - box_.west;
    // The last block's rows are kept when they reach into the wanted ones,
    // over the same columns or a few more.
    const bool keep = box_.north <= wanted.north && wanted.north < box_.south && box_.west <= wanted.west &&
                      wanted.east <= box_.east && heldColumns <= (wanted.east - wanted.west) * 5 / 4 + 64;
    Box next = keep ? Box{box_.west, box_.east, wanted.north, std::max(wanted.south, box_.south)} : wanted;
    const auto rowBytes = static_cast<std::size_t>(next.east - next.west) * sampleBytes;
    std::int64_t firstNewRow = next.north;
    if (keep) {
        const auto skipped = static_cast<std::size_t>(next.north - box_.north) * rowBytes;
        const auto kept = static_cast<std::size_t>(box_.south - next.north) * rowBytes;
        std::memmove(bytes_.data(), bytes_.data() + skipped, kept);
        firstNewRow = box_.south;
    }
    // Exactly what the rows need: a vector grown by resizing may take
    // twice that, and a mosaic's inputs each keep theirs.
    const auto needed = static_cast<std::size_t>(next.south - next.north) * rowBytes;
    bytes_.reserve(needed);
    bytes_.resize(needed);
    box_ = {};
    if (firstNewRow < next.south) {
        unsigned char* into = bytes_.data() + static_cast<std::size_t>(firstNewRow - next.north) * rowBytes;
        const int columns = static_cast<int>(next.east - next.west);
        const int rows = static_cast<int>(next.south - firstNewRow);
        if (GDALRasterIO(band, GF_Read, static_cast<int>(next.west), static_cast<int>(firstNewRow), columns, rows, into,
                         columns, rows, type, 0, 0) != CE_None) {
            return false;
        }
    }
    box_ = next;
    return true;
}

void HeldRows::release()
{
    box_ = {};
    bytes_ = {};
}

// A transformer of its own for each thread, with one row's places.
struct KernelRows::Transformer {
    explicit Transformer(GDALDatasetH input) : places(input) {}

    // The input places of one grid row of the window, row being counted
    // from the block's first: the very points the warper transforms, piece
    // by piece of the row as its chunks cut it (`pieces`, west to east,
    // covering the window's row). A piece the warper skips has none.
    void placeRow(const GridWindow& window, std::int64_t row, std::span<const KernelChunk* const> pieces)
    {
        const auto count = static_cast<std::size_t>(window.columns);
        x.resize(count);
        y.assign(count, static_cast<double>(row) + 0.5);
        z.assign(count, 0.0);
        success.assign(count, FALSE);
        for (std::size_t i = 0; i < count; ++i)
            x[i] = static_cast<double>(window.column + static_cast<std::int64_t>(i)) + 0.5;
        for (const KernelChunk* piece : pieces) {
            if (piece->source.empty()) continue;
            const auto from = static_cast<std::size_t>(piece->column - window.column);
            places.toInput(static_cast<int>(piece->columns), x.data() + from, y.data() + from, z.data() + from,
                           success.data() + from);
        }
    }

    GridToInput places;
    std::vector<double> x, y, z;
    std::vector<int> success;
};

KernelRows::KernelRows(const SourceRaster& source, const MatrixGrid& grid, Resampling resampling,
                       GDALDataType workingType, RowSharing& rows)
    : band_(GDALGetRasterBand(source.dataset.heights(), 1)),
      inputColumns_(GDALGetRasterBandXSize(band_)),
      inputRows_(GDALGetRasterBandYSize(band_)),
      grid_(grid),
      resampling_(resampling),
      workingType_(workingType),
      rowSharing_(rows)
{
    int hasNoData = FALSE;
    noData_ = GDALGetRasterNoDataValue(band_, &hasNoData);
    hasNoData_ = hasNoData != FALSE;
    for (int thread = 0; thread < rows.threads(); ++thread) {
        auto transformer = std::make_unique<Transformer>(source.dataset.heights());
        if (!transformer->places.ready()) {
            transformers_.clear();
            return;
        }
        transformers_.push_back(std::move(transformer));
    }
}

KernelRows::~KernelRows() = default;

bool KernelRows::handles(const SourceRaster& source, GDALDataType workingType, std::pair<double, double> scale)
{
    GDALRasterBandH band = GDALGetRasterBand(source.dataset.heights(), 1);
    if (workingType != GDT_Float32 && workingType != GDT_Float64) return false;
    if (GDALGetRasterBandXSize(band) < 4 || GDALGetRasterBandYSize(band) < 4) return false;
    const int mask = GDALGetMaskFlags(band);
    if (mask != GMF_ALL_VALID && mask != GMF_NODATA) return false;
    return scale.first > 0 && scale.second > 0;
}

// The warper's chunk list for the whole window (CollectChunkList): a region
// whose buffers pass the memory limit, or whose source window the input
// fills less than half of, is cut in two across its longer side (down its
// height when they are equal), and each half again, as long as it is more
// than 100 samples across or down (2 for the memory).
std::optional<std::vector<KernelChunk>> warperChunks(GridToInput& places, const MatrixGrid& grid,
                                                     const GridWindow& window, GDALRasterBandH band,
                                                     Resampling resampling, GDALDataType workingType, ChunkCuts cuts)
{
    const DegreeBox edges = grid.edges();
    if (edges.north >= 90 || edges.south <= -90) return std::nullopt;
    if (window.columns > std::numeric_limits<int>::max() || window.rows > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    places.setGridTransform(grid.geoTransform());
    const int inputColumns = GDALGetRasterBandXSize(band);
    const int inputRows = GDALGetRasterBandYSize(band);
    int hasNoData = FALSE;
    GDALGetRasterNoDataValue(band, &hasNoData);
    const int radius = filterRadius(resampling);
    const int workingBits = GDALGetDataTypeSizeBits(workingType);
    // Each input sample costs its value and, with a no-data code, a
    // validity bit; each grid sample its value and a validity bit (the
    // warper's no-data, NaN).
    const double sourceBits = workingBits + (hasNoData != FALSE ? 1 : 0);
    const double gridBits = workingBits + 1;
    std::vector<KernelChunk> chunks;
    bool repeated = true;
    std::function<void(int, int, int, int)> collect = [&](int column, int row, int columns, int rows) {
        if (!repeated) return;
        auto source = warperSourceWindow(places.exact(), column, row, columns, rows, inputColumns, inputRows, radius);
        if (!source) {
            repeated = false;
            return;
        }
        const SampleEdges& read = source->edges;
        const double memory =
            (sourceBits * static_cast<double>(read.east - read.west) * static_cast<double>(read.south - read.north) +
             gridBits * columns * static_cast<double>(rows)) /
            8.0;
        const bool overMemory = memory > kWarpMemoryLimit && (columns > 2 || rows > 2);
        const bool sparse = source->fill > 0 && source->fill < kLeastSourceFill && (columns > 100 || rows > 100);
        if (cuts == ChunkCuts::asTheWarperCutsAWindow && (overMemory || sparse)) {
            if (columns > rows) {
                collect(column, row, columns / 2, rows);
                collect(column + columns / 2, row, columns - columns / 2, rows);
            } else {
                collect(column, row, columns, rows / 2);
                collect(column, row + rows / 2, columns, rows - rows / 2);
            }
            return;
        }
        chunks.push_back({column, row, columns, rows, read});
    };
    collect(static_cast<int>(window.column), static_cast<int>(window.row), static_cast<int>(window.columns),
            static_cast<int>(window.rows));
    if (!repeated) return std::nullopt;
    std::sort(chunks.begin(), chunks.end(), [](const KernelChunk& a, const KernelChunk& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    return chunks;
}

KernelOutcome KernelRows::resampleInto(const GridWindow& window, const std::vector<KernelChunk>& chunks,
                                       ResamplingScale scale, std::int64_t firstRow, std::int64_t top,
                                       std::int64_t bottom, void* heights) const
{
    const KernelBlock block{window, chunks, scale, firstRow};
    if (workingType_ == GDT_Float64)
        return resampleAs<double, double>(block, top, bottom, static_cast<double*>(heights));
    // An int16 input is held as it is: half the memory of floats.
    if (GDALGetRasterDataType(band_) == GDT_Int16) {
        return resampleAs<std::int16_t, float>(block, top, bottom, static_cast<float*>(heights));
    }
    return resampleAs<float, float>(block, top, bottom, static_cast<float*>(heights));
}

// The chunks a block's rows cross, and each row's pieces of them.
class KernelRows::BlockPieces {
public:
    BlockPieces(const std::vector<KernelChunk>& chunks, std::int64_t top, std::int64_t bottom)
    {
        for (const KernelChunk& chunk : chunks) {
            if (chunk.row < bottom && top < chunk.row + chunk.rows) crossed_.push_back(&chunk);
        }
    }

    void piecesOf(std::int64_t row, std::vector<const KernelChunk*>& pieces) const
    {
        pieces.clear();
        for (const KernelChunk* chunk : crossed_) {
            if (chunk->row <= row && row < chunk->row + chunk->rows) pieces.push_back(chunk);
        }
    }

private:
    std::vector<const KernelChunk*> crossed_;
};

// Which input samples the block's rows need: their places are worked out
// twice, here and when resampling, which costs less than keeping them.
KernelRows::Extent KernelRows::placesReached(const KernelBlock& block, const BlockPieces& pieces, std::int64_t top,
                                             std::int64_t bottom, int parts) const
{
    const GridWindow& window = block.window;
    const std::int64_t firstRow = block.firstRow;
    std::vector<Extent> extents(static_cast<std::size_t>(parts));
    rowSharing_.share(parts, top, bottom, kRowsATake, [&](int part, std::int64_t from, std::int64_t to) {
        Transformer& transformer = *transformers_[static_cast<std::size_t>(part)];
        std::vector<const KernelChunk*> rowPieces;
        for (std::int64_t row = from; row < to; ++row) {
            pieces.piecesOf(row, rowPieces);
            transformer.placeRow(window, row - firstRow, rowPieces);
            // Within a sample and a half of an edge, a place may yet be
            // placed again onto the input.
            extents[static_cast<std::size_t>(part)].add(transformer.x, transformer.y, transformer.success,
                                                        static_cast<double>(inputColumns_),
                                                        static_cast<double>(inputRows_), 1.5);
        }
    });
    Extent extent;
    for (const auto& part : extents) {
        if (!part.empty()) extent.add(part);
    }
    return extent;
}

template <typename Sample, typename Height>
void KernelRows::resampleRows(const KernelBlock& block, const BlockPieces& pieces, const HeldWindow<Sample>& held,
                              std::int64_t from, std::int64_t to, int part, Height* heights) const
{
    const GridWindow& window = block.window;
    const std::int64_t firstRow = block.firstRow;
    Transformer& transformer = *transformers_[static_cast<std::size_t>(part)];
    std::vector<const KernelChunk*> rowPieces;
    HeldWindow<Sample> piece = held;
    for (std::int64_t row = from; row < to; ++row) {
        pieces.piecesOf(row, rowPieces);
        transformer.placeRow(window, row - firstRow, rowPieces);
        std::span<Height> rowHeights{heights + (row - firstRow) * grid_.columns + window.column,
                                     static_cast<std::size_t>(window.columns)};
        const std::int64_t blockRow = row - firstRow;
        for (const KernelChunk* chunk : rowPieces) {
            if (chunk->source.empty()) continue;
            const auto first = static_cast<std::size_t>(chunk->column - window.column);
            const auto count = static_cast<std::size_t>(chunk->columns);
            auto placeAlone = [&](std::size_t i, double& x, double& y) {
                x = static_cast<double>(chunk->column + static_cast<std::int64_t>(i)) + 0.5;
                y = static_cast<double>(blockRow) + 0.5;
                double z = 0;
                int success = FALSE;
                // One point alone the approximation transforms exactly.
                transformer.places.toInput(1, &x, &y, &z, &success);
                return success != FALSE;
            };
            // Each place is bounded by its chunk's source window, as the
            // warper reads no other samples for it.
            piece.edges = chunk->source;
            resampleAt<Sample, Height>(piece, resampling_, block.scale, std::span{transformer.x}.subspan(first, count),
                                       std::span{transformer.y}.subspan(first, count),
                                       std::span<const int>{transformer.success}.subspan(first, count), placeAlone,
                                       rowHeights.subspan(first, count));
        }
    }
}

// Grid rows of a block resampled at a time: as many as keep the input
// samples they need within kKernelBandSamples (a coarser grid needs more
// input rows and columns for each of its samples), so that the samples
// held stay few however much coarser the grid.
std::int64_t KernelRows::rowsABand(const KernelBlock& block, std::int64_t rows) const
{
    const double inputColumns =
        std::min(static_cast<double>(inputColumns_), static_cast<double>(block.window.columns) / block.scale.first);
    const double inputRowsPerRow = 1 / std::min(block.scale.second, 1.0);
    const double bandRows = static_cast<double>(kKernelBandSamples) / std::max(inputColumns, 1.0) / inputRowsPerRow;
    return std::clamp<std::int64_t>(static_cast<std::int64_t>(bandRows), 1, std::max<std::int64_t>(rows, 1));
}

template <typename Sample, typename Height>
KernelOutcome KernelRows::resampleAs(const KernelBlock& block, std::int64_t top, std::int64_t bottom,
                                     Height* heights) const
{
    const BlockPieces pieces{block.chunks, top, bottom};
    const auto transform = grid_.geoTransform(block.firstRow);
    for (auto& transformer : transformers_) transformer->places.setGridTransform(transform);
    const std::int64_t bandRows = rowsABand(block, bottom - top);
    for (std::int64_t band = top; band < bottom; band += bandRows) {
        const KernelOutcome outcome =
            resampleBand<Sample, Height>(block, pieces, band, std::min(band + bandRows, bottom), heights);
        if (outcome != KernelOutcome::resampled) return outcome;
    }
    // The window's last rows: what it held is of no more use.
    if (bottom >= block.window.row + block.window.rows) held_.release();
    return KernelOutcome::resampled;
}

template <typename Sample, typename Height>
KernelOutcome KernelRows::resampleBand(const KernelBlock& block, const BlockPieces& pieces, std::int64_t top,
                                       std::int64_t bottom, Height* heights) const
{
    const int parts =
        static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(transformers_.size()), bottom - top));
    const Extent extent = placesReached(block, pieces, top, bottom, parts);
    if (extent.empty()) return KernelOutcome::resampled;
    const std::int64_t reach = resamplingReach(resampling_, block.scale);
    auto [west, east] = samplesUnder(extent.west, extent.east, inputColumns_, reach);
    auto [north, south] = samplesUnder(extent.north, extent.south, inputRows_, reach);
    if (east <= west || south <= north) return KernelOutcome::resampled;
    if ((east - west) * (south - north) > kMaxHeldSamples) return KernelOutcome::tooLarge;

    if (!held_.hold(band_, sizeof(Sample) == 2 ? GDT_Int16 : workingType_, {west, east, north, south})) {
        return KernelOutcome::failed;
    }
    const HeldRows::Box& box = held_.box();
    const HeldWindow<Sample> held{reinterpret_cast<const Sample*>(held_.bytes()),
                                  box.west,
                                  box.north,
                                  box.east - box.west,
                                  box.south - box.north,
                                  {},
                                  hasNoData_ ? std::optional<double>{noData_} : std::nullopt};
    rowSharing_.share(parts, top, bottom, kRowsATake, [&](int part, std::int64_t from, std::int64_t to) {
        resampleRows<Sample, Height>(block, pieces, held, from, to, part, heights);
    });
    return KernelOutcome::resampled;
}

}  // namespace terrafold::dem
