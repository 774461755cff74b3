/*
 * Gives the sentence for a failure number, picking out the layer's own value before strerror sees
 * it.
 */
#include "core/io/file_errors.h"

#include <cstring>

namespace terrafold {

std::string fileErrorText(int errorNumber)
{
    if (errorNumber == kLinkOfAnotherUser) {
        return "is a link of another user in a folder every user may write, which is not followed";
    }
    return std::strerror(errorNumber);
}

}  // namespace terrafold
