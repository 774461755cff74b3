#include "core/write_output_file.h"

#include "core/io/utf8_paths.h"

namespace terrafold {

OperationResult writeOutputFile(const std::filesystem::path& path,
                                const std::function<void(OutputFile& out)>& writeContent)
{
    OutputFile out;
    if (!out.create(path)) return systemFailure(Outcome::cannotCreate, utf8FromPath(path), out.errorNumber());
    writeContent(out);
    if (!out.commit()) return systemFailure(Outcome::writeError, utf8FromPath(path), out.errorNumber());
    return success(utf8FromPath(path));
}

}  // namespace terrafold
