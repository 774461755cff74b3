/*
 * Tells from names, file types and first bytes whether each input is an SRTM tile or a lone TIFF.
 * The tile test runs over the whole list first; an input it does not claim must pass plainTiff,
 * and the first that fails both settles the answer as false.
 */
#include "dem/input_drivers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/io/system_file.h"
#include "core/io/utf8_paths.h"
#include "dem/companion_files.h"
#include "dem/srtm_tiles.h"

namespace terrafold::dem {
namespace {

// A TIFF's first bytes, little- or big-endian, classic or BigTIFF.
bool beginsAsATiff(const std::filesystem::path& path)
{
    SystemFile file;
    if (!file.open(path, SystemFile::Access::read)) return false;
    std::array<char, 4> start{};
    if (file.readAt(0, start.data(), start.size()) != start.size()) return false;
    constexpr const char* kStarts[] = {"II*\0", "MM\0*", "II+\0", "MM\0+"};
    // The zero bytes belong to the signatures, so all four bytes are compared; a string comparison
    // would end at the zero and take "MM\0*" and "MM\0+" for the same.
    return std::any_of(std::begin(kStarts), std::end(kStarts),
                       [&](const char* magic) { return std::memcmp(start.data(), magic, start.size()) == 0; });
}

bool plainTiff(const std::string& name, CompanionFiles& companions)
{
    if (name.rfind("/vsi", 0) == 0) return false;
    const std::filesystem::path path = pathFromUtf8(name);
    std::error_code error;
    // symlink_status looks at the link itself, so a link to a TIFF is refused here.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error)) || error) return false;
    return beginsAsATiff(path) && !companions.any(path);
}

}  // namespace

bool readByTileAndTiffDrivers(const std::vector<std::string>& inputs)
{
    const auto tiles = srtmTilesOnDisk(inputs);
    CompanionFiles companions;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (!tiles[i] && !plainTiff(inputs[i], companions)) return false;
    }
    return true;
}

}  // namespace terrafold::dem
