#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "core/large_block.h"

namespace terrafold {

// A binary output written through one large buffer, whose every write,
// repositioning and the closing are checked. A file that was not committed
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
    void seek(std::uint64_t position);

    // Flushes and closes. False, with the file removed, when any write,
    // repositioning or the closing failed.
    bool commit();

    // errno of the first failure, 0 while none.
    int errorNumber() const { return errorNumber_; }

private:
    void fail();
    void abandon();

    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, FileCloser> file_;
    LargeBlock<char> buffer_;
    std::filesystem::path path_;
    int errorNumber_ = 0;
};

}  // namespace terrafold
