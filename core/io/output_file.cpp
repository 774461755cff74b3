#include "core/io/output_file.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace terrafold {
namespace {
constexpr std::size_t kBufferSize = kLargeBlockGranule;
}

OutputFile::~OutputFile() { abandon(); }

bool OutputFile::create(const std::filesystem::path& path)
{
    abandon();
    if (!file_.open(path, PosixFile::Access::create)) return false;
    path_ = path;
    buffer_ = obtainLargeBlock<std::uint8_t>(kBufferSize, LargeBlockContent::leftOver);
    bufferedCount_ = 0;
    return true;
}

void OutputFile::write(const void* bytes, std::size_t size)
{
    const auto* next = static_cast<const std::uint8_t*>(bytes);
    while (file_.isOpen() && file_.errorNumber() == 0 && size > 0) {
        std::size_t room = std::min(size, kBufferSize - bufferedCount_);
        std::memcpy(buffer_.get() + bufferedCount_, next, room);
        bufferedCount_ += room;
        next += room;
        size -= room;
        if (bufferedCount_ == kBufferSize) sendBuffered();
    }
}

// Written at the file offset, not at a position: the output may be a pipe.
void OutputFile::sendBuffered()
{
    if (bufferedCount_ > 0 && file_.errorNumber() == 0) file_.append(buffer_.get(), bufferedCount_);
    bufferedCount_ = 0;
}

bool OutputFile::commit()
{
    if (!file_.isOpen()) return false;
    sendBuffered();
    file_.close();
    buffer_.reset();
    if (file_.errorNumber() != 0) {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
        return false;
    }
    return true;
}

void OutputFile::abandon()
{
    if (!file_.isOpen()) return;
    file_.close();
    buffer_.reset();
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

}  // namespace terrafold
