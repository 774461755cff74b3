#pragma once

// The application's name, taken from the executable's file name.

#include <string>

namespace terrafold::platform {

// The name message boxes carry in their caption, in UTF-8: the running
// executable's file name without its extension.
std::string applicationName();

}  // namespace terrafold::platform
