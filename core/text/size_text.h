#pragma once

// The two sizes of a matrix, a picture or a grid as the messages show them:
// "1201 x 1201", in whichever order the message names them.

#include <cstdint>
#include <string>

namespace terrafold {

std::string sizeText(std::int64_t first, std::int64_t second);

}  // namespace terrafold
