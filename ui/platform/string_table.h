#pragma once

// The program's string table.

#include <string>

namespace terrafold::platform {

// The UTF-8 text of the program's string `id`; empty when the table has none.
std::string loadString(int id);

}  // namespace terrafold::platform
