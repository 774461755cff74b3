#include "core/text/size_text.h"

namespace terrafold {

// std::to_string writes plain digits whatever the locale.
std::string sizeText(std::int64_t first, std::int64_t second)
{
    return std::to_string(first) + " x " + std::to_string(second);
}

}  // namespace terrafold
