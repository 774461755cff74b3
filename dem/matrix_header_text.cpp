#include "dem/matrix_header_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "core/text/c_locale_numbers.h"
#include "dem/arc_seconds.h"

namespace terrafold::dem {
namespace {

std::string withoutWhitespace(std::string_view text)
{
    std::string kept;
    for (char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c))) kept += c;
    }
    return kept;
}

bool readsBackAs(const std::string& text, float value)
{
    return static_cast<float>(strtodInCLocale(text.c_str(), nullptr)) == value;
}

std::string charsOf(double value, int precision)
{
    char text[64];
    auto end = precision > 0 ? std::to_chars(text, text + sizeof text, value, std::chars_format::general, precision).ptr
                             : std::to_chars(text, text + sizeof text, value).ptr;
    return {text, end};
}

// The load reads the bounds in single precision: the float nearest to the
// grid's double coordinate is what it should get.
std::string boundText(double degrees) { return exactFloatText(static_cast<float>(degrees)); }

// Ten significant digits of arc seconds: the spacing within 5e-10 of itself.
std::string spacingText(double spacing) { return charsOf(spacing * kArcSecondsPerDegree, 10); }

struct HeaderValues {
    std::string_view matrixFileName;
    const MatrixGrid& grid;
    const HeightSummary& heights;
    int missingCode;
};

// The value of each line is chosen by the line itself, so a value can only
// land at the position the load reads that line's value from.
std::string valueText(HeaderLine line, const HeaderValues& values)
{
    switch (line) {
    case HeaderLine::file:
        return withoutWhitespace(values.matrixFileName);
    case HeaderLine::type:
        return std::string{kSampleTypeName};
    case HeaderLine::byteOrder:
        return "little_endian";
    case HeaderLine::west:
        return boundText(values.grid.west);
    case HeaderLine::south:
        return boundText(values.grid.south());
    case HeaderLine::east:
        return boundText(values.grid.east());
    case HeaderLine::north:
        return boundText(values.grid.north);
    case HeaderLine::rows:
        return std::to_string(values.grid.rows);
    case HeaderLine::columns:
        return std::to_string(values.grid.columns);
    case HeaderLine::spacing:
        return spacingText(values.grid.spacing);
    case HeaderLine::heightMin:
        return std::to_string(values.heights.lowest);
    case HeaderLine::heightMax:
        return std::to_string(values.heights.highest);
    case HeaderLine::missingValue:
        return std::to_string(values.missingCode);
    }
    return {};
}

}  // namespace

std::string exactFloatText(float value)
{
    char text[64];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    std::string shortest{text, end};
    // strtod then rounding to single precision could, in principle, land on
    // the neighbouring float where the shortest text sits at a rounding
    // boundary; the double's own digits never can.
    return readsBackAs(shortest, value) ? shortest : charsOf(static_cast<double>(value), 0);
}

double headerCoordinate(double degrees) { return static_cast<float>(degrees); }

double headerSpacing(double spacing)
{
    return strtodInCLocale(spacingText(spacing).c_str(), nullptr) / kArcSecondsPerDegree;
}

double headerCoordinateStep(double degrees)
{
    const float nearest = static_cast<float>(degrees);
    const float infinity = std::numeric_limits<float>::infinity();
    return std::max(static_cast<double>(std::nextafter(nearest, infinity)) - nearest,
                    nearest - static_cast<double>(std::nextafter(nearest, -infinity)));
}

HeaderBoundsError headerBoundsError(const MatrixGrid& grid)
{
    const std::array<std::pair<HeaderLine, double>, 4> bounds{{{HeaderLine::west, grid.west},
                                                               {HeaderLine::south, grid.south()},
                                                               {HeaderLine::east, grid.east()},
                                                               {HeaderLine::north, grid.north}}};
    HeaderBoundsError farthest;
    for (const auto& [line, degrees] : bounds) {
        const double spacings = std::fabs(headerCoordinate(degrees) - degrees) / grid.spacing;
        // NaN never stands farther: a grid of no spacing has no places.
        if (spacings > farthest.spacings) farthest = {line, spacings};
    }
    return farthest;
}

std::string matrixHeaderText(std::string_view matrixFileName, const MatrixGrid& grid, const HeightSummary& heights,
                             int missingCode)
{
    const HeaderValues values{matrixFileName, grid, heights, missingCode};
    std::string text;
    for (std::size_t index = 0; index < kHeaderLineNames.size(); ++index) {
        auto line = static_cast<HeaderLine>(index);
        text += std::string{headerLineName(line)} + " = " + valueText(line, values) + "\n";
    }
    return text;
}

}  // namespace terrafold::dem
