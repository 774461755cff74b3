#include "dem/input_files.h"

#include <array>
#include <string_view>
#include <system_error>
#include <utility>

#include "core/io/file_identity.h"
#include "core/io/utf8_paths.h"

namespace terrafold::dem {
namespace {

// The archives GDAL reads an input from, in its virtual file names.
constexpr std::array<std::string_view, 3> kArchivePrefixes = {"/vsizip/", "/vsigzip/", "/vsitar/"};

// What follows an archive prefix, when `name` starts with one.
std::optional<std::string> afterArchivePrefix(const std::string& name)
{
    for (auto prefix : kArchivePrefixes) {
        if (name.starts_with(prefix)) return name.substr(prefix.size());
    }
    return std::nullopt;
}

// Where the brace that opens `text` is closed.
std::optional<std::size_t> matchingBrace(const std::string& text)
{
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') ++depth;
        if (text[i] == '}' && --depth == 0) return i;
    }
    return std::nullopt;
}

// The shortest leading part of `path` that is a file (through links): the
// archive, with the member's path inside it after.
std::optional<std::filesystem::path> leadingFile(const std::filesystem::path& path)
{
    std::filesystem::path leading;
    for (const auto& part : path) {
        leading /= part;
        std::error_code error;
        if (std::filesystem::is_regular_file(leading, error)) return leading;
    }
    return std::nullopt;
}

struct InputFile {
    FileIdentity identity;
    // Points into the caller's vector, which must outlive this entry and not be resized meanwhile.
    const SourceRaster* source = nullptr;
    std::filesystem::path path;
};

std::vector<InputFile> filesOf(const std::vector<SourceRaster>& sources)
{
    std::vector<InputFile> files;
    for (const auto& source : sources) {
        for (const auto& name : source.files) {
            auto onDisk = fileOnDisk(name);
            if (!onDisk) continue;
            if (auto identity = fileIdentityOf(*onDisk)) files.push_back({*identity, &source, *onDisk});
        }
    }
    return files;
}

}  // namespace

std::optional<std::filesystem::path> fileOnDisk(const std::string& name)
{
    std::string rest = name;
    bool inArchive = false;
    bool archiveWhole = false;  // `rest` is the archive's name, nothing after it
    while (auto inner = afterArchivePrefix(rest)) {
        inArchive = true;
        archiveWhole = false;
        rest = std::move(*inner);
        // "/vsizip/{ARCHIVE}/member": the braces hold the archive's name
        // whole, which may itself be a member of an archive in braces.
        if (rest.starts_with('{')) {
            auto closing = matchingBrace(rest);
            if (!closing) return std::nullopt;
            rest = rest.substr(1, *closing - 1);
            archiveWhole = true;
        }
    }
    // Memory, network and the other virtual file systems are no file here.
    if (rest.starts_with("/vsi")) return std::nullopt;
    if (!inArchive || archiveWhole) return pathFromUtf8(rest);
    return leadingFile(pathFromUtf8(rest));
}

std::optional<OutputOverInput> findOutputOverInput(const std::vector<std::filesystem::path>& outputs,
                                                   const std::vector<SourceRaster>& sources)
{
    auto inputFiles = filesOf(sources);
    for (const auto& output : outputs) {
        auto identity = fileIdentityOf(output);
        if (!identity) continue;
        for (const auto& file : inputFiles) {
            if (isSameFile(file.identity, *identity)) return OutputOverInput{output, file.source->name, file.path};
        }
    }
    return std::nullopt;
}

}  // namespace terrafold::dem
