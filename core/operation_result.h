#pragma once

// How every operation of the core ends: loading a matrix, writing the grid,
// the map bitmap or a scenery descriptor, exporting and importing the
// editable bitmap. A failure names the file it concerns and carries the
// sentence that explains it, made here in the core where the facts are, so
// that a front end only shows it: the dialog asks whether it worked, the
// command line prints "FILE: REASON".

#include <functional>
#include <string>

namespace terrafold {

enum class Outcome {
    ok,
    // Loading a matrix.
    noHeader,   // the header file cannot be opened
    badType,    // the type token is not "int16"
    noStorage,  // rows x columns samples cannot be held
    noMatrix,   // the matrix file cannot be opened (for the import: for reading and writing)
    // Writing a file.
    cannotCreate,   // the output cannot be created
    outputIsInput,  // an output (or the imported picture) is a file the operation reads: nothing is written
    readError,
    writeError,
    // Exporting and importing the editable bitmap.
    pictureUnavailable,  // the bitmap or PNG: the import cannot open it, the export cannot create it
    negativeSize,        // the export: rows or columns below 0
    tooLarge,            // the picture's file would not fit the format's 32-bit sizes
    notAPicture,         // the import: bit count or compression no bitmap has (and no PNG signature)
    noPixels,            // the import: the bitmap's width or height is 0 or less
    notTrueColour,       // the import: a bitmap whose bit count is not 24 or compression not 0
    tooWide,             // the import: width over columns
    tooTall,             // the import: height over rows
    bitmapTooShort,      // the import: the bitmap ends before its last pixel
    matrixTooShort,      // the import: a sample would be written past the matrix file's end
    // Importing the 16-bit PNG heightmap (also tooWide, tooTall, matrixTooShort).
    notSixteenBit,  // fewer than 16 bits per channel: the image cannot carry heights
    colourPixel,    // red, green and blue differ in a pixel
    interlaced,     // stored in Adam7 passes, which do not stream row by row
    damagedImage,   // libpng's own error: a cut-short, corrupt or not-PNG file
    // Any long operation.
    interrupted,  // a signal asked to stop where stopping changes nothing
};

struct OperationResult {
    Outcome outcome = Outcome::ok;
    // The file it concerns, as the caller named it: the one written or
    // refused; for a load the header, or the matrix when that cannot be
    // opened. Set whether or not the operation worked.
    std::string file;
    int errorNumber = 0;  // errno of an open, read or write failure
    std::string reason;   // one line for the user, without the file name; empty when ok

    explicit operator bool() const { return outcome == Outcome::ok; }
};

// The operation worked; `file` is the one it wrote or read.
OperationResult success(std::string file);

OperationResult failure(Outcome outcome, std::string file, std::string reason);

// A failure the system reported: the reason is the C library's text for errno.
OperationResult systemFailure(Outcome outcome, std::string file, int errorNumber);

// Told the fraction done, from 0 to 1, as the rows go by.
using ProgressReport = std::function<void(double fractionDone)>;

}  // namespace terrafold
