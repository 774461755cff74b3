#include "core/write_output_file.h"

namespace terrafold {

OperationResult writeOutputFile(const std::filesystem::path& path,
                                const std::function<void(OutputFile& out)>& writeContent)
{
    OutputFile out;
    if (!out.create(path)) return systemFailure(Outcome::cannotCreate, path.string(), out.errorNumber());
    writeContent(out);
    if (!out.commit()) return systemFailure(Outcome::writeError, path.string(), out.errorNumber());
    return success(path.string());
}

}  // namespace terrafold
