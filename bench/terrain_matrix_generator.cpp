// Writes a realistic test matrix for the benchmarks: fractal terrain (summed
// octaves of value noise) with about 0.5% of the samples missing, its text
// header, and a GDAL VRT that reads the same bytes, so that terrafold-cli and
// gdal_translate work on one file.
//
//   terrain_matrix_generator FOLDER NAME COLUMNS ROWS WEST SOUTH EAST NORTH
//
// gives FOLDER/NAME.bin, FOLDER/NAME.hdr and FOLDER/NAME.vrt. The same
// arguments always give the same bytes. The terrain is made one row at a
// time, so even the largest matrix needs only a few rows of memory.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::int16_t kMissingValue = -9999;
constexpr double kMissingShare = 0.005;
constexpr int kOctaves = 10;
constexpr double kLowest = -120;   // a little sea below the coast
constexpr double kHighest = 4600;  // an alpine summit

struct MatrixRecipe {
    fs::path folder;
    std::string name;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    double west = 0, south = 0, east = 0, north = 0;
};

std::uint64_t mix(std::uint64_t value)
{
    value ^= value >> 33;
    value *= 0xff51afd7ed558ccdULL;
    value ^= value >> 33;
    value *= 0xc4ceb9fe1a85ec53ULL;
    value ^= value >> 33;
    return value;
}

// A reproducible value in [0, 1) for a pair of integers.
double hashValue(std::uint64_t salt, std::int64_t x, std::int64_t y)
{
    std::uint64_t key = mix(salt * 0x9E3779B97F4A7C15ULL ^
                            mix(static_cast<std::uint64_t>(x) * 0xD1B54A32D192ED03ULL ^ static_cast<std::uint64_t>(y)));
    return static_cast<double>(key >> 11) * 0x1.0p-53;
}

// Random values on a wrapping lattice, shared by every octave: a table look-up
// is much cheaper per sample than hashing each lattice point.
class Lattice {
public:
    static constexpr std::size_t kSide = 1024;

    Lattice() : values_(kSide * kSide)
    {
        for (std::size_t y = 0; y < kSide; ++y)
            for (std::size_t x = 0; x < kSide; ++x)
                values_[y * kSide + x] =
                    static_cast<float>(hashValue(1, static_cast<std::int64_t>(x), static_cast<std::int64_t>(y)));
    }

    double at(std::int64_t x, std::int64_t y) const
    {
        return values_[(static_cast<std::size_t>(y) & (kSide - 1)) * kSide +
                       (static_cast<std::size_t>(x) & (kSide - 1))];
    }

private:
    std::vector<float> values_;
};

double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// One octave of value noise, turned by its own angle and shifted by its own
// offset, so that no lattice lines up with the matrix or with another octave.
struct Octave {
    double cosine = 1, sine = 0, frequency = 1, amplitude = 1, shiftX = 0, shiftY = 0;

    double at(const Lattice& lattice, double column, double row) const
    {
        double u = (column * cosine - row * sine) * frequency + shiftX;
        double v = (column * sine + row * cosine) * frequency + shiftY;
        double floorU = std::floor(u), floorV = std::floor(v);
        auto x = static_cast<std::int64_t>(floorU), y = static_cast<std::int64_t>(floorV);
        double tx = fade(u - floorU), ty = fade(v - floorV);
        double upper = lattice.at(x, y) + (lattice.at(x + 1, y) - lattice.at(x, y)) * tx;
        double lower = lattice.at(x, y + 1) + (lattice.at(x + 1, y + 1) - lattice.at(x, y + 1)) * tx;
        return amplitude * (upper + (lower - upper) * ty);
    }
};

// The coarsest octave spans the matrix about twice; each next one is half as
// long and, a little more than half as strong, so ridges keep some texture.
std::vector<Octave> makeOctaves(const MatrixRecipe& recipe)
{
    std::vector<Octave> octaves;
    double wavelength = std::max(recipe.columns, recipe.rows) / 2.0;
    double amplitude = 1;
    for (int index = 0; index < kOctaves && wavelength >= 2; ++index) {
        double angle = 6.283185307179586 * hashValue(2, index, 0);
        octaves.push_back({std::cos(angle), std::sin(angle), 1 / wavelength, amplitude, 1000 * hashValue(3, index, 0),
                           1000 * hashValue(4, index, 0)});
        wavelength /= 2;
        amplitude *= 0.55;
    }
    return octaves;
}

// Wide lowlands and sharp summits in kLowest..kHighest: the octaves' sum,
// which gathers around the middle, is spread and then raised to a power.
std::int16_t heightSample(double noise)
{
    double spread = std::clamp((noise - 0.25) * 2.0, 0.0, 1.0);
    double shaped = std::pow(spread, 1.6);
    return static_cast<std::int16_t>(std::lround(kLowest + shaped * (kHighest - kLowest)));
}

bool isMissing(std::int32_t row, std::int32_t column) { return hashValue(99, column, row) < kMissingShare; }

