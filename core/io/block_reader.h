#pragma once

// Reading a binary file at given positions through one fixed window, for
// the readers that walk a file row by row.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "core/io/large_block.h"
#include "core/io/system_file.h"

namespace terrafold {

// Reads a binary file at given positions through one fixed window of 2 MiB:
// rows that follow each other closely are served from the window, so reading
// row by row costs one large read per window, not one per row, and memory
// does not grow with the file.
class BlockReader {
public:
    // False when the file cannot be opened; a folder counts as such a file.
    bool open(const std::filesystem::path& path);

    // The file's length as it stands now; 0 when it cannot be told.
    std::uint64_t size();

    // Copies up to `count` bytes from `position` into `out` and returns how
    // many there were: fewer at the file's end, 0 after a read error.
    std::size_t readAt(std::uint64_t position, std::uint8_t* out, std::size_t count);

    // The same bytes without the copy: up to `count` of them, at most
    // kViewLimit, shown where they stand in the window. Valid until the next
    // call; shorter at the file's end, empty after a read error.
    static constexpr std::size_t kViewLimit = kLargeBlockGranule;
    std::span<const std::uint8_t> viewAt(std::uint64_t position, std::size_t count);

    // errno of the first failure, 0 while none.
    int errorNumber() const { return file_.errorNumber(); }

private:
    bool windowCovers(std::uint64_t position, std::size_t count) const;
    void fillWindow(std::uint64_t position);
    std::size_t readDirect(std::uint64_t position, std::uint8_t* out, std::size_t count);
    bool usable() const { return file_.isOpen() && file_.errorNumber() == 0; }

    SystemFile file_;
    LargeBlock<std::uint8_t> window_;
    std::uint64_t windowStart_ = 0;
    std::size_t windowLength_ = 0;
};

}  // namespace terrafold
