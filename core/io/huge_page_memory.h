#pragma once

#include <cstddef>

namespace terrafold {

// Memory aligned to one huge page (kLargeBlockGranule) and, where the system
// offers huge pages to a program, advised to use them; `bytes` is a
// multiple of the granule. Its content is undefined. Throws std::bad_alloc
// when no memory is left. Each system has its own file for these two.
void* obtainHugePageMemory(std::size_t bytes);

// Gives back what obtainHugePageMemory handed out; nullptr is ignored.
void releaseHugePageMemory(void* memory);

}  // namespace terrafold
