#pragma once

// Resampling heights at given places of an input, sample by sample, with
// the rules GDAL's warper applies to a band with a no-data code.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>

#include "dem/resampling_method.h"

namespace terrafold::dem {

// The samples of an input that bound a resampling, as the warper's source
// window for a chunk of the grid does: from (west, north) up to, not
// including, (east, south). A place outside them has no height and a
// sample outside them takes no part.
struct SampleEdges {
    std::int64_t west = 0;
    std::int64_t north = 0;
    std::int64_t east = 0;
    std::int64_t south = 0;

    bool empty() const { return east <= west || south <= north; }
};

// A window of an input's samples held in memory, in the working type or,
// for int16 inputs, as they are (every int16 is a float). The edges bound
// the resampling, the window only says which of the input's samples are at
// hand: it holds every sample within the edges that the places reach.
template <typename Sample>
struct HeldWindow {
    const Sample* samples = nullptr;
    std::int64_t column = 0;  // the window's first sample in the input
    std::int64_t row = 0;
    std::int64_t columns = 0;
    std::int64_t rows = 0;
    SampleEdges edges;
    // Samples equal to it in the working type (or NaN, when it is NaN) are
    // no height.
    std::optional<double> noData;
};

// The grid's samples per input sample across and down: below 0.95 either
// way the warper widens its kernel to the input samples a grid sample
// spans, and weighs them by its general formula instead of its
// four-sample ones.
using ResamplingScale = std::pair<double, double>;
constexpr double kFourSampleScale = 0.95;

// Whether the warper widens its kernel at `scale`: below kFourSampleScale
// either way.
inline bool widensKernel(ResamplingScale scale)
{
    return scale.first < kFourSampleScale || scale.second < kFourSampleScale;
}

// The samples the warper's filter reaches beyond the one under a place at
// a scale of 1: nearest's none, bilinear's one, cubic's two.
int filterRadius(Resampling resampling);

// The samples a resampling may read beyond the sample under a place, on
// every side: cubic's two, or the widened kernel's reach at `scale`, and
// one more for a place the approximation pushed off by up to a sample. A
// held window must hold this many beyond the samples under its places (or
// end at the input's edge).
std::int64_t resamplingReach(Resampling resampling, ResamplingScale scale);

// Works out place i again on its own, exactly: false when it has none.
using PlaceAlone = std::function<bool(std::size_t i, double& x, double& y)>;

// Resamples the input at each place (x[i], y[i]) in its pixel coordinates
// (0,0 the north-west corner of its first sample) that `placed[i]` marks,
// writing the height into heights[i] where there is one and leaving it as
// it was where the input has none there: outside the window's edges, and
// wherever the sample under the place is no height. A place within a sample
// outside an edge is worked out again by `placeAlone` before it is given
// up, as the warper does with places its approximation may have pushed
// off. The arithmetic is the warper's own, operation for operation, so
// that the heights are the very ones it gives for the same places:
//  - nearest: the sample under the place;
//  - bilinear: the four samples around it, weighted by distance, those that
//    are no height or outside the input left out and the weights of the
//    rest made to sum to one (no height when they sum to almost nothing);
//  - cubic: the 4 x 4 cubic convolution, or bilinear where any of those
//    samples is no height or the place is within two samples of the edge;
//  - at a scale below kFourSampleScale, bilinear and cubic weigh every
//    sample their kernel, widened by the scale, reaches (those within the
//    edges that are heights), and the weights of those are made to sum to
//    one unless they already nearly do.
template <typename Sample, typename Height>
void resampleAt(const HeldWindow<Sample>& window, Resampling resampling, ResamplingScale scale,
                std::span<const double> x, std::span<const double> y, std::span<const int> placed,
                const PlaceAlone& placeAlone, std::span<Height> heights);

}  // namespace terrafold::dem
