#pragma once

// The commands of terrafold-cli, each defined in its own file and
// registered by main on the one CLI11 app.

#include <CLI/CLI.hpp>

namespace terrafold::cli {

// Each command registers itself on the app; its callback stores the exit
// status in `exitCode`.
void addInfoCommand(CLI::App& app, int& exitCode);
void addGridCommand(CLI::App& app, int& exitCode);
void addMapCommand(CLI::App& app, int& exitCode);
void addExportCommand(CLI::App& app, int& exitCode);
void addImportCommand(CLI::App& app, int& exitCode);
void addConvertCommand(CLI::App& app, int& exitCode);

}  // namespace terrafold::cli