void makeRow(const Lattice& lattice, const std::vector<Octave>& octaves, double total, std::int32_t row,
             std::vector<char>& bytes)
{
    auto columns = static_cast<std::int32_t>(bytes.size() / 2);
    for (std::int32_t column = 0; column < columns; ++column) {
        double noise = 0;
        for (const Octave& octave : octaves) noise += octave.at(lattice, column, row);
        std::int16_t sample = isMissing(row, column) ? kMissingValue : heightSample(noise / total);
        auto bits = static_cast<std::uint16_t>(sample);
        bytes[2 * static_cast<std::size_t>(column)] = static_cast<char>(bits & 0xFF);
        bytes[2 * static_cast<std::size_t>(column) + 1] = static_cast<char>(bits >> 8);
    }
}

bool writeSamples(const MatrixRecipe& recipe)
{
    std::ofstream out{recipe.folder / (recipe.name + ".bin"), std::ios::binary};
    Lattice lattice;
    std::vector<Octave> octaves = makeOctaves(recipe);
    double total = 0;
    for (const Octave& octave : octaves) total += octave.amplitude;
    std::vector<char> bytes(2 * static_cast<std::size_t>(recipe.columns));
    for (std::int32_t row = 0; row < recipe.rows && out; ++row) {
        makeRow(lattice, octaves, total, row, bytes);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    out.close();
    return static_cast<bool>(out);
}

// Thirteen "name = value" entries: each value lands on the token position
// the header reader takes it from.
bool writeHeader(const MatrixRecipe& recipe)
{
    std::ofstream out{recipe.folder / (recipe.name + ".hdr")};
    out << "ncols_title = dem\n"
        << "data_type = int16\n"
        << "unit = metres\n"
        << "min_x = " << recipe.west << "\n"
        << "min_y = " << recipe.south << "\n"
        << "max_x = " << recipe.east << "\n"
        << "max_y = " << recipe.north << "\n"
        << "rows = " << recipe.rows << "\n"
        << "columns = " << recipe.columns << "\n"
        << "reference = none\n"
        << "min_value = " << kLowest << "\n"
        << "max_value = " << kHighest << "\n"
        << "flag_value = " << kMissingValue << "\n";
    out.close();
    return static_cast<bool>(out);
}

// The raw samples as GDAL sees them: one Int16 little-endian band over the
// matrix file itself, no copy.
bool writeVrt(const MatrixRecipe& recipe)
{
    std::ofstream out{recipe.folder / (recipe.name + ".vrt")};
    out.precision(12);
    out << "<VRTDataset rasterXSize=\"" << recipe.columns << "\" rasterYSize=\"" << recipe.rows << "\">\n"
        << "  <SRS>EPSG:4326</SRS>\n"
        << "  <GeoTransform>" << recipe.west << ", " << (recipe.east - recipe.west) / recipe.columns << ", 0, "
        << recipe.north << ", 0, " << -(recipe.north - recipe.south) / recipe.rows << "</GeoTransform>\n"
        << "  <VRTRasterBand dataType=\"Int16\" band=\"1\" subClass=\"VRTRawRasterBand\">\n"
        << "    <NoDataValue>" << kMissingValue << "</NoDataValue>\n"
        << "    <SourceFilename relativeToVRT=\"1\">" << recipe.name << ".bin</SourceFilename>\n"
        << "    <ImageOffset>0</ImageOffset>\n"
        << "    <PixelOffset>2</PixelOffset>\n"
        << "    <LineOffset>" << 2 * static_cast<std::int64_t>(recipe.columns) << "</LineOffset>\n"
        << "    <ByteOrder>LSB</ByteOrder>\n"
        << "  </VRTRasterBand>\n"
        << "</VRTDataset>\n";
    out.close();
    return static_cast<bool>(out);
}

bool parseArguments(int argc, char** argv, MatrixRecipe& recipe)
{
    if (argc != 9) return false;
    recipe.folder = argv[1];
    recipe.name = argv[2];
    recipe.columns = std::atoi(argv[3]);
    recipe.rows = std::atoi(argv[4]);
    recipe.west = std::strtod(argv[5], nullptr);
    recipe.south = std::strtod(argv[6], nullptr);
    recipe.east = std::strtod(argv[7], nullptr);
    recipe.north = std::strtod(argv[8], nullptr);
    return recipe.columns > 1 && recipe.rows > 1 && !recipe.name.empty();
}

}  // namespace

int main(int argc, char** argv)
{
    MatrixRecipe recipe;
    if (!parseArguments(argc, argv, recipe)) {
        std::cerr << "usage: terrain_matrix_generator FOLDER NAME COLUMNS ROWS WEST SOUTH EAST NORTH\n";
        return 2;
    }
    if (!writeSamples(recipe) || !writeHeader(recipe) || !writeVrt(recipe)) {
        std::cerr << "terrain_matrix_generator: cannot write " << (recipe.folder / recipe.name).string() << ".*\n";
        return 1;
    }
    return 0;
}
