#pragma once

// Large zeroed or scratch blocks of memory, asked for in huge pages, for
// the grid and the file buffers.

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <type_traits>

namespace terrafold {

// The size a large block is rounded up to: one huge page.
inline constexpr std::size_t kLargeBlockGranule = std::size_t{2} << 20;

// Gives a block back; one of a single granule is kept for the next request
// (see obtainLargeBlockBytes).
void releaseLargeBlockBytes(void* block, std::size_t bytes);

struct LargeBlockFree {
    std::size_t bytes = 0;  // as asked for
    void operator()(void* block) const { releaseLargeBlockBytes(block, bytes); }
};

template <class T>
using LargeBlock = std::unique_ptr<T[], LargeBlockFree>;

// What a block holds when it is handed out: zeros, or, for a buffer that is
// always written before it is read, whatever its last user left.
enum class LargeBlockContent { zeroed, leftOver };

// Memory for one of the few large blocks (the grid, the file buffers),
// aligned to a huge page and offered to the system for huge pages. Filled a
// small page at a time, 4 MiB take a thousand page faults, and on a virtual
// machine those cost more than the work done in the block; huge pages take
// two. A few blocks of one granule, the file buffers' size, are kept when
// given back and handed out again, so a run of commands (or of fuzzed
// inputs) neither faults in nor clears fresh buffers each time. A new block
// is always zeroed. Throws std::bad_alloc, as new does, when no memory is
// left.
void* obtainLargeBlockBytes(std::size_t bytes, LargeBlockContent content);

template <class T>
LargeBlock<T> obtainLargeBlock(std::size_t count, LargeBlockContent content = LargeBlockContent::zeroed)
{
    static_assert(std::is_trivial_v<T>, "the block is raw memory, not constructed objects");
    const std::size_t bytes = count * sizeof(T);
    return LargeBlock<T>(static_cast<T*>(obtainLargeBlockBytes(bytes, content)), LargeBlockFree{bytes});
}

}  // namespace terrafold
