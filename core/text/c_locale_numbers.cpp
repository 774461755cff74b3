#include "core/text/c_locale_numbers.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace terrafold {
namespace {

// The blanks strtod skips in the "C" locale.
bool isCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

bool isHexDigit(char c) { return isDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// "0x" followed by what can start a hexadecimal number: a digit, or a point
// and a digit.
bool startsHexNumber(const char* text)
{
    if (text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return false;
    return isHexDigit(text[2]) || (text[2] == '.' && isHexDigit(text[3]));
}

// For a number from_chars found out of range: whether its magnitude is at
// least 1 (so it overflowed) rather than below (so it underflowed). Its
// first significant digit's place, plus the exponent, tells which.
bool isOverflow(const char* first, const char* last, bool hex)
{
    auto isDigit = [hex](char c) { return hex ? isHexDigit(c) : isDecimalDigit(c); };
    const char exponentLetter = hex ? 'p' : 'e';
    long long place = 0;  // of the first significant digit, in digits
    bool significant = false;
    bool afterPoint = false;
    const char* next = first;
    for (; next != last && (isDigit(*next) || *next == '.'); ++next) {
        if (*next == '.') {
            afterPoint = true;
        } else if (!significant && *next != '0') {
            significant = true;
        } else if (significant && !afterPoint) {
            ++place;
        }
        if (!significant && afterPoint && *next != '.') --place;
    }
    if (!significant) return false;
    long long exponent = 0;
    if (next != last && (*next == exponentLetter || *next == exponentLetter - 'a' + 'A')) {
        ++next;
        bool negative = next != last && *next == '-';
        if (next != last && (*next == '-' || *next == '+')) ++next;
        // Any exponent this long decides the direction alone.
        for (; next != last && isDecimalDigit(*next); ++next) {
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (*next - '0');
        }
        if (negative) exponent = -exponent;
    }
    // A hexadecimal digit holds four bits of the binary exponent.
    return (hex ? place * 4 : place) + exponent >= 0;
}

}  // namespace

// strtod's grammar, read by std::from_chars, which never looks at a locale:
// blanks, a sign, then a decimal number, a "0x" hexadecimal one, "inf",
// "infinity" or "nan". A number out of range is HUGE_VAL or 0, as strtod
// gives it; no number at all is 0 with `end` at the text's start.
double strtodInCLocale(const char* text, char** end)
{
    const char* next = text;
    while (isCSpace(*next)) ++next;
    const bool negative = *next == '-';
    if (*next == '+' || *next == '-') ++next;
    const char* last = next + std::strlen(next);

    const bool hex = startsHexNumber(next);
    const char* first = hex ? next + 2 : next;
    double value = 0;
    std::from_chars_result read{};
    // from_chars takes a sign of its own; strtod takes only one.
    if (*first != '-') {
        read = std::from_chars(first, last, value, hex ? std::chars_format::hex : std::chars_format::general);
    } else {
        read = {first, std::errc::invalid_argument};
    }

    if (read.ec == std::errc::invalid_argument) {
        if (end != nullptr) *end = const_cast<char*>(text);
        return 0;
    }
    if (read.ec == std::errc::result_out_of_range) {
        value = isOverflow(first, read.ptr, hex) ? HUGE_VAL : 0.0;
    }
    if (end != nullptr) *end = const_cast<char*>(read.ptr);
    return negative ? -value : value;
}

}  // namespace terrafold
