#include "dem/kernel_rows.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <span>
#include <thread>

#include "dem/grid_to_input.h"
#include "dem/resampling_kernel.h"

namespace terrafold::dem {
namespace {

// The most input samples one block holds: beyond it (an input rotated far
// from north-up), the warper, which cuts such blocks into chunks, does it.
constexpr std::int64_t kMaxHeldSamples = std::int64_t{1} << 22;

// The warper's four-sample formulas hold from this scale on.
constexpr double kFourSampleScale = 0.95;

struct Extent {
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

// Runs `work` over rows [from, to) on `parts` threads (the calling thread
// the first), which take the rows a few at a time: a thread the system
// holds back (the matrix is written on another meanwhile) leaves its rows
// to the others instead of keeping them all waiting.
void shareRows(int parts, std::int64_t from, std::int64_t to,
               const std::function<void(int part, std::int64_t from, std::int64_t to)>& work)
{
    constexpr std::int64_t kRowsATake = 4;
    std::atomic<std::int64_t> next{from};
    auto take = [&](int part) {
        for (std::int64_t first = next.fetch_add(kRowsATake); first < to; first = next.fetch_add(kRowsATake)) {
            work(part, first, std::min(first + kRowsATake, to));
        }
    };
    std::vector<std::thread> helpers;
    for (int part = 1; part < parts; ++part) helpers.emplace_back(take, part);
    take(0);
    for (auto& helper : helpers) helper.join();
}

// The first and one-past-last input sample a span of places needs, the
// kernel's reach included, within the input.
std::pair<std::int64_t, std::int64_t> samplesUnder(double first, double last, std::int64_t size)
{
    const double limit = static_cast<double>(size);
    first = std::clamp(first, -1.0, limit + 1);
    last = std::clamp(last, -1.0, limit + 1);
    auto begin = static_cast<std::int64_t>(std::floor(first)) - kResamplingReach;
    auto end = static_cast<std::int64_t>(std::ceil(last)) + kResamplingReach + 1;
    return {std::clamp<std::int64_t>(begin, 0, size), std::clamp<std::int64_t>(end, 0, size)};
}

}  // namespace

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
    bytes_.resize(static_cast<std::size_t>(next.south - next.north) * rowBytes);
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

// A transformer of its own for each thread, with one row's places.
struct KernelRows::Transformer {
    explicit Transformer(GDALDatasetH input) : places(input) {}

    // The input places of one grid row of the window, row being counted
    // from the block's first: the very points the warper transforms.
    void placeRow(const GridWindow& window, std::int64_t row)
    {
        const auto count = static_cast<std::size_t>(window.columns);
        x.resize(count);
        y.assign(count, static_cast<double>(row) + 0.5);
        z.assign(count, 0.0);
        success.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            x[i] = static_cast<double>(window.column + static_cast<std::int64_t>(i)) + 0.5;
        places.toInput(static_cast<int>(count), x.data(), y.data(), z.data(), success.data());
    }

    GridToInput places;
    std::vector<double> x, y, z;
    std::vector<int> success;
};

KernelRows::KernelRows(const SourceRaster& source, const MatrixGrid& grid, Resampling resampling,
                       GDALDataType workingType, int threads)
    : band_(GDALGetRasterBand(source.dataset.heights(), 1)),
      grid_(grid),
      resampling_(resampling),
      workingType_(workingType)
{
    int hasNoData = FALSE;
    noData_ = GDALGetRasterNoDataValue(band_, &hasNoData);
    hasNoData_ = hasNoData != FALSE;
    for (int thread = 0; thread < std::max(threads, 1); ++thread) {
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
    // Coarser grids than the input take the warper's wider kernels, and
    // hold more input samples a block than the kernel is meant to.
    return scale.first >= kFourSampleScale && scale.second >= kFourSampleScale;
}

KernelOutcome KernelRows::resampleInto(const GridWindow& window, std::int64_t firstRow, std::int64_t top,
                                       std::int64_t bottom, void* heights) const
{
    if (workingType_ == GDT_Float64) {
        return resampleAs<double, double>(window, firstRow, top, bottom, static_cast<double*>(heights));
    }
    // An int16 input is held as it is: half the memory of floats.
    if (GDALGetRasterDataType(band_) == GDT_Int16) {
        return resampleAs<std::int16_t, float>(window, firstRow, top, bottom, static_cast<float*>(heights));
    }
    return resampleAs<float, float>(window, firstRow, top, bottom, static_cast<float*>(heights));
}

template <typename Sample, typename Height>
KernelOutcome KernelRows::resampleAs(const GridWindow& window, std::int64_t firstRow, std::int64_t top,
                                     std::int64_t bottom, Height* heights) const
{
    const auto transform = grid_.geoTransform(firstRow);
    for (auto& transformer : transformers_) transformer->places.setGridTransform(transform);
    const int parts =
        static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(transformers_.size()), bottom - top));

