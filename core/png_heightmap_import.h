#pragma once

// The import of a 16-bit greyscale PNG heightmap into a matrix, in place.
// (The signature test that tells a PNG from a bitmap is in
// core/picture_kind.h, which needs no libpng.)

#include <cstdint>
#include <filesystem>
#include <functional>

#include "core/operation_result.h"

namespace terrafold {

// Writes the grey values of a 16-bit PNG into the matrix file, in place:
// sample = grey - 32768, image row i into matrix row i, with `columns` as
// the matrix's row stride. Grey, grey with alpha, and RGB or RGBA whose
// three channels are equal in every pixel convert; alpha is not looked at.
// The start notification is called once, when both files are open and
// before anything is read. The image is decoded twice: the first time
// every pixel is checked and nothing written, so that every refusal leaves
// the matrix as it was (fewer than 16 bits per channel or a palette, a
// coloured pixel, the first one named, an interlaced image, an image wider
// than columns or taller than rows, a matrix file too short for it, and a
// damaged or cut-short file, in libpng's own sentence); the second time
// each row is written as it is decoded. A stopping signal
// (core/interruption.h) is heeded up to the first write and not after it,
// so that the matrix is written whole. Only a failed write, or a PNG that
// changed between the two decodings, leaves part of the matrix rewritten.
// False without the notification when a file cannot be opened or the PNG
// is the matrix or its header (checkPictureIsNotTheMatrix).
OperationResult importPngHeightmapFile(const std::filesystem::path& pngPath, const std::filesystem::path& matrixPath,
                                       std::int32_t columns, std::int32_t rows,
                                       const std::function<void()>& startNotification,
                                       const ProgressReport& progress = {});

}  // namespace terrafold
