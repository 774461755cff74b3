// export and import: the heightmap's two directions, as the editable bitmap
// (bmp24) or the 16-bit greyscale PNG (png16). Both read only the matrix
// header, for the sizes (which --columns and --rows may replace), then hand
// the files to the core with a progress bar; the samples go from file to
// file without a load. The import tells a PNG by its signature; anything
// else goes to the bitmap import, which decides by the bitmap's fields.
#include <functional>
#include <memory>
#include <string>

#include "cli/cli_report.h"
#include "cli/commands.h"
#include "cli/interrupt_signals.h"
#include "cli/matrix_argument.h"
#include "cli/matrix_size_options.h"
#include "cli/option_choices.h"
#include "cli/png16_format.h"
#include "cli/progress_bar.h"
#include "core/editable_export.h"
#include "core/editable_import.h"
#include "core/formats/editable_bitmap.h"
#include "core/formats/png_heightmap.h"
#include "core/import_refusals.h"
#include "core/interruption.h"
#include "core/io/file_paths.h"
#include "core/io/utf8_paths.h"
#include "core/picture_kind.h"
#include "core/text/size_text.h"

namespace terrafold::cli {
namespace {

// The picture the export writes.
enum class PictureFormat { bmp24, png16 };

constexpr OptionChoices<PictureFormat, 2> kFormatChoices{{{
    {PictureFormat::bmp24, "bmp24", "editable.bmp, the dialog's bitmap"},
    {PictureFormat::png16, "png16", "heightmap.png, grey = height + 32768"},
}}};
constexpr PictureFormat kDefaultFormat = PictureFormat::bmp24;

// The core call of one direction, export or import, given the sizes it
// works with.
using HeightmapTransfer =
    std::function<OperationResult(std::int32_t columns, std::int32_t rows, const ProgressReport&)>;

struct EditableOptions {
    std::string matrixPath;
    std::string imagePath;                                       // import: the bitmap or PNG to read
    std::string outputFolder;                                    // export: where editable.bmp or heightmap.png goes
    std::string format = kFormatChoices.wordOf(kDefaultFormat);  // export: one of kFormatChoices
    MatrixSizeOptions size;
};

// Both transfers hold the stopping signals: the import, whose matrix is
// rewritten in place, ends either untouched or whole; the export stops and
// removes the picture it began, which it writes under a temporary name.
int runTransfer(const EditableOptions& options, const std::string& label, const HeightmapTransfer& transfer)
{
    auto matrix = parseMatrixArgument(options.matrixPath);
    if (!matrix) return kExitUsage;
    Workspace workspace;
    if (!loadMatrixArgumentHeader(*matrix, workspace)) return kExitFailure;
    options.size.applyTo(workspace);

    InterruptSignals interruptSignals;
    ProgressBar progress{label};
    OperationResult result = transfer(workspace.columns, workspace.rows, progress.report());
    progress.finish();
    reportFailure(result);
    if (int signalNumber = interruptingSignal()) {
        if (result) reportError(result.file, "interrupted once it was written whole");
        return exitStatusForSignal(signalNumber);
    }
    return result ? kExitSuccess : kExitFailure;
}

int runExport(const EditableOptions& options)
{
    return runTransfer(
        options, "exporting", [&options](std::int32_t columns, std::int32_t rows, const ProgressReport& progress) {
            const auto matrixPath = pathFromUtf8(options.matrixPath);
            const auto folder = pathFromUtf8(options.outputFolder);
            if (kFormatChoices.valueOf(options.format) == PictureFormat::png16) {
                return exportPng16(matrixPath, columns, rows, pathInFolder(folder, kPngHeightmapName), progress);
            }
            return exportEditableBitmapFile(matrixPath, columns, rows, pathInFolder(folder, kEditableBitmapName),
                                            progress);
        });
}

// A PNG smaller than the matrix replaces only the samples under it, which
// would pass unnoticed: the user hears which they were.
void tellAboutTheSamplesLeft(const std::string& imagePath, std::int32_t columns, std::int32_t rows)
{
    auto size = pngImageSize(pathFromUtf8(imagePath));
    if (!size ||
        (size->width >= static_cast<std::uint32_t>(columns) && size->height >= static_cast<std::uint32_t>(rows))) {
        return;
    }
    std::string picture = sizeText(size->width, size->height);
    reportError(imagePath + " is " + picture + ", the matrix " + sizeText(columns, rows) + ": only the top-left " +
                picture + " samples were replaced");
}

// The matrix file is rewritten in place; a refused image leaves it as it was.
int runImport(const EditableOptions& options)
{
    return runTransfer(options, "importing",
                       [&options](std::int32_t columns, std::int32_t rows, const ProgressReport& progress) {
                           const auto imagePath = pathFromUtf8(options.imagePath);
                           const auto matrixPath = pathFromUtf8(options.matrixPath);
                           // Before the picture's kind: the matrix is no picture at all.
                           if (OperationResult refused = checkPictureIsNotTheMatrix(imagePath, matrixPath); !refused) {
                               return refused;
                           }
                           if (isPngFile(imagePath)) {
                               auto result = importPng16(imagePath, matrixPath, columns, rows, progress);
                               if (result) tellAboutTheSamplesLeft(options.imagePath, columns, rows);
                               return result;
                           }
                           // The dialog's import: it reads the bitmap's fields, not its
                           // first two bytes, and refuses a file they do not describe.
                           return importEditableBitmapFile(imagePath, matrixPath, columns, rows, {}, progress);
                       });
}

}  // namespace

void addExportCommand(CLI::App& app, int& exitCode)
{
    auto* command =
        app.add_subcommand("export",
                           "Write MATRIX's samples as a picture to retouch in a paint program: editable.bmp, a 24-bit "
                           "bitmap (bmp24), or heightmap.png, a 16-bit greyscale PNG (png16)");
    auto options = std::make_shared<EditableOptions>();
    command->add_option("MATRIX", options->matrixPath, "Matrix file (its header is looked for beside it)")->required();
    command->add_option("-o,--output", options->outputFolder,
                        "Folder to write the picture into (default: the current one)");
    command->add_option("--format", options->format, kFormatChoices.described(kDefaultFormat))
        ->check(CLI::IsMember(kFormatChoices.words()));
    options->size.addTo(*command);
    command->callback([&exitCode, options] { exitCode = runExport(*options); });
}

void addImportCommand(CLI::App& app, int& exitCode)
{
    auto* command = app.add_subcommand(
        "import", "Write the pixels of IMAGE, an editable bitmap or a 16-bit greyscale PNG, back into MATRIX in place");
    auto options = std::make_shared<EditableOptions>();
    command->add_option("IMAGE", options->imagePath, "The retouched bitmap or PNG (told apart by its first bytes)")
        ->required();
    command->add_option("MATRIX", options->matrixPath, "Matrix file to rewrite (its header is looked for beside it)")
        ->required();
    options->size.addTo(*command);
    command->callback([&exitCode, options] { exitCode = runImport(*options); });
}

}  // namespace terrafold::cli
