#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace terrafold::fuzz {

void require(bool holds, const char* what)
{
    if (holds) return;
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

namespace {

// Rewriting a file by truncating it makes the file system send its blocks to
// disk when it is closed; in shared memory the two files of every input cost
// no disk writes at all.
std::filesystem::path scratchParent()
{
    std::error_code ignored;
    std::filesystem::path sharedMemory{"/dev/shm"};
    if (std::filesystem::is_directory(sharedMemory, ignored) && access(sharedMemory.c_str(), W_OK) == 0) {
        return sharedMemory;
    }
    return std::filesystem::temp_directory_path();
}

}  // namespace

ScratchFolder::ScratchFolder()
{
    std::string pattern = (scratchParent() / "terrafold-fuzz-XXXXXX").string();
    require(mkdtemp(pattern.data()) != nullptr, "cannot create the scratch folder");
    path_ = pattern;
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void ScratchFolder::write(const std::string& name, const std::uint8_t* bytes, std::size_t count) const
{
    std::ofstream out{path_ / name, std::ios::binary | std::ios::trunc};
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(count));
    out.close();
    require(!out.fail(), "cannot write a file into the scratch folder");
}

std::string ScratchFolder::read(const std::string& name) const
{
    std::ifstream in{path_ / name, std::ios::binary};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace terrafold::fuzz
