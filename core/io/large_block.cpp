#include "core/io/large_block.h"

#include <array>
#include <cstring>
#include <mutex>

#include "core/io/huge_page_memory.h"

namespace terrafold {
namespace {

std::size_t roundedSize(std::size_t bytes)
{
    // aligned_alloc wants a size that is a multiple of the alignment.
    std::size_t rounded = (bytes + kLargeBlockGranule - 1) / kLargeBlockGranule * kLargeBlockGranule;
    return rounded == 0 ? kLargeBlockGranule : rounded;
}

// Blocks of one granule given back and not yet handed out again. A command
// holds at most three file buffers at once (reader, writer, in-place file).
class KeptBlocks {
public:
    void* take()
    {
        std::lock_guard lock{mutex_};
        return count_ == 0 ? nullptr : blocks_[--count_];
    }

    bool keep(void* block)
    {
        std::lock_guard lock{mutex_};
        if (count_ == blocks_.size()) return false;
        blocks_[count_++] = block;
        return true;
    }

private:
    std::mutex mutex_;
    std::array<void*, 3> blocks_{};
    std::size_t count_ = 0;
};

// Never destroyed, so that a block given back during the program's exit
// still finds it.
KeptBlocks& keptBlocks()
{
    static auto* kept = new KeptBlocks;
    return *kept;
}

}  // namespace

void* obtainLargeBlockBytes(std::size_t bytes, LargeBlockContent content)
{
    const std::size_t rounded = roundedSize(bytes);
    void* block = rounded == kLargeBlockGranule ? keptBlocks().take() : nullptr;
    if (block == nullptr) {
        block = obtainHugePageMemory(rounded);
        content = LargeBlockContent::zeroed;
    }
    if (content == LargeBlockContent::zeroed) std::memset(block, 0, rounded);
    return block;
}

void releaseLargeBlockBytes(void* block, std::size_t bytes)
{
    if (block == nullptr) return;
    if (roundedSize(bytes) == kLargeBlockGranule && keptBlocks().keep(block)) return;
    releaseHugePageMemory(block);
}

}  // namespace terrafold
