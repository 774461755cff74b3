#pragma once

// The matrix's samples made from heights whose voids are filled first.

#include <cstdint>
#include <variant>

#include "core/io/output_file.h"
#include "dem/conversion.h"
#include "dem/height_samples.h"
#include "dem/problem.h"
#include "dem/void_filling.h"

namespace terrafold::dem {

// What filling and rounding came to.
struct FilledMatrix {
    HeightSummary summary;
    std::int64_t voidsBefore = 0;
};

// Fills the request's heights (void_filling.h) and writes them rounded into
// `matrix`, each block where it lies in it, `missingCode` where a void is
// left; the reading of the heights 0 to 0.5 of the progress, the filling
// and writing the rest. Why it could not fill them, about the matrix
// (with no reason where the matrix could not be written or a stop was
// asked for: the caller knows which).
std::variant<FilledMatrix, Problem> fillIntoMatrix(const VoidFillingRequest& request, std::int16_t missingCode,
                                                   OutputFile& matrix, const ProgressReport& progress);

}  // namespace terrafold::dem
