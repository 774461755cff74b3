#pragma once

// The resampling the user chooses for `convert`.

namespace terrafold::dem {

// How an input whose samples do not lie on the matrix grid is resampled onto
// it. A header of its own, free of GDAL, because the command line fills it
// in without seeing GDAL.
enum class Resampling { nearest, bilinear, cubic };

}  // namespace terrafold::dem
