#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/io/utf8_paths.h"

namespace terrafold::testing {

// A fresh folder under the system's temporary folder, removed with its
// contents when the test ends.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // `name` is UTF-8, as every name in the tests.
    std::filesystem::path operator/(const std::string& name) const { return path_ / pathFromUtf8(name); }

private:
    std::filesystem::path path_;
};

std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path);
void writeFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
void writeTextFile(const std::filesystem::path& path, const std::string& text);

// Makes `link`, in `folder`, another name of the file `target` of the same
// folder: a symbolic link (its text the bare name), or on Windows, where
// making one asks for a privilege, a hard link.
void linkInFolder(const std::filesystem::path& folder, const std::string& target, const std::string& link);

}  // namespace terrafold::testing
