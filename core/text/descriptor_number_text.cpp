#include "core/text/descriptor_number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace terrafold {
namespace {

constexpr int kSignificantDigits = 6;

// Enough digits after the first for the exact decimal expansion of any
// double (at most 767 significant digits), so the rounding below sees the
// true value and not one already rounded half to even.
constexpr int kExactPrecision = 800;

// A magnitude rounded to six significant digits: digits d.ddddd x 10^exponent.
struct RoundedDecimal {
    std::string digits;  // exactly six, the first nonzero
    int exponent = 0;
};

RoundedDecimal roundToSignificantDigits(double magnitude)
{
    char text[kExactPrecision + 16];
    auto end = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, kExactPrecision).ptr;
    std::string exact(text, end);  // "d.ddd...e[+-]xx"
    std::size_t exponentAt = exact.find('e');
    RoundedDecimal rounded;
    rounded.exponent = std::atoi(exact.c_str() + exponentAt + 1);
    std::string digits = exact.substr(0, 1) + exact.substr(2, kSignificantDigits);
    rounded.digits = digits.substr(0, kSignificantDigits);
    if (digits[kSignificantDigits] < '5') return rounded;

    // Halfway or more: away from zero, carrying through the nines.
    int at = kSignificantDigits - 1;
    while (at >= 0 && rounded.digits[at] == '9') rounded.digits[at--] = '0';
    if (at >= 0) {
        ++rounded.digits[at];
    } else {
        rounded.digits.front() = '1';  // every digit carried to 0: 999999 becomes 100000
        ++rounded.exponent;
    }
    return rounded;
}

std::string withoutTrailingZeros(std::string digits)
{
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    return digits;
}

std::string exponentForm(const RoundedDecimal& rounded)
{
    std::string fraction = withoutTrailingZeros(rounded.digits.substr(1));
    std::string text = rounded.digits.substr(0, 1);
    if (!fraction.empty()) text += "." + fraction;
    std::string exponentDigits = std::to_string(std::abs(rounded.exponent));
    if (exponentDigits.size() < 3) exponentDigits.insert(0, 3 - exponentDigits.size(), '0');
    return text + "e" + (rounded.exponent < 0 ? "-" : "+") + exponentDigits;
}

// 5 - exponent digits after the point, for exponents -4 to 5.
std::string fixedForm(const RoundedDecimal& rounded)
{
    std::string integerPart;
    std::string fraction;
    if (rounded.exponent < 0) {
        integerPart = "0";
        fraction = std::string(static_cast<std::size_t>(-rounded.exponent - 1), '0') + rounded.digits;
    } else {
        auto pointAt = static_cast<std::size_t>(rounded.exponent) + 1;
        integerPart = rounded.digits.substr(0, pointAt);
        fraction = rounded.digits.substr(pointAt);
    }
    fraction = withoutTrailingZeros(fraction);
    return fraction.empty() ? integerPart : integerPart + "." + fraction;
}

}  // namespace

std::string decimalText(double value)
{
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return "0";

    RoundedDecimal rounded = roundToSignificantDigits(std::fabs(value));
    bool exponential = rounded.exponent < -4 || rounded.exponent >= kSignificantDigits;
    std::string text = exponential ? exponentForm(rounded) : fixedForm(rounded);
    return value < 0 ? "-" + text : text;
}

std::string integerText(std::int32_t value)
{
    char text[16];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

}  // namespace terrafold
