#pragma once

// Field text: how the dialog's numeric fields turn typed text into values
// and values into text, shared by the dialog's exchange and the command
// line's options so both take the same text the same way.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace terrafold {

// The text of the dialog's numeric fields, both ways, in the "C" locale.
// Taking a value in: at most 31 characters are read; blanks and tabs around
// the number are skipped; a text that converts to 0 without starting with the
// digit 0 ("-0", ".00", "abc"), or that has anything left after the number, is
// refused (no value).
constexpr std::size_t kMaxFieldTextLength = 31;

// strtod rules; the value is held as the nearest single-precision float.
std::optional<float> parseFloatField(std::string_view text);

// strtol rules in base 10; beyond 32 bits the nearest 32-bit limit.
std::optional<std::int32_t> parseIntegerField(std::string_view text);

// Showing a value: "%.6g" for a float, a plain signed decimal for an integer.
std::string floatFieldText(float value);
std::string integerFieldText(std::int32_t value);

}  // namespace terrafold
