#pragma once

// This process's id, which keeps a temporary name the only one of its run,
// behind one interface on every system.

namespace terrafold {

long currentProcessId();

}  // namespace terrafold
