#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include <gdal.h>

namespace terrafold::dem {

// Reads a band of the matrix grid's size a block of whole rows at a time,
// as float or double heights (NaN where there is none), and hands each block
// on in order from the northernmost row. Stops at the first read error or
// when `use` returns false; true when every row was read and used.
template <typename Height>
bool forEachRowBlock(GDALRasterBandH band, std::int64_t columns, std::int64_t rows,
                     const std::function<bool(std::int64_t firstRow, std::span<const Height> heights)>& use);

}  // namespace terrafold::dem
