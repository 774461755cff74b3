// `convert`: elevation data as users download it (SRTM tiles, GeoTIFFs, ASCII
// grids, anything GDAL reads, in any coordinate system) into a matrix every
// other command reads. This file only fills the conversion's options from
// the command line and reports its result; the work is terrafold_dem's, in
// the module loaded once the options are known to be sound.
#include <charconv>
#include <cmath>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_report.h"
#include "cli/commands.h"
#include "cli/conversion_module_loader.h"
#include "cli/interrupt_signals.h"
#include "cli/option_choices.h"
#include "cli/progress_bar.h"
#include "core/formats/editable_bitmap.h"
#include "core/interruption.h"
#include "dem/arc_seconds.h"
#include "dem/conversion.h"
#include "dem/matrix_files.h"
#include "dem/matrix_header_text.h"

namespace terrafold::cli {
namespace {

constexpr OptionChoices<dem::Resampling, 3> kResamplingChoices{{{
    {dem::Resampling::nearest, "near", ""},
    {dem::Resampling::bilinear, "bilinear", ""},
    {dem::Resampling::cubic, "cubic", ""},
}}};

const dem::ConversionOptions kDefaults{};

// More threads than any machine has cores only cost memory.
constexpr long long kMostThreads = 1024;

// The options as typed, before they are checked; every default is the
// conversion's own.
struct ConvertArguments {
    std::vector<std::string> inputs;
    std::string output;
    std::vector<double> bounds;
    std::optional<double> spacingSeconds;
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
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

bool usageError(const std::string& subject, const std::string& message)
{
    reportError(subject, message);
    return false;
}

bool boundsAreUsable(const std::vector<double>& bounds)
{
    double west = bounds[0], south = bounds[1], east = bounds[2], north = bounds[3];
    for (double value : bounds) {
        if (!std::isfinite(value)) return usageError("--bounds", "every value must be a finite number of degrees");
    }
    if (!(west < east)) return usageError("--bounds", "west must be less than east");
    if (!(south < north)) return usageError("--bounds", "south must be less than north");
    if (south < -90 || north > 90) return usageError("--bounds", "latitudes lie between -90 and 90");
    if (east - west > 360) return usageError("--bounds", "spans more than 360 degrees of longitude");
    return true;
}

std::optional<dem::ConversionOptions> optionsFrom(const ConvertArguments& arguments)
{
    dem::ConversionOptions options;
    options.inputs = arguments.inputs;
    options.matrixPath = arguments.output;
    if (auto problem = dem::matrixNameProblem(options.matrixPath); !problem.empty()) {
        usageError(arguments.output, problem);
        return std::nullopt;
    }
    if (!arguments.bounds.empty()) {
        if (!boundsAreUsable(arguments.bounds)) return std::nullopt;
        options.grid.bounds =
            dem::DegreeBox{arguments.bounds[0], arguments.bounds[1], arguments.bounds[2], arguments.bounds[3]};
    }
    if (arguments.spacingSeconds) {
        if (!(*arguments.spacingSeconds > 0) || !std::isfinite(*arguments.spacingSeconds)) {
            usageError("--spacing", "must be a number of arc seconds above 0");
            return std::nullopt;
        }
        options.grid.spacing = *arguments.spacingSeconds / dem::kArcSecondsPerDegree;
    }
    if (!arguments.size.empty()) {
        if (arguments.size[0] < 2 || arguments.size[1] < 2) {
            usageError("--size", dem::kTooFewSamples);
            return std::nullopt;
        }
        options.grid.size = std::pair{arguments.size[0], arguments.size[1]};
    }
    options.resampling = kResamplingChoices.valueOf(arguments.resampling);
    options.fillVoids = arguments.fillVoids;
    // NaN fails both comparisons.
    if (!(arguments.fillDistance >= dem::kLeastFillDistance && arguments.fillDistance <= dem::kLargestFillDistance)) {
        usageError("--fill-distance", "must be a number of samples from " + defaultText(dem::kLeastFillDistance) +
                                          " to " + defaultText(dem::kLargestFillDistance));
        return std::nullopt;
    }
    options.fillDistance = arguments.fillDistance;
    options.missingCode = static_cast<std::int16_t>(arguments.missingCode);
    if (arguments.threads) {
        if (*arguments.threads < 1 || *arguments.threads > kMostThreads) {
            usageError("--threads", "must be a whole number from 1 to " + std::to_string(kMostThreads));
            return std::nullopt;
        }
        options.threads = static_cast<int>(*arguments.threads);
    }
    return options;
}

void warn(const std::string& subject, const std::string& message)
{
    std::cerr << "terrafold-cli: warning: " << subject << ": " << message << '\n';
}

void warnAboutLimits(const dem::ConversionOptions& options, const dem::ConversionResult& result)
{
    std::string name = options.matrixPath.string();
    if (result.grid.columns > kLargestEditablePictureSide || result.grid.rows > kLargestEditablePictureSide) {
        warn(name, "wider or taller than " + std::to_string(kLargestEditablePictureSide) +
                       " samples: the editable bitmap cannot carry it whole");
    }
    if (result.heights.heightsEqualToMissingCode > 0) {
        warn(name, std::to_string(result.heights.heightsEqualToMissingCode) + " heights equal the missing code " +
                       std::to_string(options.missingCode) + " and will read as missing; choose another --missing");
    }
    if (result.heights.validCount == 0) warn(name, "no sample has a height");
}

void printSummary(const dem::ConversionOptions& options, const dem::ConversionResult& result)
{
    const auto& grid = result.grid;
    std::cout << "wrote " << options.matrixPath.string() << " and " << result.headerPath.string() << ": "
              << grid.columns << " columns x " << grid.rows << " rows, "
              << dem::exactFloatText(static_cast<float>(grid.spacing * dem::kArcSecondsPerDegree))
              << " arc seconds apart\n"
              << "bounds (sample centres): west " << dem::exactFloatText(static_cast<float>(grid.west)) << ", south "
              << dem::exactFloatText(static_cast<float>(grid.south())) << ", east "
              << dem::exactFloatText(static_cast<float>(grid.east())) << ", north "
              << dem::exactFloatText(static_cast<float>(grid.north)) << "\n"
              << "heights " << result.heights.lowest << " to " << result.heights.highest << "\n";
    if (options.fillVoids) std::cout << "voids filled: " << result.filledCount << "\n";
    std::cout << "missing samples (" << options.missingCode << "): " << result.heights.missingCount << "\n";
}

int runConvert(const ConvertArguments& arguments)
{
    auto options = optionsFrom(arguments);
    if (!options) return kExitUsage;
    auto conversion = loadConversionModule();
    if (!conversion) {
        reportError("convert", "cannot load the GDAL reader (" + conversion.problem + ")");
        return kExitFailure;
    }
    InterruptSignals interruptSignals;
    options->interruptingSignal = interruptingSignal;
    dem::ConversionResult result;
    {
        ProgressBar progress{"converting"};
        conversion.convert(*options, progress.report(), result);
    }
    if (!result) {
        reportFailure(result.status);
        int signalNumber = interruptingSignal();
        return signalNumber != 0 ? exitStatusForSignal(signalNumber) : kExitFailure;
    }
    warnAboutLimits(*options, result);
    printSummary(*options, result);
    return kExitSuccess;
}

}  // namespace

void addConvertCommand(CLI::App& app, int& exitCode)
{
    auto* command = app.add_subcommand(
        "convert",
        "Convert elevation rasters GDAL reads (SRTM .hgt, GeoTIFF, ASCII grid, ...) into the matrix OUT.bin");
    command->footer(
        "Reads any raster GDAL reads, in any coordinate system (first band = heights), mosaics several, and writes "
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
