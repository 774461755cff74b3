#pragma once

// UTF-8, the text of the tool, to and from UTF-16, the text of the Win32 API.

#include <string>
#include <string_view>

namespace terrafold::platform {

std::wstring utf16FromUtf8(std::string_view text);
std::string utf8FromUtf16(std::wstring_view text);

}  // namespace terrafold::platform
