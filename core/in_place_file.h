#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "core/large_block.h"

namespace terrafold {

// An existing binary file rewritten in place: never created, never cut, its
// length unchanged by writes inside it. Writes that follow each other gather
// in one large buffer and leave as one positioned write; a write elsewhere
// sends what was gathered first. The file is never read: a buffered stream
// opened for reading and writing would read a buffer's worth at every
// repositioning. Every write and the closing are checked.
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

    // Sends what was gathered and closes. False when any write or the
    // closing failed.
    bool close();

    // errno of the first failure, 0 while none.
    int errorNumber() const { return errorNumber_; }

private:
    void sendGathered();
    void writeThrough(std::uint64_t position, const void* bytes, std::size_t count);
    void fail();

    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, FileCloser> file_;
    LargeBlock<std::uint8_t> gathered_;
    std::size_t gatheredCount_ = 0;
    std::uint64_t gatheredPosition_ = 0;  // where gathered_[0] belongs
    std::uint64_t size_ = 0;
    int errorNumber_ = 0;
};

}  // namespace terrafold
