#pragma once

// A new binary file written front to back through one buffer, and removed
// unless it was committed whole.

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "core/io/large_block.h"
#include "core/io/posix_file.h"

namespace terrafold {

// A binary output written front to back through one large buffer, whose
// every write and the closing are checked. A file that was not committed
// whole is removed, so no half-written output is ever left behind as done.
class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();  // abandons (and removes) a file not yet committed

    // Creates the file or cuts it to length 0. False when it cannot be
    // created; an existing file of that name is then untouched.
    bool create(const std::filesystem::path& path);

    void write(const void* bytes, std::size_t size);

    // Sends what is buffered and closes. False, with the file removed, when
    // any write or the closing failed.
    bool commit();

    // errno of the first failure, 0 while none.
    int errorNumber() const { return file_.errorNumber(); }

private:
    void sendBuffered();
    void abandon();

    PosixFile file_;
    LargeBlock<std::uint8_t> buffer_;
    std::size_t bufferedCount_ = 0;
    std::filesystem::path path_;
};

}  // namespace terrafold
