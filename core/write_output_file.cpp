/*
 * Takes one output file through creation, filling and commit, and returns early, before the
 * commit, if creation fails or an interrupting signal has arrived.
 */
#include "core/write_output_file.h"

#include "core/interruption.h"
#include "core/io/utf8_paths.h"

namespace terrafold {

OperationResult writeOutputFile(const std::filesystem::path& path,
                                const std::function<void(OutputFile& out)>& writeContent)
{
    OutputFile out;
    if (!out.create(path)) return systemFailure(Outcome::cannotCreate, utf8FromPath(path), out.errorNumber());
    // The callback returns nothing, so a failed write inside it can only be reported through
    // commit() below, and this function checks for a signal only after it returns.
    writeContent(out);
    // Leaving abandons the file, which removes it: the earlier one stays.
    if (interruptingSignal() != 0) return interruptedBeforeChanging(utf8FromPath(path));
    if (!out.commit()) return systemFailure(Outcome::writeError, utf8FromPath(path), out.errorNumber());
    return success(utf8FromPath(path));
}

}  // namespace terrafold
