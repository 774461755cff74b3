#pragma once

// The matrix header's layout: thirteen lines "name = value" in a fixed
// order. The load reads the header by token position, not by name, so the
// one order below decides both where a writer puts each value and where the
// reader looks for it.

#include <array>
#include <cstddef>
#include <string_view>

namespace terrafold {

enum class HeaderLine {
    file,
    type,
    byteOrder,
    west,
    south,
    east,
    north,
    rows,
    columns,
    spacing,
    heightMin,
    heightMax,
    missingValue,
};

inline constexpr std::array<std::string_view, 13> kHeaderLineNames{
    "file", "type",    "byte_order",          "west", "south", "east",    "north",
    "rows", "columns", "spacing_arc_seconds", "min",  "max",   "missing",
};

constexpr std::string_view headerLineName(HeaderLine line) { return kHeaderLineNames[static_cast<std::size_t>(line)]; }

// A line is three tokens (name, "=", value), so the value of line k,
// counted from 1, is token 3k.
constexpr int kTokensPerHeaderLine = 3;
constexpr int headerValuePosition(HeaderLine line) { return (static_cast<int>(line) + 1) * kTokensPerHeaderLine; }

// The reader stops after the last line's value; anything further is ignored.
constexpr int kHeaderTokenCount = headerValuePosition(HeaderLine::missingValue);

// The one sample type the tool reads and writes.
inline constexpr std::string_view kSampleTypeName = "int16";

}  // namespace terrafold
