#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace terrafold::fuzz {

// Stops the run as a finding: libFuzzer keeps the input that got here.
void require(bool holds, const char* what);

// A folder of the process's own under the temporary folder, made once and
// removed when the process ends normally; the files the readers open are
// rewritten in it for every input.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Replaces the file `name` with exactly these bytes.
    void write(const std::string& name, const std::uint8_t* bytes, std::size_t count) const;

    std::string read(const std::string& name) const;

private:
    std::filesystem::path path_;
};

}  // namespace terrafold::fuzz
