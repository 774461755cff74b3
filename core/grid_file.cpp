/*
 * Turns the grid's cells into bytes one row at a time and hands each full row to the output file,
 * once the path is known not to be a file the workspace was loaded from.
 */
#include "core/grid_file.h"

#include <bit>
#include <cstdint>
#include <vector>

#include "core/io/little_endian.h"
#include "core/read_files.h"
#include "core/write_output_file.h"

namespace terrafold {

OperationResult writeGridFile(const Workspace& workspace, const std::filesystem::path& path)
{
    OperationResult refused = refuseFileThatIsRead({path}, workspace.loadedFiles,
                                                   ", which the grid file would write over; choose another file");
    if (!refused) return refused;
    const MapGrid& grid = workspace.grid;
    return writeOutputFile(path, [&grid](OutputFile& out) {
        std::vector<std::uint8_t> row(std::size_t{MapGrid::kSize} * 4);
        for (int r = 0; r < MapGrid::kSize; ++r) {
            for (int c = 0; c < MapGrid::kSize; ++c) {
                // The cast keeps the float's exact bits, whatever the host's byte order: 1.0f is
                // 0x3F800000 and goes out as 00 00 80 3F.
                putLittleEndian32(&row[static_cast<std::size_t>(c) * 4], std::bit_cast<std::uint32_t>(grid.at(r, c)));
            }
            out.write(row.data(), row.size());
        }
    });
}

}  // namespace terrafold
