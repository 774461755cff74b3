/*
 * Maps grid pixels to input pixels through an exact GDAL transformer wrapped in an approximating
 * one. Check ready() after construction and call setGridTransform before toInput, since the
 * transformer is created with no destination dataset to take a grid from.
 */
#include "dem/grid_to_input.h"

#include <gdal_alg.h>

#include <string>

#include "dem/source_rasters.h"

namespace terrafold::dem {
namespace {

// gdalwarp's default: an approximation within an eighth of a pixel.
constexpr double kApproximationError = 0.125;

}  // namespace

GridToInput::GridToInput(GDALDatasetH input)
{
    std::string target = std::string{"DST_SRS="} + matrixCoordinateSystem();
    const char* options[] = {target.c_str(), nullptr};
    transformer_ = GDALCreateGenImgProjTransformer2(input, nullptr, const_cast<char**>(options));
    if (transformer_ == nullptr) return;
    approximation_ = GDALCreateApproxTransformer(GDALGenImgProjTransform, transformer_, kApproximationError);
}

GridToInput::~GridToInput()
{
    // The approximation calls into the exact transformer without owning it, so it goes first and
    // both are destroyed.
    if (approximation_ != nullptr) GDALDestroyApproxTransformer(approximation_);
    if (transformer_ != nullptr) GDALDestroyGenImgProjTransformer(transformer_);
}

void GridToInput::setGridTransform(const std::array<double, 6>& transform)
{
    auto copy = transform;
    GDALSetGenImgProjTransformerDstGeoTransform(transformer_, copy.data());
}

void GridToInput::toInput(int count, double* x, double* y, double* z, int* success) const
{
    // TRUE asks for the destination-to-source direction, from grid to input.
    GDALApproxTransform(approximation_, TRUE, count, x, y, z, success);
}

}  // namespace terrafold::dem
