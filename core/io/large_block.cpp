#include "core/io/large_block.h"

#include <sys/mman.h>

#include <cstring>
#include <new>

namespace terrafold {

void* obtainLargeBlockBytes(std::size_t bytes)
{
    // aligned_alloc wants a size that is a multiple of the alignment.
    std::size_t rounded = (bytes + kLargeBlockGranule - 1) / kLargeBlockGranule * kLargeBlockGranule;
    if (rounded == 0) rounded = kLargeBlockGranule;
    void* block = std::aligned_alloc(kLargeBlockGranule, rounded);
    if (block == nullptr) throw std::bad_alloc{};
#ifdef MADV_HUGEPAGE
    // Only advice: where the system has no huge pages the block works as it is.
    madvise(block, rounded, MADV_HUGEPAGE);
#endif
    std::memset(block, 0, rounded);
    return block;
}

}  // namespace terrafold
