#include "dem/matrix_header_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/text/c_locale_numbers.h"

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

std::string line(const char* name, const std::string& value) { return std::string{name} + " = " + value + "\n"; }

// The load reads the bounds in single precision: the float nearest to the
// grid's double coordinate is what it should get.
std::string boundText(double degrees) { return exactFloatText(static_cast<float>(degrees)); }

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
    std::string text;
    text += line("file", withoutWhitespace(matrixFileName));
    text += line("type", "int16");
    text += line("byte_order", "little_endian");
    text += line("west", boundText(grid.west));
    text += line("south", boundText(grid.south()));
    text += line("east", boundText(grid.east()));
    text += line("north", boundText(grid.north));
    text += line("rows", std::to_string(grid.rows));
    text += line("columns", std::to_string(grid.columns));
    text += line("spacing_arc_seconds", charsOf(grid.spacing * 3600, 10));
    text += line("min", std::to_string(heights.lowest));
    text += line("max", std::to_string(heights.highest));
    text += line("missing", std::to_string(missingCode));
    return text;
}

}  // namespace terrafold::dem
