#pragma once

// Files GDAL reads beside an input: its .aux.xml, .msk, .ovr or .aux, which
// could change the input's no-data code, mask its samples, place it
// elsewhere or be read by another driver.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace terrafold::dem {

// The folders of several inputs, each listed once however many inputs lie
// in it.
class CompanionFiles {
public:
    // Whether a file beside `path` begins with its name or its stem and a
    // dot; true where the folder cannot be listed.
    bool any(const std::filesystem::path& path);

private:
    const std::optional<std::vector<std::string>>& namesIn(const std::filesystem::path& folder);

    std::map<std::filesystem::path, std::optional<std::vector<std::string>>> listed_;
};

}  // namespace terrafold::dem
