#include "core/text/descriptor_number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace terrafold {
namespace {

TEST(DescriptorNumberTextTest, DecimalTextOfFiniteValues)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        // Fixed form, trailing zeros and a bare point dropped.
        {10, "10"},
        {-47, "-47"},
        {2.5, "2.5"},
        {108.71044158935547, "108.71"},
        {434.84176635742188, "434.842"},
        {123.4567, "123.457"},
        {0.0001, "0.0001"},
        {0.000123456789, "0.000123457"},
        {123456, "123456"},
        {999999.4, "999999"},
        // Exact halves round away from zero, not to even.
        {100.0625, "100.063"},
        {-100.0625, "-100.063"},
        {10.03125, "10.0313"},
        {123456.5, "123457"},
        {0.5, "0.5"},
        // Just short of a half rounds down, however close it is.
        {1.0000049999999998, "1"},
        {9.999994999999998, "9.99999"},
        {9.999995, "10"},
        // Exponent form, at least three exponent digits.
        {0.00001f, "1e-005"},
        {1234567, "1.23457e+006"},
        {1000000, "1e+006"},
        {999999.5, "1e+006"},
        {-2.5e7, "-2.5e+007"},
        {0.0000152587890625, "1.52588e-005"},
        {1e300, "1e+300"},
        {5e-324, "4.94066e-324"},
        {std::numeric_limits<float>::max(), "3.40282e+038"},
        // Zero has no sign.
        {0.0, "0"},
        {-0.0, "0"},
    };
    for (auto c : cases) EXPECT_EQ(decimalText(c.value), c.text) << c.value;
}

TEST(DescriptorNumberTextTest, DecimalTextOfValuesThatAreNotFinite)
{
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(decimalText(kInfinity), "inf");
    EXPECT_EQ(decimalText(-kInfinity), "-inf");
    EXPECT_EQ(decimalText(kNan), "nan");
    EXPECT_EQ(decimalText(std::copysign(kNan, -1.0)), "nan");
}

TEST(DescriptorNumberTextTest, IntegerText)
{
    EXPECT_EQ(integerText(0), "0");
    EXPECT_EQ(integerText(1201), "1201");
    EXPECT_EQ(integerText(-9999), "-9999");
    EXPECT_EQ(integerText(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

}  // namespace
}  // namespace terrafold
