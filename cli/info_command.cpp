#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <string>
#include <string_view>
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

// How many bytes of `text` from `at` on make one well-formed UTF-8
// character (Unicode's table 3-7: no overlong form, no surrogate, nothing
// past U+10FFFF), or 0 when they make none.
std::size_t utf8CharacterLength(std::string_view text, std::size_t at)
{
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char secondLeast = 0x80, secondMost = 0xBF;
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) secondLeast = 0xA0;
        if (lead == 0xED) secondMost = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) secondLeast = 0x90;
        if (lead == 0xF4) secondMost = 0x8F;
    } else {
        return 0;
    }
    if (text.size() - at < length || byte(1) < secondLeast || byte(1) > secondMost) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(k) < 0x80 || byte(k) > 0xBF) return 0;
    }
    return length;
}

// A JSON string of `text`, which is UTF-8 whatever `text` holds: a file
// name on Linux is bytes, not necessarily UTF-8, and JSON text must be. A
// byte that does not belong to a well-formed character becomes U+FFFD, the
// replacement character, one for each such byte.
std::string jsonString(std::string_view text)
{
    constexpr char kReplacementCharacter[] = "\xEF\xBF\xBD";
    std::string quoted = "\"";
    for (std::size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
            ++at;
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            quoted += escape;
            ++at;
        } else if (std::size_t length = utf8CharacterLength(text, at); length > 0) {
            quoted.append(text.substr(at, length));
            at += length;
        } else {
            quoted += kReplacementCharacter;
            ++at;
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
