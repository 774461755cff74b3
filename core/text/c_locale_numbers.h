#pragma once

// Reading decimal numbers the same in every locale.

namespace terrafold {

// strtod in the "C" locale, whatever locale the process has set (the desktop
// tool runs under the user's locale, whose decimal point may be a comma).
double strtodInCLocale(const char* text, char** end);

}  // namespace terrafold
