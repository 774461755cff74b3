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
void copySamples(std::span<const std::int16_t> heights, std::optional<std::int16_t> voidCode, std::int16_t missingCode,
                 std::span<std::int16_t> samples, HeightSummary& summary);

// Copies a row of composed int16 heights (in int32, `noHeight` where there
// is none) into matrix samples, `missingCode` for those, and counts them
// into `summary` as convertHeights would count the same heights.
void copyComposedSamples(std::span<const std::int32_t> heights, std::int32_t noHeight, std::int16_t missingCode,
                         std::span<std::int16_t> samples, HeightSummary& summary);

}  // namespace terrafold::dem
