#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "core/io/process_ids.h"

namespace terrafold {

long currentProcessId() { return static_cast<long>(getpid()); }

bool processHasEnded(long id)
{
    // ESRCH: no such process. One of another user (EPERM) is alive.
    return kill(static_cast<pid_t>(id), 0) != 0 && errno == ESRCH;
}

}  // namespace terrafold
