#pragma once

#include <istream>
#include <string>
#include <string_view>

#include "core/workspace.h"

namespace terrafold {

// What the header reader saw: the type token of position 6 (empty when the
// text ended before it) and whether the reader ended in its failed state.
struct HeaderReading {
    std::string typeToken;
    bool failed = false;
};

// Reads the first 39 whitespace-separated tokens by position and stores each
// value in its Workspace field the moment it is read: west, south, east,
// north, rows, columns, heightMin, heightMax, missingValue. Once the reader
// fails (text ended, a number missing, an integer past 32 bits) the fields of
// later positions keep their values.
HeaderReading readHeaderTokens(std::istream& text, Workspace& workspace);

// The header's name: the first ".bin" (exact case) becomes ".hdr" and the
// name ends there; a name without ".bin" is its own header.
std::string headerNameFor(std::string_view matrixFileName);

// The one sample type the tool reads.
bool isInt16SampleType(std::string_view typeToken);

}  // namespace terrafold
