#include "core/formats/matrix_header.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <streambuf>

#include "core/formats/matrix_header_layout.h"
#include "core/text/c_locale_numbers.h"

namespace terrafold {
namespace {

// A type token longer than this cannot be "int16"; the rest of it is read
// and dropped so that nothing grows with a hostile header.
constexpr std::size_t kMaxKeptTokenLength = 119;

bool isHeaderSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isOctalDigit(int c) { return c >= '0' && c <= '7'; }
bool isHexDigit(int c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int hexValue(int c)
{
    if (isDigit(c)) return c - '0';
    return (c | 0x20) - 'a' + 10;
}

// The header as a stream of characters with three characters of lookahead:
// a number ends where it cannot continue, and deciding that for "0x" or an
// exponent needs to see past the next character without consuming it.
class HeaderChars {
public:
    static constexpr int kEnd = std::char_traits<char>::eof();

    explicit HeaderChars(std::istream& text) : buffer_(text.rdbuf()) {}

    int peek(std::size_t ahead = 0)
    {
        while (count_ <= ahead) lookahead_[count_++] = fetch();
        return lookahead_[ahead];
    }
    int take()
    {
        int c = peek();
        for (std::size_t i = 1; i < count_; ++i) lookahead_[i - 1] = lookahead_[i];
        --count_;
        return c;
    }
    void skipSpace()
    {
        while (isHeaderSpace(peek())) take();
    }

private:
    int fetch()
    {
        if (buffer_ == nullptr) return kEnd;
        int c = buffer_->sbumpc();
        return c == kEnd ? kEnd : static_cast<unsigned char>(c);
    }

    std::streambuf* buffer_;
    std::array<int, 3> lookahead_{};
    std::size_t count_ = 0;
};

std::string readTextToken(HeaderChars& chars)
{
    std::string token;
    while (chars.peek() != HeaderChars::kEnd && !isHeaderSpace(chars.peek())) {
        int c = chars.take();
        if (token.size() < kMaxKeptTokenLength) token.push_back(static_cast<char>(c));
    }
    return token;
}

enum class NumberStatus { none, ok, overflow };

struct IntegerRead {
    NumberStatus status = NumberStatus::none;
    std::int32_t value = 0;
};

// An optional sign, then "0x" + hex digits, "0" + octal digits, or decimal
// digits; 32 bits signed, the nearest limit on overflow.
IntegerRead readInteger(HeaderChars& chars)
{
    bool negative = false;
    if (chars.peek() == '+' || chars.peek() == '-') negative = chars.take() == '-';
    if (!isDigit(chars.peek())) return {};

    int base = 10;
    if (chars.peek() == '0') {
        bool hexPrefix = (chars.peek(1) == 'x' || chars.peek(1) == 'X') && isHexDigit(chars.peek(2));
        if (hexPrefix) {
            chars.take();
            chars.take();
            base = 16;
        } else {
            base = 8;
        }
    }
    auto continues = [base](int c) { return base == 16 ? isHexDigit(c) : base == 8 ? isOctalDigit(c) : isDigit(c); };

    constexpr std::uint64_t kSaturated = std::uint64_t{1} << 32;
    std::uint64_t magnitude = 0;
    while (continues(chars.peek())) {
        magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(hexValue(chars.take()));
        if (magnitude > kSaturated) magnitude = kSaturated;
    }

    constexpr std::uint64_t kMinMagnitude = std::uint64_t{1} << 31;
    if (negative) {
        if (magnitude > kMinMagnitude) return {NumberStatus::overflow, std::numeric_limits<std::int32_t>::min()};
        return {NumberStatus::ok, static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))};
    }
    if (magnitude > kMinMagnitude - 1) return {NumberStatus::overflow, std::numeric_limits<std::int32_t>::max()};
    return {NumberStatus::ok, static_cast<std::int32_t>(magnitude)};
}

struct DecimalRead {
    NumberStatus status = NumberStatus::none;
    float value = 0;
};

// Converted in double precision, then held in single precision: beyond the
// range a value becomes the largest finite float of its sign, and a nonzero
// double below the smallest normal float becomes that smallest normal value.
// A decimal too small even for a double has already become a zero of its
// sign, and stays one.
float clampToSinglePrecision(double value, bool negative)
{
    if (std::fabs(value) > FLT_MAX) return negative ? -FLT_MAX : FLT_MAX;
    if (value != 0 && std::fabs(value) < FLT_MIN) return negative ? -FLT_MIN : FLT_MIN;
    return static_cast<float>(value);
}

// A decimal token is read whole, but only this much of it is kept for the
// conversion, so that a hostile header cannot make the reader grow without
// bound. Leading zeros are never kept; past the limit the kept digits
// already put the value far beyond single precision, or far below it.
constexpr std::size_t kMaxKeptMantissaLength = 4096;
constexpr std::size_t kMaxKeptExponentDigits = 12;

// An optional sign, digits with at most one point, then an exponent only
// when it is complete ("e", an optional sign, a digit); the number ends
// before the first character that cannot continue it.
DecimalRead readDecimal(HeaderChars& chars)
{
    std::string text;
    bool negative = false;
    if (chars.peek() == '+' || chars.peek() == '-') {
        negative = chars.peek() == '-';
        text.push_back(static_cast<char>(chars.take()));
    }
    bool anyDigit = false;
    bool anyNonzeroDigit = false;
    bool seenPoint = false;
    for (;;) {
        int c = chars.peek();
        if (isDigit(c)) {
            anyDigit = true;
            anyNonzeroDigit = anyNonzeroDigit || c != '0';
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
        chars.take();
        // "-0" keeps its zero (and its sign); "000123" needs none of them.
        bool redundantZero = c == '0' && !anyNonzeroDigit && !seenPoint && isDigit(chars.peek());
        if (!redundantZero && text.size() < kMaxKeptMantissaLength) text.push_back(static_cast<char>(c));
    }
    if (!anyDigit) return {};

    if (chars.peek() == 'e' || chars.peek() == 'E') {
        bool signedExponent = chars.peek(1) == '+' || chars.peek(1) == '-';
        if (isDigit(chars.peek(signedExponent ? 2 : 1))) {
            chars.take();
            text.push_back('e');
            if (signedExponent) text.push_back(static_cast<char>(chars.take()));
            std::string exponentDigits;
            while (isDigit(chars.peek())) {
                int c = chars.take();
                if (c == '0' && exponentDigits.empty()) continue;
                // Any exponent this long saturates the conversion either way.
                if (exponentDigits.size() < kMaxKeptExponentDigits) exponentDigits.push_back(static_cast<char>(c));
            }
            text += exponentDigits.empty() ? "0" : exponentDigits;
        }
    }
    double value = strtodInCLocale(text.c_str(), nullptr);
    return {NumberStatus::ok, clampToSinglePrecision(value, negative)};
}

enum class Kind { type, decimal, integer };

// The positions the tool reads, each with the kind of token it holds and
// the record's field that takes its value; every other token is skipped.
struct HeaderPosition {
    int position;
    Kind kind;
    std::optional<float> HeaderReading::*decimalField;
    std::optional<std::int32_t> HeaderReading::*integerField;
};

constexpr HeaderPosition decimalAt(HeaderLine line, std::optional<float> HeaderReading::*field)
{
    return {headerValuePosition(line), Kind::decimal, field, nullptr};
}
constexpr HeaderPosition integerAt(HeaderLine line, std::optional<std::int32_t> HeaderReading::*field)
{
    return {headerValuePosition(line), Kind::integer, nullptr, field};
}

constexpr std::array<HeaderPosition, 10> kHeaderPositions{{
    {headerValuePosition(HeaderLine::type), Kind::type, nullptr, nullptr},
    decimalAt(HeaderLine::west, &HeaderReading::west),
    decimalAt(HeaderLine::south, &HeaderReading::south),
    decimalAt(HeaderLine::east, &HeaderReading::east),
    decimalAt(HeaderLine::north, &HeaderReading::north),
    integerAt(HeaderLine::rows, &HeaderReading::rows),
    integerAt(HeaderLine::columns, &HeaderReading::columns),
    decimalAt(HeaderLine::heightMin, &HeaderReading::heightMin),
    decimalAt(HeaderLine::heightMax, &HeaderReading::heightMax),
    integerAt(HeaderLine::missingValue, &HeaderReading::missingValue),
}};

const HeaderPosition* positionRead(int position)
{
    for (const HeaderPosition& read : kHeaderPositions) {
        if (read.position == position) return &read;
    }
    return nullptr;
}

// Reads the token at one position; returns false when the reader fails there.
bool readPosition(int position, HeaderChars& chars, HeaderReading& reading)
{
    chars.skipSpace();
    if (chars.peek() == HeaderChars::kEnd) return false;  // no field is read

    const HeaderPosition* read = positionRead(position);
    if (read == nullptr) {
        readTextToken(chars);
        return true;
    }
    switch (read->kind) {
    case Kind::type:
        reading.typeToken = readTextToken(chars);
        return true;
    case Kind::decimal: {
        DecimalRead number = readDecimal(chars);
        if (number.status != NumberStatus::ok) return false;  // the field stays empty
        reading.*(read->decimalField) = number.value;
        return true;
    }
    case Kind::integer: {
        IntegerRead number = readInteger(chars);
        reading.*(read->integerField) = number.value;  // 0 or the nearest limit on failure
        return number.status == NumberStatus::ok;
    }
    }
    return false;
}

}  // namespace

HeaderReading readMatrixHeader(std::istream& text)
{
    HeaderReading reading;
    HeaderChars chars{text};
    for (int position = 1; position <= kHeaderTokenCount; ++position) {
        if (!readPosition(position, chars, reading)) {
            reading.failed = true;
            break;
        }
    }
    return reading;
}

bool hasMatrixNameMark(std::string_view matrixFileName)
{
    return matrixFileName.find(kMatrixNameMark) != std::string_view::npos;
}

std::string headerNameFor(std::string_view matrixFileName)
{
    std::size_t found = matrixFileName.find(kMatrixNameMark);
    if (found == std::string_view::npos) return std::string{matrixFileName};
    return std::string{matrixFileName.substr(0, found)} + ".hdr";
}

bool isInt16SampleType(std::string_view typeToken) { return typeToken == kSampleTypeName; }

}  // namespace terrafold
