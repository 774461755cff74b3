/*
 * Checks the conversion of field text to numbers and back. Parsing gives a std::optional, so a
 * refused text stays distinct from one that reads as zero.
 */
#include "core/field_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace terrafold {
namespace {

TEST(FieldTextTest, FloatFieldAcceptsAndRefuses)
{
    // Zero is accepted unsigned, as "0" or "0.000", but refused with a sign or without a digit
    // before the point. Blanks and tabs around a number are skipped, while a second word refuses
    // the whole text.
    const struct {
        std::string text;
        std::optional<float> value;
    } cases[] = {
        {"", std::nullopt},
        {"-0", std::nullopt},
        {"+0.0", std::nullopt},
        {".00", std::nullopt},
        {"12abc", std::nullopt},
        {"abc", std::nullopt},
        {" \t", std::nullopt},
        {"1 2", std::nullopt},
        {"1,5", std::nullopt},
        {"0", 0.0f},
        {"0.000", 0.0f},
        {" 7 ", 7.0f},
        {"\t7\t", 7.0f},
        {"007", 7.0f},
        {"-5", -5.0f},
        {"+2.5", 2.5f},
        {"1e3", 1000.0f},
        {"0.1", 0.1f},
        {"18.850981", 18.850981f},
        // Only the first 31 characters are read: the letter at 32 is unseen.
        {"1" + std::string(30, ' ') + "x", 1.0f},
        {"1" + std::string(29, ' ') + "x", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseFloatField(c.text), c.value) << '"' << c.text << '"';
}

TEST(FieldTextTest, FloatBeyondSinglePrecisionIsInfinite)
{
    // 1e40 exceeds the largest float, about 3.4e38, yet the field is accepted and holds infinity.
    auto value = parseFloatField("1e40");
    ASSERT_TRUE(value);
    EXPECT_TRUE(std::isinf(*value));
}

TEST(FieldTextTest, IntegerFieldAcceptsAndRefuses)
{
    // Out-of-range integers saturate at the int32 limits instead of being refused. Leading zeros
    // do not mean octal: "007" is 7.
    const struct {
        std::string text;
        std::optional<std::int32_t> value;
    } cases[] = {
        {"", std::nullopt},
        {"-0", std::nullopt},
        {"+0", std::nullopt},
        {"1e3", std::nullopt},
        {"2.5", std::nullopt},
        {"0x10", std::nullopt},
        {"12abc", std::nullopt},
        {"0", 0},
        {"007", 7},
        {" -5\t", -5},
        {"+1201", 1201},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"99999999999999999999999", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"-99999999999", std::numeric_limits<std::int32_t>::min()},
    };
    for (const auto& c : cases) EXPECT_EQ(parseIntegerField(c.text), c.value) << '"' << c.text << '"';
}

TEST(FieldTextTest, ShowsFloatsWithSixSignificantDigits)
{
    // Trailing zeros are dropped, so 18.850981 rounds to 18.8510 and shows as 18.851. 100000 has
    // six digits and stays plain, while 1234567 has seven and takes an exponent.
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0, "0"},         {18.850981f, "18.851"},   {0.70090926f, "0.700909"}, {1201, "1201"},
        {-9999, "-9999"}, {1234567, "1.23457e+06"}, {0.00001f, "1e-05"},       {100000, "100000"},
        {-0.5f, "-0.5"},
    };
    for (auto c : cases) EXPECT_EQ(floatFieldText(c.value), c.text) << c.value;
    // Written as a subtraction because 2147483648 does not fit a 32-bit int.
    EXPECT_EQ(integerFieldText(-2147483647 - 1), "-2147483648");
}

}  // namespace
}  // namespace terrafold
