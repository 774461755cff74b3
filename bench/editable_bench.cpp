// Export and import of the editable bitmap for square matrices of growing
// size. Both stream through fixed buffers, so the peak resident memory
// ("peak_rss_MiB") stays the same whatever the size, while the time grows
// with the file.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/editable_export.h"
#include "core/editable_import.h"

namespace {

namespace fs = std::filesystem;

// Holds one benchmark's files in a folder of its own, so that the destructor clears the matrix and
// the bitmap together.
class ScratchFolder {
public:
    ScratchFolder()
    {
        // mkdtemp overwrites the six X's in place, so the pattern needs a writable buffer and must
        // end with them.
        std::string pattern = (fs::temp_directory_path() / "terrafold-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchFolder()
    {
        // With an error code remove_all reports a failure instead of throwing, which a destructor
        // must not do.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Written a row at a time, so the fixture itself does not raise the peak.
void writeMatrix(const fs::path& path, std::int32_t side)
{
    std::ofstream out{path, std::ios::binary};
    std::vector<char> row(static_cast<std::size_t>(side) * 2);
    for (std::int32_t i = 0; i < side; ++i) {
        for (std::int32_t j = 0; j < side; ++j) {
            // The pattern stays below 9000, within two bytes. The low byte goes first: 8999 is
            // 0x2327 and is stored as 0x27, 0x23.
            auto sample = static_cast<std::uint16_t>((i * 31 + j * 7) % 9000);
            row[std::size_t{2} * j] = static_cast<char>(sample);
            row[2 * j + 1] = static_cast<char>(sample >> 8);
        }
        out.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
}

double peakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB. It is the peak of the whole process and never falls, so a
    // later benchmark reports at least what an earlier one reached.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void reportSize(benchmark::State& state, std::int32_t side)
{
    // The cast comes first to keep the product in 64 bits: at side 8192 one pass is 2^27 bytes,
    // and 16 passes already exceed a 32-bit int.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * side * side * 2);
    state.counters["peak_rss_MiB"] = peakResidentMiB();
}

void BM_ExportEditableBitmap(benchmark::State& state)
{
    auto side = static_cast<std::int32_t>(state.range(0));
    ScratchFolder folder;
    // The matrix is written before the loop, so its cost is not timed.
    writeMatrix(folder.path() / "m.bin", side);
    for (auto _ : state) {
        bool written = static_cast<bool>(
            terrafold::exportEditableBitmapFile(folder.path() / "m.bin", side, side, folder.path() / "editable.bmp"));
        if (!written) state.SkipWithError("export failed");
    }
    reportSize(state, side);
}

void BM_ImportEditableBitmap(benchmark::State& state)
{
    auto side = static_cast<std::int32_t>(state.range(0));
    ScratchFolder folder;
    writeMatrix(folder.path() / "m.bin", side);
    // The picture is made once, untimed, from the matrix that the loop then writes back into.
    terrafold::exportEditableBitmapFile(folder.path() / "m.bin", side, side, folder.path() / "editable.bmp");
    for (auto _ : state) {
        bool converted = static_cast<bool>(terrafold::importEditableBitmapFile(
            folder.path() / "editable.bmp", folder.path() / "m.bin", side, side, {}));
        if (!converted) state.SkipWithError("import failed");
    }
    reportSize(state, side);
}

// The sides give matrices of 2, 32 and 128 MiB.
BENCHMARK(BM_ExportEditableBitmap)->Arg(1024)->Arg(4096)->Arg(8192)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportEditableBitmap)->Arg(1024)->Arg(4096)->Arg(8192)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
