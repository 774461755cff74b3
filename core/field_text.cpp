/*
 * Turns typed field text into numbers and numbers back into text. Both parsers share one path: the
 * text is cut and stripped, converted, then refused if it is a doubtful zero or has leftovers.
 * Refusal is an empty optional, so a typed 0 stays distinct from bad input.
 */
#include "core/field_text.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <limits>

#include "core/text/c_locale_numbers.h"

namespace terrafold {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The part of the text that is read, without its leading blanks and tabs.
std::string readableText(std::string_view text)
{
    // The cut comes before the blanks are skipped, so leading blanks use up part of the 31
    // characters.
    text = text.substr(0, kMaxFieldTextLength);
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    return std::string{text};
}

bool onlyBlanksFrom(const char* rest)
{
    while (isBlank(*rest)) ++rest;
    return *rest == '\0';
}

}  // namespace

std::optional<float> parseFloatField(std::string_view text)
{
    std::string readable = readableText(text);
    char* rest = nullptr;
    double value = strtodInCLocale(readable.c_str(), &rest);
    // Empty or all-blank text also ends here: it converts to 0 and its first character is the
    // terminator.
    if (value == 0.0 && readable.c_str()[0] != '0') return std::nullopt;
    if (!onlyBlanksFrom(rest)) return std::nullopt;
    return static_cast<float>(value);
}

std::optional<std::int32_t> parseIntegerField(std::string_view text)
{
    std::string readable = readableText(text);
    char* rest = nullptr;
    errno = 0;
    long long value = std::strtoll(readable.c_str(), &rest, 10);
    if (value == 0 && readable.c_str()[0] != '0') return std::nullopt;
    if (!onlyBlanksFrom(rest)) return std::nullopt;
    // strtoll saturates at its own 64-bit limits, so longer digit runs still clamp correctly:
    // 3000000000 gives 2147483647.
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

std::string floatFieldText(float value)
{
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::general, 6).ptr;
    return std::string(text, end);
}

std::string integerFieldText(std::int32_t value) { return std::to_string(value); }

}  // namespace terrafold
