#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <type_traits>

namespace terrafold {

// The size a large block is rounded up to: one huge page.
inline constexpr std::size_t kLargeBlockGranule = std::size_t{2} << 20;

struct LargeBlockFree {
    void operator()(void* block) const { std::free(block); }
};

template <class T>
using LargeBlock = std::unique_ptr<T[], LargeBlockFree>;

// Zeroed memory for one of the few large blocks (the grid, the file
// buffers), aligned to a huge page and offered to the system for huge pages.
// Filled a small page at a time, 4 MiB take a thousand page faults, and on a
// virtual machine those cost more than the work done in the block; huge
// pages take two. Throws std::bad_alloc, as new does, when no memory is left.
void* obtainLargeBlockBytes(std::size_t bytes);

template <class T>
LargeBlock<T> obtainLargeBlock(std::size_t count)
{
    static_assert(std::is_trivial_v<T>, "the block is zeroed memory, not constructed objects");
    return LargeBlock<T>(static_cast<T*>(obtainLargeBlockBytes(count * sizeof(T))));
}

}  // namespace terrafold
