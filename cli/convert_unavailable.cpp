// `convert` in a build without GDAL (the Windows build): the command is
// still there, so that a script calling it hears why it cannot run, in one
// line, with the exit status of any work that could not be done.
#include "cli/cli_report.h"
#include "cli/commands.h"

namespace terrafold::cli {
namespace {
constexpr char kConvertUnavailable[] = "convert is not part of this Windows build";
}

void addConvertCommand(CLI::App& app, int& exitCode)
{
    auto* command = app.add_subcommand("convert", kConvertUnavailable);
    command->allow_extras();
    command->callback([&exitCode] {
        reportError(kConvertUnavailable);
        exitCode = kExitFailure;
    });
}

}  // namespace terrafold::cli
