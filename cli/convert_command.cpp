// `convert`: elevation data as users download it (SRTM tiles, GeoTIFFs, ASCII
// grids, anything GDAL reads, in any coordinate system) into a matrix every
// other command reads. This file only fills the conversion's options from
// the command line and reports its result; the work is terrafold_dem's, in
// the module loaded once the options are known to be sound.
#include <charconv>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_report.h"
#include "cli/commands.h"
#include "cli/interrupt_signals.h"
#include "cli/option_choices.h"
#include "cli/progress_bar.h"
#include "core/interruption.h"
#include "core/io/utf8_paths.h"
#include "dem/arc_seconds.h"
#include "dem/conversion.h"
#include "dem/conversion_module_loader.h"
#include "dem/conversion_option_rules.h"
#include "dem/conversion_summary.h"
#include "dem/matrix_files.h"
#include "dem/tile_copy.h"

namespace terrafold::cli {
namespace {

// This table drives the option's help, its check and the translation between words and
// dem::Resampling, so a new method needs only an entry here and a larger count.
constexpr OptionChoices<dem::Resampling, 3> kResamplingChoices{{{
    {dem::Resampling::nearest, "near", ""},
    {dem::Resampling::bilinear, "bilinear", ""},
    {dem::Resampling::cubic, "cubic", ""},
}}};

// ConvertArguments takes its starting values from this instance, so a default changed in
// ConversionOptions reaches the command line and its help too.
const dem::ConversionOptions kDefaults{};

// The options as typed, before they are checked; every default is the
// conversion's own.
struct ConvertArguments {
    // Kept in the order typed, which matters where rasters overlap: the later one wins.
    std::vector<std::string> inputs;
    std::string output;
    // West, south, east, north; empty when the option is not given.
    std::vector<double> bounds;
    // In arc seconds, while the conversion's grid takes degrees; optionsFrom converts.
    std::optional<double> spacingSeconds;
    // Columns, then rows; empty when the option is not given.
    std::vector<std::int64_t> size;
    std::string resampling = kResamplingChoices.wordOf(kDefaults.resampling);
    bool fillVoids = kDefaults.fillVoids;
    double fillDistance = kDefaults.fillDistance;
    int missingCode = kDefaults.missingCode;
    std::optional<long long> threads;  // every core when not given
};

// A default as the help shows it: the shortest text that reads back as the
// value, the same in every locale.
template <typename Number>
std::string defaultText(Number value)
{
    char text[32];
    // to_chars writes no terminating null, so the string is built from the start of the buffer and
    // the end pointer it returns. The longest shortest-form double takes 24 characters, so 32 are
    // enough.
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

// Returns false so that a check can report its problem and refuse in one statement.
bool usageError(const std::string& subject, const std::string& message)
{
    reportError(subject, message);
    return false;
}

// A refusal of the shared rules, named after its option; false when there was one.
bool accepted(const std::string& option, const std::string& problem)
{
    if (problem.empty()) return true;
    return usageError(option, problem);
}

std::optional<dem::ConversionOptions> optionsFrom(const ConvertArguments& arguments)
{
    dem::ConversionOptions options;
    options.inputs = arguments.inputs;
    options.matrixPath = pathFromUtf8(arguments.output);
    if (!accepted(arguments.output, dem::matrixNameProblem(options.matrixPath))) return std::nullopt;
    if (!arguments.bounds.empty()) {
        dem::DegreeBox bounds{arguments.bounds[0], arguments.bounds[1], arguments.bounds[2], arguments.bounds[3]};
        if (!accepted("--bounds", dem::boundsProblem(bounds))) return std::nullopt;
        options.grid.bounds = bounds;
    }
    if (arguments.spacingSeconds) {
        if (!accepted("--spacing", dem::spacingProblem(*arguments.spacingSeconds))) return std::nullopt;
        options.grid.spacing = *arguments.spacingSeconds / dem::kArcSecondsPerDegree;
    }
    if (!arguments.size.empty()) {
        if (!accepted("--size", dem::sizeProblem(arguments.size[0], arguments.size[1]))) return std::nullopt;
        options.grid.size = std::pair{arguments.size[0], arguments.size[1]};
    }
    options.resampling = kResamplingChoices.valueOf(arguments.resampling);
    options.fillVoids = arguments.fillVoids;
    if (!accepted("--fill-distance", dem::fillDistanceProblem(arguments.fillDistance))) return std::nullopt;
    options.fillDistance = arguments.fillDistance;
    options.missingCode = static_cast<std::int16_t>(arguments.missingCode);
    if (arguments.threads) {
        if (!accepted("--threads", dem::threadsProblem(*arguments.threads))) return std::nullopt;
        options.threads = static_cast<int>(*arguments.threads);
    }
    return options;
}

// Warnings go to stderr, which leaves the summary alone on stdout, and they do not change the exit
// status.
void warn(const std::string& subject, const std::string& message)
{
    std::cerr << "terrafold-cli: warning: " << subject << ": " << message << '\n';
}

void warnAboutLimits(const dem::ConversionOptions& options, const dem::ConversionResult& result)
{
    for (const auto& warning : dem::conversionWarnings(options, result)) warn(warning.subject, warning.message);
}

// SRTM tiles on disk copied without the module, which would take longer to
// load than the copy takes (dem/tile_copy.h); none where it cannot be so.
std::optional<dem::ConversionResult> copiedTiles(const dem::ConversionOptions& options)
{
    auto tiles = dem::planTileCopy(options);
    if (!tiles) return std::nullopt;
    ProgressBar progress{"converting"};
    return dem::copyTiles(*tiles, options, progress.report());
}

int runConvert(const ConvertArguments& arguments)
{
    auto options = optionsFrom(arguments);
    if (!options) return kExitUsage;
    InterruptSignals interruptSignals;
    options->interruptingSignal = interruptingSignal;
    dem::ConversionResult result;
    if (auto copied = copiedTiles(*options)) {
        result = std::move(*copied);
    } else {
        auto conversion = dem::loadConversionModule();
        if (!conversion) {
            reportError("convert", "cannot load the GDAL reader (" + conversion.problem + ")");
            return kExitFailure;
        }
        ProgressBar progress{"converting"};
        conversion.convert(*options, progress.report(), result);
    }
    if (!result) {
        reportError(result.status.file, result.status.reason);
        int signalNumber = interruptingSignal();
        return signalNumber != 0 ? exitStatusForSignal(signalNumber) : kExitFailure;
    }
    warnAboutLimits(*options, result);
    std::cout << dem::conversionSummary(*options, result);
    return kExitSuccess;
}

}  // namespace

// What the build's GDAL reads: on Linux, Debian's, with every driver it
// builds; the Windows build's own GDAL holds only the drivers of the
// elevation formats, which its build names here.
#ifndef TERRAFOLD_CONVERT_READS
#define TERRAFOLD_CONVERT_READS "any raster GDAL reads"
#endif

void addConvertCommand(CLI::App& app, int& exitCode)
{
    auto* command = app.add_subcommand(
        "convert",
        "Convert elevation rasters GDAL reads (SRTM .hgt, GeoTIFF, ASCII grid, ...) into the matrix OUT.bin");
    command->footer(
        "Reads " TERRAFOLD_CONVERT_READS
        ", in any coordinate system (first band = heights), mosaics several, and writes "
        "OUT.bin (int16 little-endian, row after row) and its header beside it (alps.bin gives alps.hdr). "
        "The matrix is in WGS 84 latitude/longitude with the same spacing both ways; row 0 is its northernmost "
        "row, and the header's bounds are the outer sample centres. Heights are rounded and held to "
        "-32768..32767; samples without a height get the missing code. Where inputs overlap, the later one wins.");
    auto arguments = std::make_shared<ConvertArguments>();
    command->add_option("INPUT", arguments->inputs, "Input rasters (one or more)")->required();
    command->add_option("-o,--output", arguments->output, "The matrix file to write, a name with \".bin\" in it")
        ->required();
    command
        ->add_option("--bounds", arguments->bounds,
                     "Area as W S E N in degrees: the outer sample centres (default: everything the inputs cover)")
        ->expected(4);
    auto* spacing = command->add_option("--spacing", arguments->spacingSeconds,
                                        "Sample spacing in arc seconds (default: the finest input's)");
    auto* size = command
                     ->add_option("--size", arguments->size,
                                  "The largest COLUMNS ROWS of the matrix, instead of a spacing: the spacing "
                                  "fits the area into both, and the other count shrinks to the area")
                     ->expected(2);
    spacing->excludes(size);
    command
        ->add_option("--resampling", arguments->resampling,
                     kResamplingChoices.listed() + " (default " + arguments->resampling +
                         "); inputs whose samples lie on the matrix's grid are copied without resampling")
        ->check(CLI::IsMember(kResamplingChoices.words()));
    auto* fill = command->add_flag("--fill-voids", arguments->fillVoids,
                                   "Fill samples without a height from their surroundings (GDAL's fill nodata)");
    command
        ->add_option("--fill-distance", arguments->fillDistance,
                     "How far --fill-voids searches for heights, in samples, " + defaultText(dem::kLeastFillDistance) +
                         " to " + defaultText(dem::kLargestFillDistance) + " (default " +
                         defaultText(arguments->fillDistance) + ")")
        ->needs(fill);
    command
        ->add_option("--missing", arguments->missingCode,
                     "Code written for samples without a height (default " + defaultText(arguments->missingCode) + ")")
        ->check(CLI::Range(-32768, 32767));
    command->add_option("--threads", arguments->threads,
                        "How many threads read and warp the inputs, 1 for a machine shared with others "
                        "(default: one per core); the matrix is the same whatever the number");
    command->callback([&exitCode, arguments] { exitCode = runConvert(*arguments); });
}

}  // namespace terrafold::cli
