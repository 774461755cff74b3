#include "dem/resampling_kernel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

namespace terrafold::dem {
namespace {

// std::floor for the places the kernel takes (finite, far inside int64),
// without a call.
std::int64_t floorOf(double value)
{
    auto truncated = static_cast<std::int64_t>(value);
    return static_cast<double>(truncated) > value ? truncated - 1 : truncated;
}

// The held samples as the warper sees them: in the working type, which is
// where the no-data code is compared.
template <typename Sample, typename Working>
class WindowSamples {
public:
    explicit WindowSamples(const HeldWindow<Sample>& window)
        : window_(window),
          noData_(window.noData ? static_cast<Working>(*window.noData) : Working{}),
          hasNoData_(window.noData.has_value()),
          noDataIsNan_(window.noData && std::isnan(*window.noData))
    {
        // An integer sample equals the code in the working type only if the
        // code, in that type, is that very integer.
        if constexpr (std::is_integral_v<Sample>) {
            voidSample_ = kNeverASample;
            if (hasNoData_ && !noDataIsNan_ && noData_ == std::trunc(noData_) &&
                noData_ >= std::numeric_limits<Sample>::min() && noData_ <= std::numeric_limits<Sample>::max()) {
                voidSample_ = static_cast<std::int32_t>(noData_);
            }
        }
    }

    const SampleEdges& edges() const { return window_.edges; }

    const Sample* pointer(std::int64_t column, std::int64_t row) const
    {
        return window_.samples + (row - window_.row) * window_.columns + (column - window_.column);
    }
    std::int64_t stride() const { return window_.columns; }

    double at(std::int64_t column, std::int64_t row) const { return *pointer(column, row); }

    // Whether a sample is a height: the no-data code is compared in the
    // working type, as the warper masks the samples it has read.
    bool isHeight(Sample sample) const
    {
        if constexpr (std::is_integral_v<Sample>) {
            return static_cast<std::int32_t>(sample) != voidSample_;
        } else {
            if (!hasNoData_) return true;
            const auto working = static_cast<Working>(sample);
            return noDataIsNan_ ? !std::isnan(working) : !(working == noData_);
        }
    }
    bool isHeight(std::int64_t column, std::int64_t row) const { return isHeight(*pointer(column, row)); }

    bool inside(std::int64_t column, std::int64_t row) const
    {
        const SampleEdges& e = window_.edges;
        return column >= e.west && column < e.east && row >= e.north && row < e.south;
    }

private:
    static constexpr std::int32_t kNeverASample = std::numeric_limits<std::int32_t>::min();

