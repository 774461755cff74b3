/*
 * Writes test matrices as a text header beside a raw sample file, reads such samples back, and
 * generates samples whose values reveal their place. writeMatrix joins the pieces; the others also
 * serve alone when a test needs only one of the two files.
 */
#include "tests/support/matrix_fixture.h"

#include <fstream>

#include "core/io/utf8_paths.h"
#include "tests/support/temp_folder.h"

namespace terrafold::testing {

std::string headerText(const HeaderValues& v)
{
    // The entry names differ from those matrixHeaderText writes, but each value stands at the same
    // position. The title, unit and reference entries hold places, so removing one would shift the
    // values after it. Values go in as plain text, so a test may supply something that is not a
    // number.
    return "ncols_title = dem\n"
           "data_type = " +
           v.type +
           "\n"
           "unit = metres\n"
           "min_x = " +
           v.west +
           "\n"
           "min_y = " +
           v.south +
           "\n"
           "max_x = " +
           v.east +
           "\n"
           "max_y = " +
           v.north +
           "\n"
           "rows = " +
           v.rows +
           "\n"
           "columns = " +
           v.columns +
           "\n"
           "reference = none\n"
           "min_value = " +
           v.heightMin +
           "\n"
           "max_value = " +
           v.heightMax +
           "\n"
           "flag_value = " +
           v.missingValue + "\n";
}

void writeHeader(const std::filesystem::path& path, const HeaderValues& values)
{
    writeTextFile(path, headerText(values));
}

void writeSamples(const std::filesystem::path& path, const std::vector<std::int16_t>& samples)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(samples.size() * 2);
    // Split by shifts, so the low byte comes first on any machine: 1000 is stored as E8 03.
    for (std::int16_t sample : samples) {
        auto v = static_cast<std::uint16_t>(sample);
        bytes.push_back(static_cast<std::uint8_t>(v));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    writeFileBytes(path, bytes);
}

std::vector<std::int16_t> readSamples(const std::filesystem::path& path)
{
    auto bytes = readFileBytes(path);
    // An odd last byte is dropped.
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The narrowing restores the sign: bytes F1 D8 make 0xD8F1, which is -9999.
        samples[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    return samples;
}

void writeMatrix(const std::filesystem::path& folder, const std::string& stem, std::int32_t rows, std::int32_t columns,
                 const std::vector<std::int16_t>& samples, HeaderValues header)
{
    // Replaces whatever counts the caller's header held. They are not compared with the number of
    // samples, so a test can write a file that is too short or too long.
    header.rows = std::to_string(rows);
    header.columns = std::to_string(columns);
    writeHeader(folder / pathFromUtf8(stem + ".hdr"), header);
    writeSamples(folder / pathFromUtf8(stem + ".bin"), samples);
}

std::vector<std::int16_t> countingSamples(std::size_t count)
{
    std::vector<std::int16_t> samples(count);
    // Values pass the int16 limit at k = 31768 and go on from -32768, so they stay distinct for up
    // to 65536 samples.
    for (std::size_t k = 0; k < count; ++k) samples[k] = static_cast<std::int16_t>(1000 + k);
    return samples;
}

std::vector<std::int16_t> placeSamples(std::int32_t rows, std::int32_t columns)
{
    std::vector<std::int16_t> samples;
    // Distinct only up to 100 columns, since (0, 100) and (1, 0) would both be 100.
    for (std::int32_t i = 0; i < rows; ++i)
        for (std::int32_t j = 0; j < columns; ++j) samples.push_back(static_cast<std::int16_t>(100 * i + j));
    return samples;
}

}  // namespace terrafold::testing
