// terrafold-cli: the terrain core in batch. Each command loads a matrix (or
// only its header) as the desktop tool's "Read" does and writes what one of
// its buttons writes: the grid, the map file set, the editable bitmap, or
// the retouched bitmap back into the matrix. Options that stand for the
// dialog's fields take the same text the fields take. Errors are one line
// on stderr, "terrafold-cli: FILE: REASON"; the exit status is 0 on success,
// 1 when the work could not be done and 2 for a usage error.
#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/cli_report.h"
#include "cli/commands.h"
#include "cli/program_arguments.h"
#include "terrafold_version.h"

// Only the parser's own errors are caught: anything else thrown (no memory
// left) ends the program as an uncaught exception does.
int main(int argc, char** argv)  // NOLINT(bugprone-exception-escape)
{
    using namespace terrafold::cli;
    ProgramArguments arguments{argc, argv};

    CLI::App app{
        "Turns a digital elevation matrix (signed 16-bit samples with a text header)\n"
        "into terrain scenery files, in batch.",
        "terrafold-cli"};
    app.require_subcommand(1);
    // On Windows a word that begins with "/" is a path from the drive's
    // root, not an option. The commands inherit this when they are added,
    // so it comes first.
    app.allow_windows_style_options(false);
    app.set_help_all_flag("--help-all", "Show the help of every command");
    app.set_version_flag("--version", "terrafold-cli " TERRAFOLD_VERSION);

    int exitCode = kExitSuccess;
    addInfoCommand(app, exitCode);
    addGridCommand(app, exitCode);
    addMapCommand(app, exitCode);
    addExportCommand(app, exitCode);
    addImportCommand(app, exitCode);
    addConvertCommand(app, exitCode);

    try {
        app.parse(arguments.count(), arguments.values());
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForAllHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version);
    } catch (const CLI::ParseError& error) {
        // Every usage error exits 2, whatever code CLI11 gives it.
        app.exit(error);
        return kExitUsage;
    }
    return exitCode;
}
