#pragma once

// An existing file rewritten in place, as the imports rewrite the matrix.

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "core/io/large_block.h"
#include "core/io/system_file.h"

namespace terrafold {

// An existing binary file rewritten in place: never created, never cut, its
// length unchanged by writes inside it. Writes that follow each other gather
// in one large buffer and leave as one positioned write; a write elsewhere
// sends what was gathered first. The file is read only where gaps are
// bridged (a buffered stream opened for reading and writing would read a
// buffer's worth at every repositioning). Every read, write and the closing
// are checked.
class InPlaceFile {
public:
    InPlaceFile() = default;
    ~InPlaceFile();  // what was written before an early return still reaches the file
    InPlaceFile(const InPlaceFile&) = delete;
    InPlaceFile& operator=(const InPlaceFile&) = delete;

    // Opens for reading and writing. False when the file does not exist, is
    // a folder or may not be written.
    bool open(const std::filesystem::path& path);

    // The file's length when it was opened.
    std::uint64_t size() const { return size_; }

    // Room for `count` bytes, at most kSpaceLimit, that belong at `position`:
    // the caller fills it before the next call, so that converted bytes land
    // in the buffer without a copy. Null after a failure.
    static constexpr std::size_t kSpaceLimit = kLargeBlockGranule;
    std::uint8_t* spaceAt(std::uint64_t position, std::size_t count);

    // From now on, writes that leave at most `bytes` untouched between them
    // also gather: each block of the buffer is first read from the file, so
    // the bytes between go back as they were, and the block leaves as one
    // write instead of one per piece. Worth a read where the pieces are
    // short and nearly back to back.
    void bridgeGapsOf(std::size_t bytes) { bridgedGap_ = bytes; }

    // Sends what was gathered and closes. False when any write or the
    // closing failed.
    bool close();

    // errno of the first failure, 0 while none.
    int errorNumber() const { return file_.errorNumber(); }

private:
    void sendGathered();
    void beginBlock(std::uint64_t position);
    bool usable() const { return file_.isOpen() && file_.errorNumber() == 0; }

    SystemFile file_;
    LargeBlock<std::uint8_t> gathered_;
    std::size_t gatheredCount_ = 0;       // from gathered_[0] to the end of the last piece
    std::uint64_t gatheredPosition_ = 0;  // where gathered_[0] belongs
    std::size_t bridgedGap_ = 0;
    std::size_t blockBytesRead_ = 0;  // how much of the block holds the file's bytes
    std::uint64_t size_ = 0;
};

}  // namespace terrafold
