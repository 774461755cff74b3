#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace terrafold {

// An existing binary file rewritten in place: never created, never cut, its
// length unchanged by writes inside it. Writes go through one large buffer
// and the stream is repositioned only where a write does not follow the one
// before it, so rows that lie back to back leave as large writes. Every
// write, repositioning and the closing are checked.
class InPlaceFile {
public:
    InPlaceFile() = default;
    InPlaceFile(const InPlaceFile&) = delete;
    InPlaceFile& operator=(const InPlaceFile&) = delete;

    // Opens for reading and writing. False when the file does not exist, is
    // a folder or may not be written.
    bool open(const std::filesystem::path& path);

    // The file's length when it was opened.
    std::uint64_t size() const { return size_; }

    void writeAt(std::uint64_t position, const void* bytes, std::size_t count);

    // Flushes and closes. False when any write, repositioning or the closing
    // failed.
    bool close();

    // errno of the first failure, 0 while none.
    int errorNumber() const { return errorNumber_; }

private:
    void fail();

    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    // The buffer is declared first so that it outlives the stream, whose
    // closing flushes through it.
    std::unique_ptr<char[]> buffer_;
    std::unique_ptr<std::FILE, FileCloser> file_;
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;  // where the stream stands
    int errorNumber_ = 0;
};

}  // namespace terrafold
