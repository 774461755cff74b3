/*
 * Writes through a stdio stream and keeps the first error; after it, writes and seeks do nothing
 * and commit removes the file. A caller can therefore run create, its writes and seeks, then
 * commit, and test only the first and the last.
 */
#include "core/output_file.h"

#include <cerrno>
#include <system_error>

namespace terrafold {
namespace {
constexpr std::size_t kBufferSize = kLargeBlockGranule;
}

OutputFile::~OutputFile() { abandon(); }

bool OutputFile::create(const std::filesystem::path& path)
{
    abandon();
    errorNumber_ = 0;
    errno = 0;
    file_.reset(std::fopen(path.c_str(), "wb"));
    if (!file_) {
        errorNumber_ = errno != 0 ? errno : EIO;
        return false;
    }
    path_ = path;
    buffer_ = obtainLargeBlock<char>(kBufferSize, LargeBlockContent::leftOver);
    // setvbuf has to come before any other operation on the stream. The stream uses this memory
    // until fclose, so buffer_ is released only after closing.
    std::setvbuf(file_.get(), buffer_.get(), _IOFBF, kBufferSize);
    return true;
}

void OutputFile::write(const void* bytes, std::size_t size)
{
    if (!file_ || errorNumber_ != 0 || size == 0) return;
    if (std::fwrite(bytes, 1, size, file_.get()) != size) fail();
}

void OutputFile::seek(std::uint64_t position)
{
    if (!file_ || errorNumber_ != 0) return;
    if (fseeko(file_.get(), static_cast<off_t>(position), SEEK_SET) != 0) fail();
}

bool OutputFile::commit()
{
    if (!file_) return false;
    if (errorNumber_ == 0 && std::fflush(file_.get()) != 0) fail();
    // release() empties file_, so the abandon() in the destructor returns early and leaves a
    // committed file in place.
    if (std::fclose(file_.release()) != 0 && errorNumber_ == 0) errorNumber_ = errno != 0 ? errno : EIO;
    buffer_.reset();
    if (errorNumber_ != 0) {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
        return false;
    }
    return true;
}

void OutputFile::fail()
{
    if (errorNumber_ == 0) errorNumber_ = errno != 0 ? errno : EIO;
}

void OutputFile::abandon()
{
    if (!file_) return;
    file_.reset();
    buffer_.reset();
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

}  // namespace terrafold
