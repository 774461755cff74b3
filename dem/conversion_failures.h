#pragma once

// The failures a conversion ends in however its samples were made: through
// GDAL by the module, or copied from SRTM tiles without it.

#include <string>

#include "dem/conversion.h"
#include "dem/matrix_files.h"

namespace terrafold::dem {

ConversionResult conversionFailure(ConversionOutcome outcome, std::string subject, std::string reason);

// The conversion stopped when asked; the files it began go with their owners.
ConversionResult interruptedConversion(const ConversionOptions& options);

// An output file that could not be made, written or published: `verb` says
// which ("cannot be created").
ConversionResult outputFailure(const PendingMatrixFiles& files, const std::string& verb);

// The matrix file's write failing with `errorNumber`.
ConversionResult matrixWriteFailure(const ConversionOptions& options, int errorNumber);

}  // namespace terrafold::dem
