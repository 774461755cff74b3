#pragma once

// The reasons a file cannot be written: the system's errno values, and the
// refusals the file layer makes of its own.

#include <string>

namespace terrafold {

// A link that the running user must not follow (see fileToReplace).
inline constexpr int kLinkOfAnotherUser = 0x10000;

// The text for an errno value or for one of the file layer's own refusals.
std::string fileErrorText(int errorNumber);

}  // namespace terrafold
