#pragma once

// One int16 input's samples that lie on the matrix grid as they are, and
// how they are read: straight from its file, or through GDAL.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "dem/matrix_grid.h"

namespace terrafold::dem {

// Reads `rows` rows of `columns` int16 samples from (column, row) of the
// input into `into`, a row every `lineSamples` samples; false on a read
// error, whose message GDAL keeps.
using Int16Read = std::function<bool(std::int64_t column, std::int64_t row, std::int64_t columns, std::int64_t rows,
                                     std::int16_t* into, std::int64_t lineSamples)>;

struct Int16Copy {
    SamplesOnGrid samples;
    std::int64_t inputColumns = 0;         // the width of the input's rows
    std::optional<std::int16_t> voidCode;  // unset when it has none an int16 can hold
    std::string input;                     // its name, for messages
    // The file its samples lie in as rows of big-endian int16 and nothing
    // else (an SRTM .hgt on disk), read straight from the file; empty when
    // GDAL reads them. GDAL's driver reads such a file a row at a time
    // through its block cache and swaps the bytes one by one: five times
    // the time of the file's own read (bench/README.md, "Tuning constants").
    std::string bigEndianFile;
    // GDAL's read of the samples: for an input GDAL reads, and for a file
    // cut short since it was opened, whose reading GDAL then fails with a
    // message. Empty where GDAL is not loaded: such a read then fails.
    Int16Read readByGdal;
};

}  // namespace terrafold::dem
