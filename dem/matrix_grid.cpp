#include "dem/matrix_grid.h"

#include <algorithm>
#include <cmath>

#include "dem/longitudes.h"
#include "dem/matrix_header_text.h"

namespace terrafold::dem {
namespace {

constexpr double kCountCeiling = 2147483648.0;  // 2^31
// Spacings that differ by less than this (relative) are the same spacing:
// 3 / 3600 typed by a user and 1 / 1200 from a file's geotransform.
constexpr double kSameSpacing = 1e-9;

// Whole intervals within the extent, a rounding's worth short counting as whole.
std::int64_t intervalsWithin(double extent, double spacing)
{
    double count = std::floor(extent / spacing + kSameSample);
    // Written as a negation so that NaN, from 0 / 0, gives 0 as a negative extent does; neither
    // reaches the cast.
    if (!(count >= 0)) return 0;
    return static_cast<std::int64_t>(std::min(count, kCountCeiling - 1));
}

// Keeps the outer rows' centres between the poles: the northernmost moves
// south by whole spacings (a georeference beyond the pole), the southernmost
// is dropped.
void keepRowsBetweenThePoles(MatrixGrid& grid)
{
    // With north at 90.5 and a spacing of 1, beyond is 1: the grid starts at 89.5 with one row
    // fewer, so its south stays put. The tolerance keeps a row that rounding alone puts past 90.
    if (grid.north > 90 + kSameSample * grid.spacing) {
        double beyond = std::ceil((grid.north - 90) / grid.spacing - kSameSample);
        grid.north -= beyond * grid.spacing;
        grid.rows = std::max<std::int64_t>(0, grid.rows - static_cast<std::int64_t>(std::min(beyond, kCountCeiling)));
    }
    // Must follow the move of north, as it measures from there: 89.5 at a spacing of 1 leaves 179
    // intervals, so at most 180 rows, down to -89.5.
    grid.rows = std::min(grid.rows, intervalsWithin(grid.north + 90, grid.spacing) + 1);
}

// The load reads the grid's origin from the header in single precision: the
// grid starts where that reading puts it, and its samples are taken there.
// The counts and the rows between the poles are decided first, on the area
// as asked. The nearest float never crosses a pole (90 is one), and a south
// row that lay on -90 still reads back as -90: it moves by half a float
// step at the north row at most, no more than half the step at the pole.
void startWhereTheHeaderSays(MatrixGrid& grid)
{
    keepRowsBetweenThePoles(grid);
    grid.west = headerCoordinate(grid.west);
    grid.north = headerCoordinate(grid.north);
}

// Rounds to the nearest where intervalsWithin rounds down: 10.6 spacings give 11 intervals, so the
// last sample may lie up to half a spacing outside the area.
std::int64_t intervalCount(double extent, double spacing)
{
    double count = std::round(extent / spacing);
    if (!(count >= 0)) return 0;
    return static_cast<std::int64_t>(std::min(count, kCountCeiling - 1));
}

DegreeBox sampleCentresOf(const SourceFootprint& source)
{
    double half = source.spacing / 2;
    return {source.edges.west + half, source.edges.south + half, source.edges.east - half, source.edges.north - half};
}

double finestSpacing(const std::vector<SourceFootprint>& sources)
{
    double finest = sources.front().spacing;
    for (const auto& source : sources) finest = std::min(finest, source.spacing);
    return finest;
}

// Latitudes join by plain minimum and maximum, but longitudes may meet across 180: centres at
// 170..179.5 and -180..-170 give 170..190.
DegreeBox unionOfSources(const std::vector<SourceFootprint>& sources)
{
    DegreeBox area = sampleCentresOf(sources.front());
    std::vector<LongitudeRange> longitudes;
    for (const auto& source : sources) {
        DegreeBox centres = sampleCentresOf(source);
        area.south = std::min(area.south, centres.south);
        area.north = std::max(area.north, centres.north);
        longitudes.push_back({centres.west, centres.east});
    }
    LongitudeRange span = spanOfLongitudes(longitudes, finestSpacing(sources));
    area.west = span.west;
    area.east = span.east;
    return area;
}

// Moves a coordinate onto the nearest sample of a source's grid.
double snapped(double coordinate, double sourceCoordinate, double spacing)
{
    return sourceCoordinate + std::round((coordinate - sourceCoordinate) / spacing) * spacing;
}

// Whether the grid was moved onto an input's samples.
bool anchorOnSourceSamples(MatrixGrid& grid, const std::vector<SourceFootprint>& sources)
{
    for (const auto& source : sources) {
        if (!source.sampleCentre || !sameSpacing(source.spacing, grid.spacing)) continue;
        grid.west = snapped(grid.west, source.sampleCentre->first, grid.spacing);
        grid.north = snapped(grid.north, source.sampleCentre->second, grid.spacing);
        // The nearest sample may lie past the north pole: take the one below.
        if (grid.north > 90 + kSameSample * grid.spacing) grid.north -= grid.spacing;
        return true;
    }
    return false;
}

// The same footprint `degrees` further east.
SourceFootprint movedEast(const SourceFootprint& source, double degrees)
{
    SourceFootprint moved = source;
    moved.edges.west += degrees;
    moved.edges.east += degrees;
    // The centre has to move with the edges, or samplesOnGrid would place the input a whole turn
    // of columns away.
    if (moved.sampleCentre) moved.sampleCentre->first += degrees;
    return moved;
}

bool onSample(double coordinate, double gridCoordinate, double spacing)
{
    double steps = (coordinate - gridCoordinate) / spacing;
    return std::fabs(steps - std::round(steps)) <= kSameSample;
}

}  // namespace

bool sameSpacing(double a, double b) { return std::fabs(a - b) <= kSameSpacing * std::max(std::fabs(a), std::fabs(b)); }

DegreeBox matrixArea(const GridRequest& request, const std::vector<SourceFootprint>& sources)
{
    return request.bounds ? *request.bounds : unionOfSources(sources);
}

MatrixGrid chooseMatrixGrid(const GridRequest& request, const std::vector<SourceFootprint>& sources)
{
    DegreeBox area = matrixArea(request, sources);
    MatrixGrid grid;
    grid.west = area.west;
    grid.north = area.north;
    if (request.size) {
        // The size is the largest allowed: the spacing fits the area into
        // both counts, and the other count shrinks to the area.
        grid.spacing =
            headerSpacing(std::max((area.east - area.west) / static_cast<double>(request.size->first - 1),
                                   (area.north - area.south) / static_cast<double>(request.size->second - 1)));
        grid.columns = intervalsWithin(area.east - area.west, grid.spacing) + 1;
        grid.rows = intervalsWithin(area.north - area.south, grid.spacing) + 1;
        startWhereTheHeaderSays(grid);
        return grid;
    }
    grid.spacing = request.spacing ? *request.spacing : finestSpacing(sources);
    // A grid on an input's samples stays on them, at its spacing: that
    // input is copied as it is, and every other one is warped onto the same
    // places, which the header says as closely as its floats can (the
    // conversion refuses the grid where that is not close enough).
    const bool onInputSamples = anchorOnSourceSamples(grid, sources);
    if (!onInputSamples) grid.spacing = headerSpacing(grid.spacing);
    grid.columns = intervalCount(area.east - grid.west, grid.spacing) + 1;
    grid.rows = intervalCount(grid.north - area.south, grid.spacing) + 1;
    if (onInputSamples) {
        keepRowsBetweenThePoles(grid);
    } else {
        startWhereTheHeaderSays(grid);
    }
    return grid;
}

DegreeBox MatrixGrid::edges() const
{
    double half = spacing / 2;
    return {west - half, south() - half, east() + half, north + half};
}

std::array<double, 6> MatrixGrid::geoTransform(std::int64_t firstRow) const
{
    double half = spacing / 2;
    return {west - half, spacing, 0, north + half - static_cast<double>(firstRow) * spacing, 0, -spacing};
}

bool MatrixGrid::reaches(const SourceFootprint& source) const { return !placementsOf(source).empty(); }

std::vector<Placement> MatrixGrid::placementsOf(const SourceFootprint& source) const
{
    DegreeBox area = edges();
    std::vector<Placement> placements;
    // Strict comparisons: an input that only touches the grid's edge has no placement.
    if (!(source.edges.south < area.north && area.south < source.edges.north)) return placements;
    for (double turn : turnsOnto({source.edges.west, source.edges.east}, {area.west, area.east})) {
        placements.push_back({turn, movedEast(source, turn)});
    }
    return placements;
}

// With equal spacings, one sample on the grid puts all of them on it, so any sample's centre will
// do.
bool MatrixGrid::holdsSamplesOf(double sourceSpacing, std::pair<double, double> sourceCentre) const
{
    return sameSpacing(sourceSpacing, spacing) && onSample(sourceCentre.first, west, spacing) &&
           onSample(sourceCentre.second, north, spacing);
}

std::optional<SamplesOnGrid> MatrixGrid::samplesOnGrid(const SourceFootprint& source, std::int64_t sourceColumns,
                                                       std::int64_t sourceRows) const
{
    if (!source.sampleCentre || !holdsSamplesOf(source.spacing, *source.sampleCentre)) return std::nullopt;
    // The grid sample the input's first sample falls on, which may lie
    // outside the grid: the part before the grid is skipped.
    std::int64_t column = std::llround((source.sampleCentre->first - west) / spacing);
    std::int64_t row = std::llround((north - source.sampleCentre->second) / spacing);
    SamplesOnGrid samples;
    // An input starting 3 columns west of the grid has column -3: its samples are taken from 3 on
    // and land at grid column 0.
    samples.sourceColumn = std::max<std::int64_t>(0, -column);
    samples.sourceRow = std::max<std::int64_t>(0, -row);
    samples.gridColumn = column + samples.sourceColumn;
    samples.gridRow = row + samples.sourceRow;
    // Comes out zero or negative when the input misses the grid, which empty() reports.
    samples.columns = std::min<std::int64_t>(sourceColumns - samples.sourceColumn, columns - samples.gridColumn);
    samples.rows = std::min<std::int64_t>(sourceRows - samples.sourceRow, rows - samples.gridRow);
    return samples;
}

std::int64_t MatrixGrid::firstColumnFrom(double longitude) const
{
    // At west 0 and spacing 1, longitude 2.3 gives column 3 but 2.0000001 gives 2. East of the
    // last sample the result is the column count, one past the end.
    double column = std::ceil((longitude - west) / spacing - kSameSample);
    return static_cast<std::int64_t>(std::clamp<double>(column, 0, static_cast<double>(columns)));
}

// Longitudes are taken as they stand, so the footprint should be one that placementsOf has moved.
// Edges at columns 3.2 and 7.5 give first 2 and end 9, so 7 columns. An input well outside has
// both ends held to the same limit, and the window is empty.
GridWindow MatrixGrid::windowOf(const SourceFootprint& source) const
{
    auto transform = geoTransform();
    auto column = [&](double longitude) { return (longitude - transform[0]) / spacing; };
    auto row = [&](double latitude) { return (transform[3] - latitude) / spacing; };
    auto first = [](double position, std::int64_t limit) {
        return std::clamp<double>(std::floor(position) - 1, 0, static_cast<double>(limit));
    };
    auto last = [](double position, std::int64_t limit) {
        return std::clamp<double>(std::ceil(position) + 1, 0, static_cast<double>(limit));
    };
    GridWindow window;
    window.column = static_cast<std::int64_t>(first(column(source.edges.west), columns));
    window.row = static_cast<std::int64_t>(first(row(source.edges.north), rows));
    window.columns = static_cast<std::int64_t>(last(column(source.edges.east), columns)) - window.column;
    window.rows = static_cast<std::int64_t>(last(row(source.edges.south), rows)) - window.row;
    return window;
}

}  // namespace terrafold::dem
