/*
 * Pairs sample settings of the convert window with the command-line options that mean the same, so
 * that one table can drive both front ends. The helper functions start from the default
 * WindowFields and change one group of fields, which leaves a refusal case one thing to be refused
 * for. Both tables are built on the first call and handed out by const reference from then on. A
 * case's fields and its cliOptions have to be edited together, since they spell out the same run
 * twice.
 */
#pragma once

// The convert window's cases both systems' tests run: the fields as a user
// sets them, and what terrafold-cli is given for the same run.

#include <string>
#include <vector>

#include "ui/convert_resource_ids.h"

namespace terrafold::testing {

// A sample of the window's fields for one run.
struct WindowFields {
    int area = 0;  // 0: everything the inputs cover, 1: the degrees typed
    // Text rather than numbers, so that a case holds exactly what is typed, "inf" included, and
    // the same characters can stand in cliOptions.
    std::string west, south, east, north;
    int grid = 0;  // 0: finest input, 1: spacing, 2: size
    std::string spacing, columns, rows;
    // An index into that list: 0 is near, 1 bilinear, 2 cubic.
    int resampling = 1;  // near, bilinear, cubic
    bool fillVoids = false;
    std::string fillDistance = "100";
    std::string output;  // relative to the test folder; empty: the window's proposal
};

// A refusal as the window shows it in its box, with the control it then
// focuses, and as terrafold-cli prints it after `cliSubject` ("OUTPUT":
// the output's path) for `cliOptions`: the same words.
struct RefusalCase {
    const char* name;
    WindowFields fields;
    std::vector<std::string> cliOptions;
    std::string cliSubject;
    // A control id from convert_resource_ids.h; for a refusal about several fields it names the
    // one that gets the focus.
    int focused;
    std::string words;
};

// A conversion the window and terrafold-cli run with the same options.
struct ConversionCase {
    const char* name;
    WindowFields fields;
    std::vector<std::string> cliOptions;
};

// The order is the one used after --bounds: west, south, east, north. All four are strings, so a
// swapped pair still compiles.
inline WindowFields areaFields(std::string west, std::string south, std::string east, std::string north)
{
    WindowFields fields;
    // Selects the typed degrees; with area left at 0 the four texts would stand beside a choice
    // that means everything the inputs cover.
    fields.area = 1;
    fields.west = std::move(west), fields.south = std::move(south);
    fields.east = std::move(east), fields.north = std::move(north);
    return fields;
}

inline WindowFields spacingFields(std::string seconds)
{
    WindowFields fields;
    fields.grid = 1;
    fields.spacing = std::move(seconds);
    return fields;
}

// Columns come before rows, as after --size.
inline WindowFields sizeFields(std::string columns, std::string rows)
{
    WindowFields fields;
    fields.grid = 2;
    fields.columns = std::move(columns), fields.rows = std::move(rows);
    return fields;
}

// Switches filling on as well, which is why the matching cliOptions carry --fill-voids ahead of
// --fill-distance.
inline WindowFields fillFields(std::string distance)
{
    WindowFields fields;
    fields.fillVoids = true;
    fields.fillDistance = std::move(distance);
    return fields;
}

// Area, grid and resampling keep their defaults, so the output name is the only thing that differs
// from a plain run.
inline WindowFields outputFields(std::string output)
{
    WindowFields fields;
    fields.output = std::move(output);
    return fields;
}

inline const std::vector<RefusalCase>& refusalCases()
{
    // Many cases sit at or just past a limit. Latitudes 47 and 47 show that equal bounds are
    // refused too, -200 to 170 spans 370 degrees, 91 is one degree past the pole, and 0.5 falls
    // below the least distance of 1. "inf" stands for text that reads as a number but is not
    // finite.
    static const std::vector<RefusalCase> cases{
        {"west not below east",
         areaFields("8", "46", "7", "47"),
         {"--bounds", "8", "46", "7", "47"},
         "--bounds",
         ui::kEastEdit,
         "west must be less than east"},
        {"south not below north",
         areaFields("7", "47", "8", "47"),
         {"--bounds", "7", "47", "8", "47"},
         "--bounds",
         ui::kSouthEdit,
         "south must be less than north"},
        {"north beyond the pole",
         areaFields("7", "46", "8", "91"),
         {"--bounds", "7", "46", "8", "91"},
         "--bounds",
         ui::kNorthEdit,
         "latitudes lie between -90 and 90"},
        {"more than a turn",
         areaFields("-200", "46", "170", "47"),
         {"--bounds", "-200", "46", "170", "47"},
         "--bounds",
         ui::kWestEdit,
         "spans more than 360 degrees of longitude"},
        {"infinite east",
         areaFields("7", "46", "inf", "47"),
         {"--bounds", "7", "46", "inf", "47"},
         "--bounds",
         ui::kEastEdit,
         "every value must be a finite number of degrees"},
        {"no spacing",
         spacingFields("0"),
         {"--spacing", "0"},
         "--spacing",
         ui::kSpacingEdit,
         "must be a number of arc seconds above 0"},
        {"negative spacing",
         spacingFields("-3"),
         {"--spacing", "-3"},
         "--spacing",
         ui::kSpacingEdit,
         "must be a number of arc seconds above 0"},
        {"one column",
         sizeFields("1", "50"),
         {"--size", "1", "50"},
         "--size",
         ui::kColumnsEdit,
         "a matrix needs at least 2 columns and 2 rows"},
        {"one row",
         sizeFields("50", "1"),
         {"--size", "50", "1"},
         "--size",
         ui::kRowsEdit,
         "a matrix needs at least 2 columns and 2 rows"},
        {"fill distance below a sample",
         fillFields("0.5"),
         {"--fill-voids", "--fill-distance", "0.5"},
         "--fill-distance",
         ui::kFillDistanceEdit,
         "must be a number of samples from 1 to 536870912"},
        {"fill distance beyond any matrix",
         fillFields("1e10"),
         {"--fill-voids", "--fill-distance", "1e10"},
         "--fill-distance",
         ui::kFillDistanceEdit,
         "must be a number of samples from 1 to 536870912"},
        {"output without .bin",
         outputFields("out.matrix"),
         {},
         "OUTPUT",
         ui::kOutputEdit,
         "has no \".bin\" in its name, so the load could not find its header"},
    };
    return cases;
}

inline const std::vector<ConversionCase>& conversionCases()
{
    // A lambda builds the table because two of the cases combine several groups of fields, which
    // no single helper sets.
    static const std::vector<ConversionCase> cases = [] {
        WindowFields resampled = areaFields("7.1", "46.2", "7.9", "46.95");
        // areaFields has already set area to 1; grid 1 makes the spacing of 45 count, and
        // resampling 2 matches "cubic" in the options.
        resampled.grid = 1;
        resampled.spacing = "45";
        resampled.resampling = 2;
        // Area stays 0, so the options have no --bounds; sizeFields has set grid to 2, and
        // resampling 0 matches "near".
        WindowFields filled = sizeFields("40", "30");
        filled.resampling = 0;
        filled.fillVoids = true;
        filled.fillDistance = "5";
        // The first case passes no options at all, so it relies on terrafold-cli's own defaults
        // meaning the same as a default WindowFields.
        return std::vector<ConversionCase>{
            {"the defaults", WindowFields{}, {}},
            {"area, spacing, cubic",
             resampled,
             {"--bounds", "7.1", "46.2", "7.9", "46.95", "--spacing", "45", "--resampling", "cubic"}},
            {"size, near, voids filled",
             filled,
             {"--size", "40", "30", "--resampling", "near", "--fill-voids", "--fill-distance", "5"}},
        };
    }();
    return cases;
}

}  // namespace terrafold::testing
