#include "dem/matrix_header_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/formats/matrix_header_layout.h"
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
        return charsOf(values.grid.spacing * kArcSecondsPerDegree, 10);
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
