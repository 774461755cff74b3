#pragma once

// Which process wrote a temporary file, and whether it still runs: the
// system's process ids, behind one interface on every system.

namespace terrafold {

// This process's id.
long currentProcessId();

// True when no process of that id runs any more. A process that runs but
// belongs to someone else counts as running.
bool processHasEnded(long id);

}  // namespace terrafold
