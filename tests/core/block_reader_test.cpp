#include "core/io/block_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "tests/support/temp_folder.h"

namespace terrafold {
namespace {

using testing::TempFolder;

constexpr std::size_t kMiB = std::size_t{1} << 20;

// A file whose first MiB reads and whose next bytes fail with EIO, as a
// disk's bad sector does: this process's own memory (/proc/self/mem) where a
// 1 MiB file is mapped 4 MiB long. The pages past the file's end cannot be
// brought in, so a read that reaches them stops there and the next fails.
class ReadableThenFailing {
public:
    ReadableThenFailing()
    {
        auto path = folder_ / "one-mib";
        int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        EXPECT_GE(descriptor, 0);
        std::vector<std::uint8_t> bytes(kMiB);
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
        EXPECT_EQ(::write(descriptor, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        mapping_ = mmap(nullptr, kMappedBytes, PROT_READ, MAP_SHARED, descriptor, 0);
        ::close(descriptor);
        EXPECT_NE(mapping_, MAP_FAILED);
    }
    ~ReadableThenFailing() { munmap(mapping_, kMappedBytes); }

    static constexpr const char* path() { return "/proc/self/mem"; }
    std::uint64_t start() const { return reinterpret_cast<std::uintptr_t>(mapping_); }
    const std::uint8_t* readable() const { return static_cast<const std::uint8_t*>(mapping_); }

private:
    static constexpr std::size_t kMappedBytes = 4 * kMiB;
    TempFolder folder_;
    void* mapping_ = nullptr;
};

TEST(SystemFileTest, ReadFailingPartWayGivesWhatCameBeforeWithTheError)
{
    ReadableThenFailing file;
    SystemFile reader;
    ASSERT_TRUE(reader.open(ReadableThenFailing::path(), SystemFile::Access::read));
    std::vector<std::uint8_t> out(3 * kMiB);

    std::size_t got = reader.readAt(file.start(), out.data(), out.size());

    ASSERT_EQ(got, kMiB);
    EXPECT_EQ(std::memcmp(out.data(), file.readable(), kMiB), 0);
    EXPECT_EQ(reader.errorNumber(), EIO);
}

// Every way of reading through the block reader, each stopped part way by
// the failing bytes: nothing of it is handed out as data.
struct FailingRead {
    const char* what;
    std::uint64_t offset;  // from the start of the readable MiB
    std::function<std::size_t(BlockReader&, std::uint64_t position)> read;
};

TEST(BlockReaderTest, ReadFailingPartWayIsReportedNotTakenAsData)
{
    std::vector<std::uint8_t> out(3 * kMiB);
    const std::vector<FailingRead> reads = {
        {"a read larger than the window", 0,
         [&](BlockReader& reader, std::uint64_t position) { return reader.readAt(position, out.data(), out.size()); }},
        {"a read that fills the window", 0,
         [&](BlockReader& reader, std::uint64_t position) { return reader.readAt(position, out.data(), 4096); }},
        {"a view", kMiB / 2,
         [](BlockReader& reader, std::uint64_t position) { return reader.viewAt(position, 4096).size(); }},
    };
    for (const auto& read : reads) {
        SCOPED_TRACE(read.what);
        ReadableThenFailing file;
        BlockReader reader;
        ASSERT_TRUE(reader.open(ReadableThenFailing::path()));

        EXPECT_EQ(read.read(reader, file.start() + read.offset), 0u);
        EXPECT_EQ(reader.errorNumber(), EIO);
        EXPECT_EQ(reader.readAt(file.start(), out.data(), 16), 0u) << "nor after it";
    }
}

}  // namespace
}  // namespace terrafold
