/*
 * Turns the typed texts into conversion options, or into one refusal that names a control. Each
 * text is trimmed and parsed as a whole, then judged by the rules in dem, whose empty answer means
 * accepted. takeArea and takeGrid write into the shared options only after their check has passed,
 * and the first refusal ends the work, so the order of the calls decides which field is reported.
 */
#include "ui/convert_fields.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "core/io/utf8_paths.h"
#include "dem/arc_seconds.h"
#include "dem/conversion_option_rules.h"
#include "dem/matrix_files.h"
#include "ui/convert_resource_ids.h"

namespace terrafold::ui {
namespace {

// Returns a view into the caller's text, so that text must outlive the result.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The whole text as a number, NaN when it is none.
double numberIn(const std::string& text)
{
    std::string_view digits = trimmed(text);
    double value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The parse must reach the end of the text: "12abc" and "1,5" stop early and give NaN, as do
    // an empty field, a leading "+" and a value too large for a double. "inf" does parse, and is
    // left for the rules to judge.
    if (error != std::errc{} || end != digits.data() + digits.size() || digits.empty()) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return value;
}

// An integer has no NaN to stand for a bad text, so nullopt does, and takeGrid supplies the words
// itself. "10.5" and "1e3" are refused because the parse stops at the first character that is not
// a digit.
std::optional<std::int64_t> wholeNumberIn(const std::string& text)
{
    std::string_view digits = trimmed(text);
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc{} || end != digits.data() + digits.size() || digits.empty()) return std::nullopt;
    return value;
}

// The bounds' rules name the side they refuse; the focus goes to it.
int boundsControlFor(const std::string& words, const dem::DegreeBox& box)
{
    if (words.find("south") != std::string::npos) return kSouthEdit;
    // With a south of -95 the focus goes to south; with south 10 and north 95 it goes to north.
    if (words.find("latitudes") != std::string::npos) return box.south < -90 ? kSouthEdit : kNorthEdit;
    if (words.find("finite") != std::string::npos) {
        const double values[] = {box.west, box.south, box.east, box.north};
        const int controls[] = {kWestEdit, kSouthEdit, kEastEdit, kNorthEdit};
        for (int side = 0; side < 4; ++side) {
            if (!std::isfinite(values[side])) return controls[side];
        }
    }
    return words.find("west") != std::string::npos ? kEastEdit : kWestEdit;
}

std::optional<FieldRefusal> takeArea(const ConvertFieldTexts& texts, dem::ConversionOptions& options)
{
    // Leaving bounds unset is how the options say that everything the inputs cover is wanted.
    if (texts.area != AreaChoice::degrees) return std::nullopt;
    dem::DegreeBox box{numberIn(texts.west), numberIn(texts.south), numberIn(texts.east), numberIn(texts.north)};
    if (auto words = dem::boundsProblem(box); !words.empty()) return FieldRefusal{boundsControlFor(words, box), words};
    options.grid.bounds = box;
    return std::nullopt;
}

std::optional<FieldRefusal> takeGrid(const ConvertFieldTexts& texts, dem::ConversionOptions& options)
{
    if (texts.grid == GridChoice::spacing) {
        double seconds = numberIn(texts.spacing);
        if (auto words = dem::spacingProblem(seconds); !words.empty()) return FieldRefusal{kSpacingEdit, words};
        // The rule judges the arc seconds as typed, while the options hold degrees: 3 arc seconds
        // become 3 / 3600, about 0.00083.
        options.grid.spacing = seconds / dem::kArcSecondsPerDegree;
    }
    if (texts.grid == GridChoice::size) {
        auto columns = wholeNumberIn(texts.columns);
        if (!columns) return FieldRefusal{kColumnsEdit, "Please enter an integer."};
        auto rows = wholeNumberIn(texts.rows);
        if (!rows) return FieldRefusal{kRowsEdit, "Please enter an integer."};
        if (auto words = dem::sizeProblem(*columns, *rows); !words.empty()) {
            // 1 x 500 sends the focus to the columns. Any other refused size, such as 500 x 1,
            // sends it to the rows.
            return FieldRefusal{*columns < 2 ? kColumnsEdit : kRowsEdit, words};
        }
        options.grid.size = std::pair{*columns, *rows};
    }
    return std::nullopt;
}

}  // namespace

std::variant<dem::ConversionOptions, FieldRefusal> conversionOptionsFrom(const ConvertFieldTexts& texts)
{
    dem::ConversionOptions options;
    if (texts.inputs.empty()) return FieldRefusal{kInputList, "no input raster given"};
    options.inputs = texts.inputs;
    if (auto refused = takeArea(texts, options)) return *refused;
    if (auto refused = takeGrid(texts, options)) return *refused;
    options.resampling = texts.resampling;
    options.fillVoids = texts.fillVoids;
    // With the box unticked the distance is not parsed, so a bad text left there refuses nothing
    // and the default stays.
    if (texts.fillVoids) {
        double distance = numberIn(texts.fillDistance);
        if (auto words = dem::fillDistanceProblem(distance); !words.empty()) {
            return FieldRefusal{kFillDistanceEdit, words};
        }
        options.fillDistance = distance;
    }
    options.matrixPath = pathFromUtf8(texts.output);
    if (auto words = dem::matrixNameProblem(options.matrixPath); !words.empty()) {
        return FieldRefusal{kOutputEdit, words};
    }
    return options;
}

}  // namespace terrafold::ui
