#include <sys/mman.h>

#include <cstdlib>
#include <new>

#include "core/io/huge_page_memory.h"
#include "core/io/large_block.h"

namespace terrafold {

void* obtainHugePageMemory(std::size_t bytes)
{
    void* memory = std::aligned_alloc(kLargeBlockGranule, bytes);
    if (memory == nullptr) throw std::bad_alloc{};
#ifdef MADV_HUGEPAGE
    // Only advice: where the system has no huge pages the block works as it is.
    madvise(memory, bytes, MADV_HUGEPAGE);
#endif
    return memory;
}

void releaseHugePageMemory(void* memory) { std::free(memory); }

}  // namespace terrafold
