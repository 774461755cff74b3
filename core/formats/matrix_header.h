#pragma once

// Reading the matrix's text header by token position into a record of what
// it said, and the header's name beside the matrix. Applying the record to
// the working state is the load's business.

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace terrafold {

// What the header said, position by position. A field is empty when the
// reader stopped before its position, or when its decimal could not be
// read; an integer that could not be read holds 0, or the nearest 32-bit
// limit when it overflowed, as the reader leaves it.
struct HeaderReading {
    std::string typeToken;  // empty when the text ended before it
    std::optional<float> west;
    std::optional<float> south;
    std::optional<float> east;
    std::optional<float> north;
    std::optional<std::int32_t> rows;
    std::optional<std::int32_t> columns;
    std::optional<float> heightMin;
    std::optional<float> heightMax;
    std::optional<std::int32_t> missingValue;
    // The reader ended in its failed state (text ended, a number missing, an
    // integer past 32 bits); the positions after it were not read.
    bool failed = false;
};

// Reads the first 39 whitespace-separated tokens by position, as laid out
// in matrix_header_layout.h, and stops at the first that fails.
HeaderReading readMatrixHeader(std::istream& text);

// The text a matrix's name must hold for it to have a header of its own.
inline constexpr std::string_view kMatrixNameMark = ".bin";

bool hasMatrixNameMark(std::string_view matrixFileName);

// The header's name: the first ".bin" (exact case) becomes ".hdr" and the
// name ends there; a name without ".bin" is its own header.
std::string headerNameFor(std::string_view matrixFileName);

// The one sample type the tool reads.
bool isInt16SampleType(std::string_view typeToken);

}  // namespace terrafold
