#pragma once

// Longitudes repeat every 360 degrees: an input given in 0..360 and a matrix
// in -180..180 (or one across the 180th meridian) meet at some whole turn.

#include <vector>

namespace terrafold::dem {

inline constexpr double kFullTurn = 360;

// Places this close, in spacings, are the same place: a source sample on a
// grid sample, sample centres one spacing apart, a footprint's edges less
// half a spacing either side. It absorbs the roundings of degrees worked
// out from a file's geotransform or typed by a user.
inline constexpr double kSameSample = 1e-6;

// A range of longitudes, west to east; east may lie beyond 180.
struct LongitudeRange {
    double west = 0;
    double east = 0;

    double width() const { return east - west; }
};

// The whole turns (multiples of 360 degrees, east positive) by which
// `moved` can be carried so that it shares longitudes with `fixed`, from the
// most westerly on: none, one, or more where either spans most of the globe
// (but only one, 0 where it can be, for an input several turns wide).
std::vector<double> turnsOnto(const LongitudeRange& moved, const LongitudeRange& fixed);

// The longitudes that hold every one of `ranges` (sample centres `spacing`
// apart), each range moved by whole turns as needed. Unless the ranges
// together span more than a whole turn, this is their plain union, as the
// inputs give their longitudes; it is the narrower range across the 180th
// meridian only where the plain union is more than half the globe wide and
// the ranges, seen across 180, lie within less than half of it (tiles on
// both sides of 180), where the plain union would be mostly empty. Ranges
// that wrap the whole globe give one turn of samples from the plain union's
// west on. The west of a range across 180 lies in -180..180.
LongitudeRange spanOfLongitudes(const std::vector<LongitudeRange>& ranges, double spacing);

}  // namespace terrafold::dem
