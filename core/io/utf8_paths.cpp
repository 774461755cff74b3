/*
 * Both conversions copy the text unit by unit between char and char8_t strings, leaving any
 * re-encoding to the path type.
 */
#include "core/io/utf8_paths.h"

namespace terrafold {

std::filesystem::path pathFromUtf8(std::string_view text)
{
    return std::filesystem::path{std::u8string{text.begin(), text.end()}};
}

std::string utf8FromPath(const std::filesystem::path& path)
{
    std::u8string text = path.generic_u8string();
    return std::string{text.begin(), text.end()};
}

}  // namespace terrafold
