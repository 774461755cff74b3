#pragma once

// Heights converted into the matrix's int16 samples, and the summary of
// what they came to.

#include <cstdint>
#include <optional>
#include <span>

namespace terrafold::dem {

// What the matrix's samples came to: the lowest and highest heights written
// (not the missing code), and how many samples carry the missing code.
struct HeightSummary {
    std::int64_t validCount = 0;
    std::int64_t missingCount = 0;
    // Heights that happen to equal the missing code: the load cannot tell
    // them from missing samples.
    std::int64_t heightsEqualToMissingCode = 0;
    std::int16_t lowest = 0;
    std::int16_t highest = 0;
};

// A height as the matrix stores it: rounded to the nearest integer (halves
// away from zero) and held to the int16 range.
std::int16_t matrixSample(double height);

// Converts a row of float or double heights, NaN or infinite where there is none, into matrix samples
// (`missingCode` for those) and counts them into `summary`.
template <typename Height>
void convertHeights(std::span<const Height> heights, std::int16_t missingCode, std::span<std::int16_t> samples,
                    HeightSummary& summary);

// Copies a row of int16 heights as they are into matrix samples, those equal
// to `voidCode` (the input's own no-data code) becoming `missingCode`, and
// counts them into `summary` as convertHeights would count the same heights.
// `samples` may be `heights` itself.
void copySamples(std::span<const std::int16_t> heights, std::optional<std::int16_t> voidCode, std::int16_t missingCode,
                 std::span<std::int16_t> samples, HeightSummary& summary);

// Samples where no input has a height: `missingCode`, counted as missing.
void fillMissingSamples(std::int16_t missingCode, std::span<std::int16_t> samples, HeightSummary& summary);

// One row of an input laid on others: its int16 heights and its no-data code.
struct LaidHeights {
    const std::int16_t* heights = nullptr;
    std::optional<std::int16_t> voidCode;
};

// Lays `layers` on each other sample by sample into matrix samples, a
// later layer's height over an earlier one's, `missingCode` where none
// has a height, and counts them into `summary` as convertHeights would.
void laySamples(std::span<const LaidHeights> layers, std::int16_t missingCode, std::span<std::int16_t> samples,
                HeightSummary& summary);

}  // namespace terrafold::dem
