/*
 * Registers the info subcommand, which loads a matrix and prints the resulting Workspace as a
 * table or as one line of JSON. Both forms come from the same list of entries, each holding its
 * value in two spellings, so they show the same keys in the same order. The state is printed even
 * when the load fails, with the outcome as the last entry.
 */
#include <charconv>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli_report.h"
#include "cli/commands.h"
#include "cli/matrix_argument.h"

namespace terrafold::cli {
namespace {

// Shortest text with up to 9 significant digits, enough for any float to
// read back the same; "C" locale whatever the process locale.
std::string floatText(float value)
{
    // Nine digits with sign, point and a float's exponent take at most 15 characters, as in
    // -1.23456789e-38, so the conversion fits and its error code is not examined.
    char text[32];
    // Trailing zeros are dropped: 0.5f gives "0.5", while 0.1f gives "0.100000001".
    auto end = std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::general, 9).ptr;
    return std::string(text, end);
}

// JSON has no spelling for NaN or infinity, so these become null; the table still shows them as
// text.
std::string jsonFloat(float value) { return std::isfinite(value) ? floatText(value) : "null"; }

std::string jsonString(const std::string& text)
{
    std::string quoted = "\"";
    // Read as unsigned, so that bytes of 0x80 and above, such as those of UTF-8 text, do not turn
    // negative and get escaped as control characters.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            quoted += escape;
        } else {
            quoted += static_cast<char>(c);
        }
    }
    return quoted + "\"";
}

// The Workspace after the load, as (key, JSON value, readable value).
struct Entry {
    // Not owned: it has to point at text that outlives the entry, as the string literals used here
    // do.
    const char* key;
    std::string json;
    std::string readable;
};

std::vector<Entry> entriesOf(const Workspace& workspace, Outcome outcome)
{
    // The lambdas number and integer leave the key empty and named fills it in, so each value is
    // written once and formatted for both outputs.
    auto number = [](float value) { return Entry{"", jsonFloat(value), floatText(value)}; };
    auto integer = [](std::int32_t value) { return Entry{"", std::to_string(value), std::to_string(value)}; };
    auto named = [](const char* key, Entry entry) {
        entry.key = key;
        return entry;
    };
    const char* load = loadOutcomeName(outcome);
    return {
        {"matrixFileName", jsonString(workspace.matrixFileName), workspace.matrixFileName},
        named("rows", integer(workspace.rows)),
        named("columns", integer(workspace.columns)),
        named("west", number(workspace.bounds.west)),
        named("south", number(workspace.bounds.south)),
        named("east", number(workspace.bounds.east)),
        named("north", number(workspace.bounds.north)),
        named("heightMin", number(workspace.heightMin)),
        named("heightMax", number(workspace.heightMax)),
        named("missingValue", integer(workspace.missingValue)),
        named("aspect", number(workspace.aspect)),
        named("scale", number(workspace.scale)),
        named("offset", number(workspace.offset)),
        named("greyscale", integer(workspace.greyscale != 0 ? 1 : 0)),
        {"load", jsonString(load), load},
    };
}

void printJson(const std::vector<Entry>& entries)
{
    std::string line = "{";
    for (const auto& entry : entries) {
        // A size of 1 means only the opening brace is there, so the first entry gets no comma
        // before it.
        if (line.size() > 1) line += ", ";
        line += jsonString(entry.key) + ": " + entry.json;
    }
    std::cout << line << "}\n";
}

void printTable(const std::vector<Entry>& entries)
{
    for (const auto& entry : entries) {
        // The width applies to the key alone. The longest key, matrixFileName, has 14 characters
        // and so keeps two spaces before its value; a key of 16 or more would run into it.
        std::cout << std::left << std::setw(16) << entry.key << entry.readable << '\n';
    }
}

int runInfo(const std::string& matrixPath, bool json)
{
    auto matrix = parseMatrixArgument(matrixPath);
    if (!matrix) return kExitUsage;
    Workspace workspace;
    OperationResult result = loadMatrixArgument(*matrix, workspace);
    // Built whether or not the load succeeded, so a failed load prints what the Workspace holds
    // and still exits with the failure status. An argument that does not parse prints no entries.
    auto entries = entriesOf(workspace, result.outcome);
    json ? printJson(entries) : printTable(entries);
    return result ? kExitSuccess : kExitFailure;
}

}  // namespace

void addInfoCommand(CLI::App& app, int& exitCode)
{
    auto* command = app.add_subcommand("info", "Load MATRIX and print the working state the load leaves");
    auto matrixPath = std::make_shared<std::string>();
    auto json = std::make_shared<bool>(false);
    command->add_option("MATRIX", *matrixPath, "Matrix file (its header is looked for beside it)")->required();
    command->add_flag("--json", *json, "Print one line of JSON instead of a table");
    command->callback([&exitCode, matrixPath, json] { exitCode = runInfo(*matrixPath, *json); });
}

}  // namespace terrafold::cli
