// Windows gives large pages only to a program whose user holds the "lock
// pages in memory" right, which a desktop user does not: the blocks are
// plain aligned memory here. The C runtime has no aligned_alloc; its own
// aligned allocator takes the place, and its blocks must go back through
// _aligned_free.
#include <malloc.h>

#include <new>

#include "core/io/huge_page_memory.h"
#include "core/io/large_block.h"

namespace terrafold {

void* obtainHugePageMemory(std::size_t bytes)
{
    void* memory = _aligned_malloc(bytes, kLargeBlockGranule);
    if (memory == nullptr) throw std::bad_alloc{};
    return memory;
}

void releaseHugePageMemory(void* memory) { _aligned_free(memory); }

}  // namespace terrafold
