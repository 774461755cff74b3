/*
 * Gives each test a scratch folder of its own, plus small helpers that read, write and link files.
 * The folder lives as long as its TempFolder object; the helpers keep no state and work on the
 * paths they are given.
 */
#include "tests/support/temp_folder.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace terrafold::testing {

// A random name, taken only if no folder has it yet: creating a folder
// fails when the name exists, on every system, so two tests never share one.
TempFolder::TempFolder()
{
    std::random_device seed;
    std::mt19937_64 random{(std::uint64_t{seed()} << 32) | seed()};
    const auto parent = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = parent / ("terrafold-test-" + std::to_string(random()));
        // A folder already there gives false, not an exception, so the loop draws another number;
        // a failure such as a missing parent throws at once.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // With the error code a failed removal does not throw, which from a destructor would end the
    // whole test program.
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path)
{
    // A file that cannot be opened reads as an empty vector, just like an empty file.
    std::ifstream in{path, std::ios::binary};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out{path, std::ios::binary | std::ios::trunc};
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void writeTextFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out{path, std::ios::binary | std::ios::trunc};
    out << text;
}

void linkInFolder(const std::filesystem::path& folder, const std::string& target, const std::string& link)
{
#ifdef _WIN32
    std::filesystem::create_hard_link(folder / pathFromUtf8(target), folder / pathFromUtf8(link));
#else
    std::filesystem::create_symlink(pathFromUtf8(target), folder / pathFromUtf8(link));
#endif
}

}  // namespace terrafold::testing