    // Which input samples the rows need: their places are worked out twice,
    // here and when resampling, which costs less than keeping them.
    const std::int64_t inputColumns = GDALGetRasterBandXSize(band_);
    const std::int64_t inputRows = GDALGetRasterBandYSize(band_);
    std::vector<Extent> extents(static_cast<std::size_t>(parts));
    shareRows(parts, top, bottom, [&](int part, std::int64_t from, std::int64_t to) {
        Transformer& transformer = *transformers_[static_cast<std::size_t>(part)];
        for (std::int64_t row = from; row < to; ++row) {
            transformer.placeRow(window, row - firstRow);
            // Within a sample and a half of an edge, a place may yet be
            // placed again onto the input.
            extents[static_cast<std::size_t>(part)].add(transformer.x, transformer.y, transformer.success,
                                                        static_cast<double>(inputColumns),
                                                        static_cast<double>(inputRows), 1.5);
        }
    });
    Extent extent;
    for (const auto& part : extents) {
        if (!part.empty()) extent.add(part);
    }
    if (extent.empty()) return KernelOutcome::resampled;

    auto [west, east] = samplesUnder(extent.west, extent.east, inputColumns);
    auto [north, south] = samplesUnder(extent.north, extent.south, inputRows);
    if (east <= west || south <= north) return KernelOutcome::resampled;
    if ((east - west) * (south - north) > kMaxHeldSamples) return KernelOutcome::tooLarge;

    if (!held_.hold(band_, sizeof(Sample) == 2 ? GDT_Int16 : workingType_, {west, east, north, south})) {
        return KernelOutcome::failed;
    }
    const HeldRows::Box& box = held_.box();
    HeldWindow<Sample> held{reinterpret_cast<const Sample*>(held_.bytes()),
                            box.west,
                            box.north,
                            box.east - box.west,
                            box.south - box.north,
                            inputColumns,
                            inputRows,
                            hasNoData_ ? std::optional<double>{noData_} : std::nullopt};

    shareRows(parts, top, bottom, [&](int part, std::int64_t from, std::int64_t to) {
        Transformer& transformer = *transformers_[static_cast<std::size_t>(part)];
        for (std::int64_t row = from; row < to; ++row) {
            transformer.placeRow(window, row - firstRow);
            std::span<Height> rowHeights{heights + (row - firstRow) * grid_.columns + window.column,
                                         static_cast<std::size_t>(window.columns)};
            const std::int64_t blockRow = row - firstRow;
            auto placeAlone = [&](std::size_t i, double& x, double& y) {
                x = static_cast<double>(window.column + static_cast<std::int64_t>(i)) + 0.5;
                y = static_cast<double>(blockRow) + 0.5;
                double z = 0;
                int success = FALSE;
                // One point alone the approximation transforms exactly.
                transformer.places.toInput(1, &x, &y, &z, &success);
                return success != FALSE;
            };
            resampleAt<Sample, Height>(held, resampling_, transformer.x, transformer.y, transformer.success, placeAlone,
                                       rowHeights);
        }
    });
    return KernelOutcome::resampled;
}

}  // namespace terrafold::dem
