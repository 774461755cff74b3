#include "dem/input_files.h"

#include <sys/stat.h>

#include <utility>

namespace terrafold::dem {
namespace {

// stat() follows symbolic links, so a link is known by what it points to.
std::optional<FileIdentity> identityOf(const std::filesystem::path& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

struct InputFile {
    FileIdentity identity;
    const SourceRaster* source = nullptr;
    std::filesystem::path path;
};

std::vector<InputFile> filesOf(const std::vector<SourceRaster>& sources)
{
    std::vector<InputFile> files;
    for (const auto& source : sources) {
        for (const auto& name : source.files) {
            if (auto identity = identityOf(name)) files.push_back({*identity, &source, name});
        }
    }
    return files;
}

}  // namespace

bool sameFile(const FileIdentity& a, const FileIdentity& b) { return a.device == b.device && a.inode == b.inode; }

std::optional<OutputOverInput> findOutputOverInput(const std::vector<std::filesystem::path>& outputs,
                                                   const std::vector<SourceRaster>& sources)
{
    auto inputFiles = filesOf(sources);
    for (const auto& output : outputs) {
        auto identity = identityOf(output);
        if (!identity) continue;
        for (const auto& file : inputFiles) {
            if (sameFile(file.identity, *identity)) return OutputOverInput{output, file.source->name, file.path};
        }
    }
    return std::nullopt;
}

}  // namespace terrafold::dem
