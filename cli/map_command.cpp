/*
 * Registers the map subcommand, which loads a matrix, lays the typed dialog fields over the loaded
 * state and writes a bitmap and a descriptor in the chosen layout. The order matters: the load
 * comes first, so typed values replace loaded ones, and the write sees the result. Field texts are
 * checked during parsing and converted only after the load. Both files are reported separately,
 * but a recorded signal decides the exit status before their results do.
 */
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "cli/cli_report.h"
#include "cli/commands.h"
#include "cli/field_options.h"
#include "cli/interrupt_signals.h"
#include "cli/matrix_argument.h"
#include "cli/option_choices.h"
#include "core/interruption.h"
#include "core/io/utf8_paths.h"
#include "core/map_files.h"

namespace terrafold::cli {
namespace {

// The words here are what --layout accepts, what its help lists and what valueOf turns back into a
// MapLayout, so a new layout needs its row here and the array size raised.
constexpr OptionChoices<MapLayout, 2> kLayoutChoices{{{
    {MapLayout::cfg, "cfg", "map.bmp + scenery.cfg"},
    {MapLayout::ini, "ini", "dtm.bmp + scenery.ini"},
}}};
constexpr MapLayout kDefaultLayout = MapLayout::cfg;

// The dialog fields given on the command line, as typed. They are converted
// by the dialog's own rules, so a text the dialog refuses is a usage error
// and a text it takes is taken, with the same value.
struct TypedFields {
    // An empty text means the option was not given, which a number could not express, since 0 is
    // itself a value that can be typed.
    std::string scale;
    std::string heightMax;
    std::string heightMin;
    std::string offset;
    std::string columns;
    std::string rows;
    bool greyscale = false;
};

struct MapOptions {
    std::string matrixPath;
    // Starts as the default's word, so the later lookup has a valid word even when --layout is
    // absent.
    std::string layout = kLayoutChoices.wordOf(kDefaultLayout);
    std::string outputFolder;
    TypedFields fields;
};

// After the load, as if typed into the dialog and taken in by its exchange.
void takeInTypedFields(const TypedFields& fields, Workspace& workspace)
{
    // With --scale 2.5 alone, scale becomes 2.5 and the other fields keep what the load left. Each
    // field is stored by itself: a new height max or min does not lead to a new scale here.
    takeInNumberField(fields.scale, workspace.scale);
    takeInNumberField(fields.heightMax, workspace.heightMax);
    takeInNumberField(fields.heightMin, workspace.heightMin);
    takeInNumberField(fields.offset, workspace.offset);
    takeInIntegerField(fields.columns, workspace.columns);
    takeInIntegerField(fields.rows, workspace.rows);
    // The flag can only switch grey on; without it the value already in the Workspace stays.
    if (fields.greyscale) workspace.greyscale = 1;
}

bool writeAndReport(const Workspace& workspace, const std::string& layout, const std::filesystem::path& folder)
{
    // The layout word has already passed the IsMember check or is the default, so it is one of the
    // words in the table.
    MapFilesResult written = writeMapFiles(workspace, kLayoutChoices.valueOf(layout), folder);
    // The two results are reported independently, so if both files fail each gets its own report,
    // and one failure is enough to make the command fail.
    reportFailure(written.bitmap);
    reportFailure(written.descriptor);
    return written.bitmap && written.descriptor;
}

int runMap(const MapOptions& options)
{
    auto matrix = parseMatrixArgument(options.matrixPath);
    if (!matrix) return kExitUsage;
    Workspace workspace;
    if (!loadMatrixArgument(*matrix, workspace)) return kExitFailure;
    // Has to come after the load, which would otherwise replace the typed values with its own.
    takeInTypedFields(options.fields, workspace);
    // A stop asked for while the files are written removes the one begun;
    // one already written whole stays.
    InterruptSignals interruptSignals;
    bool written = writeAndReport(workspace, options.layout, pathFromUtf8(options.outputFolder));
    // Asked before the write results count, so a recorded SIGTERM (15) gives 143 even if both
    // files were written.
    if (int signalNumber = interruptingSignal()) return exitStatusForSignal(signalNumber);
    return written ? kExitSuccess : kExitFailure;
}

}  // namespace

void addMapCommand(CLI::App& app, int& exitCode)
{
    auto* command = app.add_subcommand(
        "map", "Load MATRIX and write its map file set: map.bmp + scenery.cfg, or dtm.bmp + scenery.ini");
    auto options = std::make_shared<MapOptions>();
    // Refers into the shared options. The parser keeps references to these strings, and the
    // callback's copy of the pointer keeps them alive after this function returns.
    TypedFields& fields = options->fields;
    command->add_option("MATRIX", options->matrixPath, "Matrix file (its header is looked for beside it)")->required();
    command->add_option("--layout", options->layout, kLayoutChoices.described(kDefaultLayout))
        ->check(CLI::IsMember(kLayoutChoices.words()));
    command->add_option("-o,--output", options->outputFolder, "Folder to write into (default: the current one)");
    // Bound as text rather than as a float, so that CLI11's own number conversion never runs and
    // the field rules alone decide.
    command->add_option("--scale", fields.scale, "Height units per palette step (replaces the one the load derives)")
        ->check(numberFieldValidator());
    command->add_option("--offset", fields.offset, "Added to every height before it is scaled")
        ->check(numberFieldValidator());
    command->add_option("--height-min", fields.heightMin, "Height min (does not change the scale)")
        ->check(numberFieldValidator());
    command->add_option("--height-max", fields.heightMax, "Height max (does not change the scale)")
        ->check(numberFieldValidator());
    command->add_option("--columns", fields.columns, "Matrix columns written to scenery.ini")
        ->check(integerFieldValidator());
    command->add_option("--rows", fields.rows, "Matrix rows written to scenery.ini")->check(integerFieldValidator());
    command->add_flag("--greyscale", fields.greyscale, "Grey palette instead of the colour palette");
    command->callback([&exitCode, options] { exitCode = runMap(*options); });
}

}  // namespace terrafold::cli
