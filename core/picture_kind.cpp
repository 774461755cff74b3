#include "core/picture_kind.h"

#include <cstdint>

#include "core/formats/png_heightmap.h"
#include "core/io/system_file.h"

namespace terrafold {

bool isPngFile(const std::filesystem::path& path)
{
    // Eight bytes decide it: the plain file, without a block reader's buffer.
    SystemFile file;
    std::uint8_t start[kPngSignature.size()] = {};
    return file.open(path, SystemFile::Access::read) &&
           startsWithPngSignature(start, file.readAt(0, start, sizeof start));
}

std::optional<PngImageSize> pngImageSize(const std::filesystem::path& path)
{
    // The signature, the header chunk's length and name, then its width and
    // height, big-endian.
    constexpr std::size_t kWidthAt = 16;
    SystemFile file;
    std::uint8_t size[8] = {};
    if (!file.open(path, SystemFile::Access::read) || file.readAt(kWidthAt, size, sizeof size) != sizeof size) {
        return std::nullopt;
    }
    auto bigEndian = [](const std::uint8_t* at) {
        return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
    };
    return PngImageSize{bigEndian(size), bigEndian(size + 4)};
}

}  // namespace terrafold
