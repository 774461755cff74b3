#include "core/text/c_locale_numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace terrafold {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// strtod's grammar: what is read and where the reading stops.
TEST(CLocaleNumbersTest, ReadsWhatStrtodReads)
{
    const struct {
        const char* text;
        double value;
        std::size_t consumed;
    } cases[] = {
        {"18.850981", 18.850981, 9},
        {" \t\n\v\f\r-2.5x", -2.5, 10},
        {"+.5e1", 5, 5},
        {"1e", 1, 1},  // an exponent without digits is not read
        {"1e+x", 1, 1},
        {"1.", 1, 2},
        {"0x1p3", 8, 5},
        {"0X.8p1", 1, 6},
        {"0xg", 0, 1},  // only the zero is a number
        {"-INFINITY", -kInfinity, 9},
        {"infinit", kInfinity, 3},
        {"1e400", kInfinity, 5},  // overflow saturates
        {"-1e400", -kInfinity, 6},
        {"1e-400", 0, 6},           // underflow is zero
        {"4.9e-324", 4.9e-324, 8},  // the smallest subnormal is kept
        {"0.0001e99999999999999999999", kInfinity, 27},
        {"123456789e-99999999999999999999", 0, 31},
        {"", 0, 0},
        {"abc", 0, 0},
        {"+-5", 0, 0},
        {"--5", 0, 0},
        {"-.", 0, 0},
        {"1,5", 1, 1},
    };
    for (const auto& c : cases) {
        char* end = nullptr;
        double value = strtodInCLocale(c.text, &end);
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(static_cast<std::size_t>(end - c.text), c.consumed) << c.text;
    }
}

TEST(CLocaleNumbersTest, NotANumberAndSignedZeroKeepTheirSigns)
{
    char* end = nullptr;
    EXPECT_TRUE(std::isnan(strtodInCLocale("nan(123)", &end)));
    EXPECT_EQ(std::strlen(end), 0u);
    EXPECT_TRUE(std::signbit(strtodInCLocale("-0", nullptr)));
    EXPECT_FALSE(std::signbit(strtodInCLocale("-x", nullptr)));
}

// The decimal point stays a point whatever locale the process has set: a
// German one, by its Linux or its Windows name, writes a comma.
TEST(CLocaleNumbersTest, ProcessLocalePlaysNoPart)
{
    std::string before = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr &&
        std::setlocale(LC_NUMERIC, "German_Germany.1252") == nullptr) {
        GTEST_SKIP() << "no German locale on this system";
    }
    std::string point = std::localeconv()->decimal_point;
    const char* text = "2.5";
    char* end = nullptr;
    double value = strtodInCLocale(text, &end);
    std::setlocale(LC_NUMERIC, before.c_str());

    ASSERT_EQ(point, ",");
    EXPECT_EQ(value, 2.5);
    EXPECT_EQ(end, text + 3);
}

}  // namespace
}  // namespace terrafold
