/*
 * Gives getpid's result as a long, the type both systems share.
 */
#include <unistd.h>

#include "core/io/process_ids.h"

namespace terrafold {

long currentProcessId() { return static_cast<long>(getpid()); }

}  // namespace terrafold
