/*
 * Turns the outcome of an export or import into one error line that names a file and gives the
 * reason. The outcome selects both the file to blame and the wording, and small helpers build the
 * longer texts from the sizes and byte counts in the result. Read and write errors alone depend on
 * the direction of the work, so files.exporting has to be set correctly for them to name the right
 * file.
 */
#include "cli/editable_report.h"

#include "cli/cli_report.h"

namespace terrafold::cli {
namespace {

std::string sizeText(std::int32_t width, std::int32_t height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

// Only a positive width with a negative height gets the top-line-first text: 640 and -480 do,
// while 0 x 480 or -640 x -480 falls through to the general one.
std::string noPixelsText(const EditableResult& result)
{
    if (result.width > 0 && result.height < 0) {
        return "bitmap is stored top line first (height " + std::to_string(result.height) +
               "); only bitmaps stored bottom line first convert";
    }
    return "bitmap has no pixels to convert (" + sizeText(result.width, result.height) + ")";
}

std::string shortBitmapText(const EditableResult& result)
{
    // A needed size of 0 means there is no figure to quote, so the text leaves out both byte
    // counts instead of printing "0 needed".
    if (result.neededBytes == 0) return "bitmap ended before its last pixel";
    return "bitmap ends before its last pixel: " + std::to_string(result.fileBytes) + " bytes, " +
           std::to_string(result.neededBytes) + " needed";
}

}  // namespace

void reportEditableFailure(const EditableResult& result, const EditableFiles& files, std::int32_t columns,
                           std::int32_t rows)
{
    // These two matter only to readError and writeError; the other outcomes belong to the same
    // file in both directions.
    const std::string& readFile = files.exporting ? files.matrix : files.bitmap;
    const std::string& writtenFile = files.exporting ? files.bitmap : files.matrix;
    // There is no default case: an outcome added to the enum without a case here would return with
    // nothing reported.
    switch (result.outcome) {
    case EditableOutcome::ok:
        return;
    case EditableOutcome::noMatrix:
        reportError(files.matrix, describeErrno(result.errorNumber));
        return;
    case EditableOutcome::noBitmap:
        reportError(files.bitmap, describeErrno(result.errorNumber));
        return;
    case EditableOutcome::negativeSize:
        // Columns are tested first, so with -3 columns and -5 rows only the -3 columns are named.
        reportError(files.matrix, columns < 0 ? "the matrix has " + std::to_string(columns) + " columns"
                                              : "the matrix has " + std::to_string(rows) + " rows");
        return;
    case EditableOutcome::tooLarge:
        reportError(files.bitmap, "a " + sizeText(result.width, result.height) +
                                      " picture is more than a bitmap file can hold (4 GiB)");
        return;
    case EditableOutcome::noPixels:
        reportError(files.bitmap, noPixelsText(result));
        return;
    case EditableOutcome::notTrueColour:
        reportError(files.bitmap, "bitmap has " + std::to_string(result.bitCount) + " bits per pixel and compression " +
                                      std::to_string(result.compression) +
                                      "; only 24-bit uncompressed pixels convert");
        return;
    case EditableOutcome::tooWide:
        reportError(files.bitmap, "bitmap is " + std::to_string(result.width) + " pixels wide, the matrix has " +
                                      std::to_string(columns) + " columns");
        return;
    case EditableOutcome::tooTall:
        reportError(files.bitmap, "bitmap is " + std::to_string(result.height) + " pixels high, the matrix has " +
                                      std::to_string(rows) + " rows");
        return;
    case EditableOutcome::bitmapTooShort:
        reportError(files.bitmap, shortBitmapText(result));
        return;
    case EditableOutcome::matrixTooShort:
        reportError(files.matrix, "matrix file is " + std::to_string(result.fileBytes) +
                                      " bytes, the bitmap's pixels need " + std::to_string(result.neededBytes));
        return;
    case EditableOutcome::readError:
        reportError(readFile, describeErrno(result.errorNumber));
        return;
    case EditableOutcome::writeError:
        reportError(writtenFile, describeErrno(result.errorNumber));
        return;
    }
}

}  // namespace terrafold::cli
