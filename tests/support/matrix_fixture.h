#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace terrafold::testing {

// What a test header says; written as thirteen "name = value" entries, so
// every value lands at the position the reader takes it from.
struct HeaderValues {
    std::string type = "int16";
    std::string west = "6.5";
    std::string south = "45";
    std::string east = "7.5";
    std::string north = "46";
    std::string rows = "1201";
    std::string columns = "1201";
    std::string heightMin = "210";
    std::string heightMax = "4807";
    std::string missingValue = "-9999";
};

std::string headerText(const HeaderValues& values);

// Writes `name`.hdr-style header text and the raw little-endian samples.
void writeHeader(const std::filesystem::path& path, const HeaderValues& values);
void writeSamples(const std::filesystem::path& path, const std::vector<std::int16_t>& samples);
std::vector<std::int16_t> readSamples(const std::filesystem::path& path);

// Sample k of the matrix is 1000 + k, so every pixel tells where it came from.
std::vector<std::int16_t> countingSamples(std::size_t count);

// Sample (i, j) is 100 i + j, so every value tells its row and column.
std::vector<std::int16_t> placeSamples(std::int32_t rows, std::int32_t columns);

// A matrix "name.bin" with its header "name.hdr" in `folder`, rows x columns
// samples given in file order.
void writeMatrix(const std::filesystem::path& folder, const std::string& stem, std::int32_t rows, std::int32_t columns,
                 const std::vector<std::int16_t>& samples, HeaderValues header = {});

}  // namespace terrafold::testing