    const HeldWindow<Sample>& window_;
    Working noData_;
    bool hasNoData_;
    bool noDataIsNan_;
    std::int32_t voidSample_ = kNeverASample;  // for integer samples
};

// The four samples around (x, y), their weights summed over those that are
// heights, in the order top-left, top-right, bottom-left, bottom-right. A
// place within half a sample of the west or north edge leans on the edge's
// samples alone. The warper works in its source window's own pixels: these
// are the input's, shifted by whole samples, which changes no rounding.
template <typename Sample, typename Working>
bool bilinearAt(const WindowSamples<Sample, Working>& samples, double x, double y, double& height)
{
    auto column = floorOf(x - 0.5);
    auto row = floorOf(y - 0.5);
    double towardWest = 1.5 - (x - static_cast<double>(column));
    double towardNorth = 1.5 - (y - static_cast<double>(row));
    const SampleEdges& edges = samples.edges();
    if (column == edges.west - 1) {
        column = edges.west;
        towardWest = 1;
    }
    if (row == edges.north - 1) {
        row = edges.north;
        towardNorth = 1;
    }
    double weights = 0.0;
    double sum = 0.0;
    auto addSample = [&](Sample sample, double weight) {
        if (!samples.isHeight(sample)) return;
        weights += weight;
        sum += sample * weight;
    };
    if (column + 1 < edges.east && row + 1 < edges.south) {
        // All four on the input, the common case: no edge to test.
        const Sample* top = samples.pointer(column, row);
        const Sample* bottom = top + samples.stride();
        addSample(top[0], towardWest * towardNorth);
        addSample(top[1], (1.0 - towardWest) * towardNorth);
        addSample(bottom[0], towardWest * (1.0 - towardNorth));
        addSample(bottom[1], (1.0 - towardWest) * (1.0 - towardNorth));
    } else {
        auto add = [&](std::int64_t c, std::int64_t r, double weight) {
            if (samples.inside(c, r)) addSample(*samples.pointer(c, r), weight);
        };
        add(column, row, towardWest * towardNorth);
        add(column + 1, row, (1.0 - towardWest) * towardNorth);
        add(column, row + 1, towardWest * (1.0 - towardNorth));
        add(column + 1, row + 1, (1.0 - towardWest) * (1.0 - towardNorth));
    }
    if (weights == 1.0) {
        height = sum;
        return true;
    }
    if (weights < 0.00001) return false;
    height = sum / weights;
    return true;
}

// Catmull-Rom weights of the four samples around a place `offset` past the
// second one.
void cubicWeights(double offset, double (&weights)[4])
{
    const double half = 0.5 * offset;
    const double three = 3.0 * offset;
    const double halfSquared = half * offset;
    weights[0] = half * (-1 + offset * (2 - offset));
    weights[1] = 1 + halfSquared * (-5 + three);
    weights[2] = half * (1 + offset * (4 - three));
    weights[3] = halfSquared * (-1 + offset);
}

double weighted(const double (&weights)[4], const double (&values)[4])
{
    return weights[0] * values[0] + weights[1] * values[1] + weights[2] * values[2] + weights[3] * values[3];
}

template <typename Sample, typename Working>
bool cubicAt(const WindowSamples<Sample, Working>& samples, double x, double y, double& height)
{
    // Truncated, not floored, in the edges' own pixels: places west or north
    // of the first sample's centre fall back to bilinear below.
    const SampleEdges& edges = samples.edges();
    const double inX = x - static_cast<double>(edges.west);
    const double inY = y - static_cast<double>(edges.north);
    const auto column = static_cast<std::int64_t>(static_cast<int>(inX - 0.5)) + edges.west;
    const auto row = static_cast<std::int64_t>(static_cast<int>(inY - 0.5)) + edges.north;
    if (column - 1 < edges.west || column + 2 >= edges.east || row - 1 < edges.north || row + 2 >= edges.south) {
        return bilinearAt(samples, x, y, height);
    }
    double across[4];
    cubicWeights(x - 0.5 - static_cast<double>(column), across);
    double rowValues[4];
    for (int i = 0; i < 4; ++i) {
        const std::int64_t r = row - 1 + i;
        double values[4];
        for (int j = 0; j < 4; ++j) {
            const std::int64_t c = column - 1 + j;
            if (!samples.isHeight(c, r)) return bilinearAt(samples, x, y, height);
            values[j] = samples.at(c, r);
        }
        rowValues[i] = weighted(across, values);
    }
    double down[4];
    cubicWeights(y - 0.5 - static_cast<double>(row), down);
    height = weighted(down, rowValues);
    return true;
}

// The warper's general kernel at a scale below kFourSampleScale: the
// filter's radius widened to ceil(radius / scale) input samples where the
// scale is below 1, the samples from `first` to `last` around the one
// before a place, each weighed by the filter at its distance times the
// scale.
struct WideKernel {
    double (*weight)(double);
    double scaleX;
    double scaleY;
    int firstX;
    int lastX;
    int firstY;
    int lastY;
};

double bilinearWeight(double distance)
{
    const double absolute = std::fabs(distance);
    return absolute <= 1.0 ? 1 - absolute : 0.0;
}

// Keys' cubic convolution, a = -0.5 (Catmull-Rom).
double cubicWeight(double distance)
{
    const double absolute = std::fabs(distance);
    const double squared = distance * distance;
    if (absolute <= 1.0) return squared * (1.5 * absolute - 2.5) + 1;
    if (absolute <= 2.0) return squared * (-0.5 * absolute + 2.5) - 4 * absolute + 2;
    return 0.0;
}

// The kernel's reach one way at one scale: the radius, widened below 1.
int wideRadius(Resampling resampling, double scale)
{
    const int radius = filterRadius(resampling);
    return scale < 1.0 ? static_cast<int>(std::ceil(radius / scale)) : radius;
}

WideKernel wideKernel(Resampling resampling, ResamplingScale scale)
{
    const int radiusX = wideRadius(resampling, scale.first);
    const int radiusY = wideRadius(resampling, scale.second);
    // An even filter radius starts one sample nearer the place.
    const int start = (filterRadius(resampling) + 1) % 2;
    return {resampling == Resampling::cubic ? cubicWeight : bilinearWeight,
            scale.first,
            scale.second,
            start - radiusX,
            radiusX,
            start - radiusY,
            radiusY};
}

// The warper's GWKResample over the samples that are heights, row by row
// of the kernel, the sums in its order; `weightsX` has room for the
// kernel's width.
template <typename Sample, typename Working>
bool wideAt(const WindowSamples<Sample, Working>& samples, const WideKernel& kernel, double x, double y,
            std::span<double> weightsX, double& height)
{
    const std::int64_t column = floorOf(x - 0.5);
    const std::int64_t row = floorOf(y - 0.5);
    const double deltaX = x - 0.5 - static_cast<double>(column);
    const double deltaY = y - 0.5 - static_cast<double>(row);
    const SampleEdges& edges = samples.edges();
    // Over the edges the kernel has no samples.
    const auto firstX = static_cast<int>(std::max<std::int64_t>(kernel.firstX, edges.west - column));
    const auto lastX = static_cast<int>(std::min<std::int64_t>(kernel.lastX, edges.east - column - 1));
    const auto firstY = static_cast<int>(std::max<std::int64_t>(kernel.firstY, edges.north - row));
    const auto lastY = static_cast<int>(std::min<std::int64_t>(kernel.lastY, edges.south - row - 1));
    const bool belowX = kernel.scaleX < 1.0;
    const bool belowY = kernel.scaleY < 1.0;
    for (int i = firstX; i <= lastX; ++i) {
        weightsX[static_cast<std::size_t>(i - firstX)] =
            belowX ? kernel.weight((i - deltaX) * kernel.scaleX) : kernel.weight(i - deltaX);
    }
    double sum = 0.0;
    double weights = 0.0;
    for (int j = firstY; j <= lastY; ++j) {
        const Sample* samplesInRow = samples.pointer(column + firstX, row + j);
        double rowSum = 0.0;
        double rowWeights = 0.0;
        for (int i = firstX; i <= lastX; ++i) {
            const Sample sample = samplesInRow[i - firstX];
            if (!samples.isHeight(sample)) continue;
            const double weight = weightsX[static_cast<std::size_t>(i - firstX)];
            rowSum += static_cast<double>(sample) * weight;
            rowWeights += weight;
        }
        const double weightY = belowY ? kernel.weight((j - deltaY) * kernel.scaleY) : kernel.weight(j - deltaY);
        sum += rowSum * weightY;
        weights += rowWeights * weightY;
    }
    if (weights < 0.000001) return false;
    height = weights < 0.99999 || weights > 1.00001 ? sum / weights : sum;
    return true;
}

// The sample under a place within the edges.
std::pair<std::int64_t, std::int64_t> sampleUnder(const SampleEdges& edges, double x, double y)
{
    auto column = static_cast<std::int64_t>(x + 1.0e-10);
    auto row = static_cast<std::int64_t>(y + 1.0e-10);
    if (column == edges.east) --column;
    if (row == edges.south) --row;
    return {column, row};
}

enum class Lying { on, off, justOff };

// Whether a place lies within the edges: west or north of them, or past
// the far ones (by more than a rounding), it has nothing to give. Within a
// sample of an edge it may be the approximation's doing.
Lying whereLying(double x, double y, const SampleEdges& edges)
{
    const auto west = static_cast<double>(edges.west);
    const auto north = static_cast<double>(edges.north);
    const auto east = static_cast<double>(edges.east);
    const auto south = static_cast<double>(edges.south);
    // Every comparison with NaN fails: a NaN place is off the input.
    if (x >= west && y >= north && x + 1e-10 <= east && y + 1e-10 <= south) return Lying::on;
    const bool near = x > west - 1 && y > north - 1 && x < east + 1 && y < south + 1;
    return near ? Lying::justOff : Lying::off;
}

// The loop for one resampling, so that the choice is made once a row.
template <Resampling kind, bool wide, typename Sample, typename Height>
void resampleEach(const HeldWindow<Sample>& window, ResamplingScale scale, std::span<const double> xs,
                  std::span<const double> ys, std::span<const int> placed, const PlaceAlone& placeAlone,
                  std::span<Height> heights)
{
    const WindowSamples<Sample, Height> samples{window};
    const WideKernel kernel = wideKernel(kind, scale);
    std::vector<double> weightsX(wide ? static_cast<std::size_t>(kernel.lastX - kernel.firstX + 1) : 0);
    for (std::size_t i = 0; i < heights.size(); ++i) {
        if (!placed[i]) continue;
        double x = xs[i];
        double y = ys[i];
        Lying lying = whereLying(x, y, window.edges);
        // Just off an edge, the place is worked out again exactly: the
        // approximation may have moved it off.
        if (lying == Lying::justOff) {
            if (!placeAlone(i, x, y)) continue;
            lying = whereLying(x, y, window.edges);
        }
        if (lying != Lying::on) continue;
        // No height where the sample under the place is none, whatever the
        // resampling: a void stays as wide as it is.
        auto [column, row] = sampleUnder(window.edges, x, y);
        const Sample under = *samples.pointer(column, row);
        if (!samples.isHeight(under)) continue;
        double height = under;
        bool found = true;
        if constexpr (wide && kind != Resampling::nearest) {
            found = wideAt(samples, kernel, x, y, weightsX, height);
        } else if constexpr (kind == Resampling::bilinear) {
            found = bilinearAt(samples, x, y, height);
        } else if constexpr (kind == Resampling::cubic) {
            found = cubicAt(samples, x, y, height);
        }
        if (found) heights[i] = static_cast<Height>(height);
    }
}

}  // namespace

int filterRadius(Resampling resampling)
{
    switch (resampling) {
    case Resampling::nearest:
        return 0;
    case Resampling::bilinear:
        return 1;
    case Resampling::cubic:
        return 2;
    }
    return 0;
}

std::int64_t resamplingReach(Resampling resampling, ResamplingScale scale)
{
    constexpr std::int64_t kFourSampleReach = 3;
    if (resampling == Resampling::nearest || !widensKernel(scale)) return kFourSampleReach;
    return std::max(wideRadius(resampling, scale.first), wideRadius(resampling, scale.second)) + 1;
}

template <typename Sample, typename Height>
void resampleAt(const HeldWindow<Sample>& window, Resampling resampling, ResamplingScale scale,
                std::span<const double> xs, std::span<const double> ys, std::span<const int> placed,
                const PlaceAlone& placeAlone, std::span<Height> heights)
{
    const bool wide = widensKernel(scale);
    switch (resampling) {
    case Resampling::nearest:
        return resampleEach<Resampling::nearest, false, Sample, Height>(window, scale, xs, ys, placed, placeAlone,
                                                                        heights);
    case Resampling::bilinear:
        if (wide) {
            return resampleEach<Resampling::bilinear, true, Sample, Height>(window, scale, xs, ys, placed, placeAlone,
                                                                            heights);
        }
        return resampleEach<Resampling::bilinear, false, Sample, Height>(window, scale, xs, ys, placed, placeAlone,
                                                                         heights);
    case Resampling::cubic:
        if (wide) {
            return resampleEach<Resampling::cubic, true, Sample, Height>(window, scale, xs, ys, placed, placeAlone,
                                                                         heights);
        }
        return resampleEach<Resampling::cubic, false, Sample, Height>(window, scale, xs, ys, placed, placeAlone,
                                                                      heights);
    }
}

template void resampleAt<float, float>(const HeldWindow<float>&, Resampling, ResamplingScale, std::span<const double>,
                                       std::span<const double>, std::span<const int>, const PlaceAlone&,
                                       std::span<float>);
template void resampleAt<std::int16_t, float>(const HeldWindow<std::int16_t>&, Resampling, ResamplingScale,
                                              std::span<const double>, std::span<const double>, std::span<const int>,
                                              const PlaceAlone&, std::span<float>);
template void resampleAt<double, double>(const HeldWindow<double>&, Resampling, ResamplingScale,
                                         std::span<const double>, std::span<const double>, std::span<const int>,
                                         const PlaceAlone&, std::span<double>);

}  // namespace terrafold::dem
