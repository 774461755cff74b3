#pragma once

#include <cstdint>
#include <functional>

namespace terrafold {

// Why an export or import of the editable bitmap stopped. The dialog only
// needs to know whether it worked; the command line tells the user why not.
enum class EditableOutcome {
    ok,
    noMatrix,          // the matrix file cannot be opened (for the import: for reading and writing)
    noBitmap,          // the export: "editable.bmp" cannot be created; the import: the bitmap cannot be opened
    negativeSize,      // the export: rows or columns below 0
    tooLarge,          // the picture's file would not fit the format's 32-bit sizes
    noPixels,          // the import: the bitmap's width or height is 0 or less
    notTrueColour,     // the import: bit count not 24 or compression not 0
    tooWide,           // the import: width over columns
    tooTall,           // the import: height over rows
    bitmapTooShort,    // the import: the bitmap ends before its last pixel
    matrixTooShort,    // the import: a sample would be written past the matrix file's end
    readError,
    writeError,
};

// What an export or import did, with the figures that explain a refusal.
struct EditableResult {
    EditableOutcome outcome = EditableOutcome::ok;
    int errorNumber = 0;          // errno of an open, read or write failure
    std::int32_t width = 0;       // the picture's W
    std::int32_t height = 0;      // the picture's H
    std::uint16_t bitCount = 0;   // the import: as the bitmap announces them
    std::uint32_t compression = 0;
    std::uint64_t fileBytes = 0;    // bitmapTooShort, matrixTooShort: the file's length
    std::uint64_t neededBytes = 0;  // and the length the pixels need

    explicit operator bool() const { return outcome == EditableOutcome::ok; }
};

// Told the fraction done, from 0 to 1, as the rows go by.
using ProgressReport = std::function<void(double fractionDone)>;

}  // namespace terrafold
