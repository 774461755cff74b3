#pragma once

// The convert window's fields as typed, and the conversion's options they
// give: refused by the same rules, in the same words, as terrafold-cli's
// convert options.

#include <string>
#include <variant>
#include <vector>

#include "dem/conversion.h"

namespace terrafold::ui {

enum class AreaChoice { fromInputs, degrees };
enum class GridChoice { finestInput, spacing, size };

// The choices' order in their combo boxes.
inline constexpr const char* kAreaChoices[] = {"Everything the inputs cover", "West, south, east, north:"};
inline constexpr const char* kGridChoices[] = {"Spacing of the finest input",
                                               "Spacing in arc seconds:", "At most columns x rows:"};
inline constexpr dem::Resampling kResamplingOrder[] = {dem::Resampling::nearest, dem::Resampling::bilinear,
                                                       dem::Resampling::cubic};
inline constexpr const char* kResamplingWords[] = {"near", "bilinear", "cubic"};

struct ConvertFieldTexts {
    std::vector<std::string> inputs;
    AreaChoice area = AreaChoice::fromInputs;
    std::string west, south, east, north;
    GridChoice grid = GridChoice::finestInput;
    std::string spacing;
    std::string columns, rows;
    dem::Resampling resampling = dem::ConversionOptions{}.resampling;
    bool fillVoids = false;
    std::string fillDistance;
    std::string output;
};

// A field that refuses its text: the control to go back to, and why.
struct FieldRefusal {
    int controlId;
    std::string words;
};

// The options the fields give, or the first refusal in the window's tab
// order. Numbers are read in the "C" locale whatever the process's; a
// field that holds no number is refused as a value that is none (NaN)
// would be. A field the window disables is not looked at.
std::variant<dem::ConversionOptions, FieldRefusal> conversionOptionsFrom(const ConvertFieldTexts& texts);

}  // namespace terrafold::ui
