#pragma once

// A binary output written front to back through one buffer, that appears
// whole or not at all.

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "core/io/file_lock.h"
#include "core/io/large_block.h"
#include "core/io/system_file.h"

namespace terrafold {

// A binary output written front to back through one large buffer, whose
// every write and the closing are checked. A regular file is written under
// a new temporary name beside it, locked while this run writes it, and
// renamed over the earlier file only once committed whole, so a failure or
// an interruption leaves the earlier file as it was and no part of the new
// one, and a run killed outright leaves a temporary that a later clean-up
// can tell for abandoned. A pipe or a device (/dev/stdout) is written as it
// goes: there is nothing to replace, and nothing is removed. A link is
// written through (the file it leads to is replaced) where the rule for
// shared folders lets the running user follow it.
class OutputFile {
public:
    enum class Placement {
        replaceWhenWhole,  // through a temporary file, renamed over `path` by commit()
        inPlace,           // `path` is itself a temporary name its caller renames
    };

    enum class Durability {
        whenTheSystemWrites,  // the system's cache decides when the bytes reach the disk
        onDiskWhenCommitted,  // commit() waits until they are on the disk
    };

    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();  // abandons (and removes) a file not yet committed

    // Opens the file to write. False when it cannot be created (a folder of
    // that name gives EISDIR, an earlier file the user may not write
    // EACCES); the earlier file is then untouched.
    bool create(const std::filesystem::path& path, Placement placement = Placement::replaceWhenWhole,
                Durability durability = Durability::whenTheSystemWrites);

    void write(const void* bytes, std::size_t size);

    // Writes at `position` instead, after what the buffer holds: for a file
    // made out of order, which only a file of this run's own can be (never
    // a pipe or a device). Any gap is left to later writes.
    void writeAt(std::uint64_t position, const void* bytes, std::size_t size);

    // Sends what is buffered, closes, and puts the file in place with the
    // earlier file's owner and permissions. False,
    // with the new file removed and the earlier one kept, when any write,
    // the closing or the renaming failed.
    bool commit();

    // errno of the first failure, 0 while none.
    int errorNumber() const { return placingError_ != 0 ? placingError_ : file_.errorNumber(); }

private:
    void sendBuffered();
    void sent(std::size_t size);
    void abandon();
    bool createTemporary();
    bool open(SystemFile::Access access);
    void startBuffer();

    SystemFile file_;
    FileLock temporaryLock_;  // held from creating the temporary until it is renamed or removed
    LargeBlock<std::uint8_t> buffer_;
    std::size_t bufferedCount_ = 0;
    std::filesystem::path path_;       // where the bytes go now
    std::filesystem::path finalPath_;  // where they end up; empty when that is path_
    bool removable_ = false;           // path_ is a file of our own, removed unless committed
    Durability durability_ = Durability::whenTheSystemWrites;
    std::uint64_t unstartedBytes_ = 0;  // sent since the disk was last asked to start writing
    int placingError_ = 0;              // refusing the earlier file, or the renaming over it
};

}  // namespace terrafold
