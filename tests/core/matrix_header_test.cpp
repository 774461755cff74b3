/*
 * Checks how the text header of a matrix is read into a workspace, how the header's file name is
 * derived and which sample type is accepted. The parameterised test fills a workspace with marker
 * values, runs readHeaderTokens on a text and compares all nine numeric fields, the type token and
 * the failure flag. Fields are found by counting tokens, not by their labels, so one extra token
 * shifts all that follow. Separate tests cover what that comparison cannot show, such as the sign
 * of zero.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

#include "core/matrix_loading.h"
#include "tests/support/matrix_fixture.h"

namespace terrafold {
namespace {

using testing::HeaderValues;

// The header fields with recognisable values from "before the load", so a
// case shows which fields a header changed and which it left alone.
struct HeaderFields {
    // Each marker is a different negative number, so a field left alone is recognisable and a swap
    // of two fields shows. The expected values in the cases lean on this: a shorter brace list
    // keeps the markers for the fields it omits.
    float west = -1, south = -2, east = -3, north = -4;
    std::int32_t rows = -5, columns = -6;
    float heightMin = -7, heightMax = -8;
    std::int32_t missingValue = -9;

    void storeIn(Workspace& w) const
    {
        w.bounds = {west, south, east, north};
        w.rows = rows;
        w.columns = columns;
        w.heightMin = heightMin;
        w.heightMax = heightMax;
        w.missingValue = missingValue;
    }
    // The brace list fills the members in declaration order, so reordering them would silently mix
    // up fields of the same type.
    static HeaderFields of(const Workspace& w)
    {
        return {w.bounds.west, w.bounds.south, w.bounds.east, w.bounds.north, w.rows,
                w.columns,     w.heightMin,    w.heightMax,   w.missingValue};
    }
    // Compares floats with ==, which needs exact values and treats -0 and 0 as equal; the sign of
    // zero therefore has its own test.
    bool operator==(const HeaderFields&) const = default;
};

// Googletest finds this operator and uses it to print readable fields when a comparison fails.
std::ostream& operator<<(std::ostream& out, const HeaderFields& f)
{
    return out << "{west " << f.west << ", south " << f.south << ", east " << f.east << ", north " << f.north
               << ", rows " << f.rows << ", columns " << f.columns << ", min " << f.heightMin << ", max " << f.heightMax
               << ", missing " << f.missingValue << "}";
}

// What the unchanged example header must give. Cases that alter one value repeat these numbers
// except where the change takes effect.
const HeaderFields kExampleFields{6.5f, 45, 7.5f, 46, 1201, 1201, 210, 4807, -9999};

// Applies one change to the default header values and renders the result as text. The parameter is
// a plain function pointer, so the lambdas passed in cannot capture anything.
std::string exampleWith(void (*change)(HeaderValues&))
{
    HeaderValues values;
    change(values);
    return testing::headerText(values);
}

// One header text with the state it must leave behind. The expected fields matter on failure too,
// because values stored before the stop remain in the workspace.
struct HeaderCase {
    const char* name;
    std::string text;
    HeaderFields expected;
    std::string typeToken;
    bool failed;
};

// Makes googletest name the case in its messages instead of dumping the contents, which for some
// cases run to many thousands of characters.
void PrintTo(const HeaderCase& c, std::ostream* out) { *out << c.name; }

class HeaderReaderTest : public ::testing::TestWithParam<HeaderCase> {};

// Counting tokens from 1, the type is at 6, west 12, south 15, east 18, north 21, rows 24, columns
// 27, the minimum 33, the maximum 36 and the missing value 39. The tokens between are skipped
// whatever they say, and text after the last position is not a failure.
TEST_P(HeaderReaderTest, StoresEachPositionUntilTheReaderFails)
{
    const HeaderCase& c = GetParam();
    Workspace workspace;
    // Must come before the read, or untouched fields could not be told from stored ones.
    HeaderFields{}.storeIn(workspace);
    std::istringstream text{c.text};

    HeaderReading reading = readHeaderTokens(text, workspace);

    EXPECT_EQ(HeaderFields::of(workspace), c.expected);
    EXPECT_EQ(reading.typeToken, c.typeToken);
    EXPECT_EQ(reading.failed, c.failed);
}

// Limits that decimals outside the range of float are moved to, keeping their sign, without
// failing the reader: 1e40 becomes kMax and 1e-40 becomes kMinNormal.
const float kMax = FLT_MAX;
const float kMinNormal = FLT_MIN;

// Integers and decimals fail differently. A word in an integer position stores 0 and stops the
// reader, while a bad decimal stops it with the field untouched. An integer out of range stores
// the nearest int32 limit and stops. Integers also follow C prefixes: "01201" is octal, 512 + 128
// + 1 = 641, and "0x4B1" is 1201.
INSTANTIATE_TEST_SUITE_P(
    Positions, HeaderReaderTest,
    ::testing::Values(
        HeaderCase{"FullHeader", testing::headerText({}), kExampleFields, "int16", false},
        HeaderCase{"AnyWhitespaceSeparates",
                   "a\tb\r\nc\vd\fe int16 f g h i j 6.5 k l 45 m n 7.5 o p 46 "
                   "q r 1201 s t 1201 u v w x y 210 z z 4807 z z -9999 trailing tokens",
                   kExampleFields, "int16", false},
        HeaderCase{"TwentyTokensSetWestSouthEast",
                   "1 2 3 4 5 int16 7 8 9 10 11 6.5 13 14 45 16 17 7.5 19 20",
                   {.west = 6.5f, .south = 45, .east = 7.5f},
                   "int16",
                   true},
        HeaderCase{"EmptyHeaderTouchesNothing", "", {}, "", true},
        HeaderCase{"OctalRows",
                   exampleWith([](HeaderValues& v) { v.rows = "01201"; }),
                   {6.5f, 45, 7.5f, 46, 641, 1201, 210, 4807, -9999},
                   "int16",
                   false},
        HeaderCase{"HexRows", exampleWith([](HeaderValues& v) { v.rows = "0x4B1"; }), kExampleFields, "int16", false},
        HeaderCase{"NegativeHexMissingValue",
                   exampleWith([](HeaderValues& v) { v.missingValue = "-0x10"; }),
                   {6.5f, 45, 7.5f, 46, 1201, 1201, 210, 4807, -16},
                   "int16",
                   false},
        HeaderCase{"WordAsRowsGivesZeroAndStops",
                   exampleWith([](HeaderValues& v) { v.rows = "abc"; }),
                   {6.5f, 45, 7.5f, 46, 0},
                   "int16",
                   true},
        HeaderCase{"WordAsWestStopsBeforeIt", exampleWith([](HeaderValues& v) { v.west = "abc"; }), {}, "int16", true},
        HeaderCase{"RowsOverflowToMaximum",
                   exampleWith([](HeaderValues& v) { v.rows = "99999999999"; }),
                   {6.5f, 45, 7.5f, 46, 2147483647},
                   "int16",
                   true},
        HeaderCase{"HexRowsPastInt32Overflow",
                   exampleWith([](HeaderValues& v) { v.rows = "0x80000000"; }),
                   {6.5f, 45, 7.5f, 46, 2147483647},
                   "int16",
                   true},
        HeaderCase{"RowsOverflowToMinimum",
                   exampleWith([](HeaderValues& v) { v.rows = "-2147483649"; }),
                   {6.5f, 45, 7.5f, 46, -2147483647 - 1},
                   "int16",
                   true},
        HeaderCase{"SmallestInt32Fits",
                   exampleWith([](HeaderValues& v) { v.missingValue = "-2147483648"; }),
                   {6.5f, 45, 7.5f, 46, 1201, 1201, 210, 4807, -2147483647 - 1},
                   "int16",
                   false},
        HeaderCase{"DecimalBeyondRangeClamps",
                   exampleWith([](HeaderValues& v) { v.heightMax = "1e40"; }),
                   {6.5f, 45, 7.5f, 46, 1201, 1201, 210, kMax, -9999},
                   "int16",
                   false},
        HeaderCase{"NegativeDecimalBeyondRangeClamps",
                   exampleWith([](HeaderValues& v) { v.heightMin = "-1e300"; }),
                   {6.5f, 45, 7.5f, 46, 1201, 1201, -kMax, 4807, -9999},
                   "int16",
                   false},
        HeaderCase{"TinyDecimalBecomesSmallestNormal",
                   exampleWith([](HeaderValues& v) { v.heightMax = "1e-40"; }),
                   {6.5f, 45, 7.5f, 46, 1201, 1201, 210, kMinNormal, -9999},
                   "int16",
                   false},
        HeaderCase{"TinyNegativeDecimal",
                   exampleWith([](HeaderValues& v) { v.heightMax = "-1e-40"; }),
                   {6.5f, 45, 7.5f, 46, 1201, 1201, 210, -kMinNormal, -9999},
                   "int16",
                   false},
        HeaderCase{"DecimalUnderflowingDoubleReadsZero",
                   exampleWith([](HeaderValues& v) { v.heightMax = "1e-400"; }),
                   {6.5f, 45, 7.5f, 46, 1201, 1201, 210, 0, -9999},
                   "int16",
                   false},
        HeaderCase{"SubnormalDoubleBecomesSmallestNormal",
                   exampleWith([](HeaderValues& v) { v.heightMax = "1e-320"; }),
                   {6.5f, 45, 7.5f, 46, 1201, 1201, 210, kMinNormal, -9999},
                   "int16",
                   false},
        HeaderCase{"ZeroStaysZero",
                   exampleWith([](HeaderValues& v) { v.heightMax = "0.000e-99"; }),
                   {6.5f, 45, 7.5f, 46, 1201, 1201, 210, 0, -9999},
                   "int16",
                   false},
        HeaderCase{"DecimalForms",
                   exampleWith(
                       [](HeaderValues& v) {
                           // A digit on one side of the point is enough, and a sign and an
                           // exponent may be added: "-.5e1" is -0.5 times 10, so -5.
                           v.west = ".5";
                           v.south = "+2.5";
                           v.east = "-.5e1";
                           v.north = "5.";
                       }),
                   {0.5f, 2.5f, -5, 5, 1201, 1201, 210, 4807, -9999},
                   "int16",
                   false},
        HeaderCase{"PointWithoutDigitStopsKeepingTheField",
                   exampleWith([](HeaderValues& v) { v.north = "."; }),
                   {6.5f, 45, 7.5f},
                   "int16",
                   true},
        // "1201.0": rows takes 1201 and ".0" becomes the next token, so the
        // "=" before the columns value lands on the columns position.
        HeaderCase{"NumberRestStartsTheNextToken",
                   exampleWith([](HeaderValues& v) { v.rows = "1201.0"; }),
                   {6.5f, 45, 7.5f, 46, 1201, 0},
                   "int16",
                   true},
        // An incomplete exponent is not part of the number: "5e" reads 5 and
        // "e" shifts every later position by one.
        HeaderCase{"IncompleteExponentEndsTheNumber",
                   exampleWith([](HeaderValues& v) { v.heightMax = "5e"; }),
                   {6.5f, 45, 7.5f, 46, 1201, 1201, 210, 5, 0},
                   "int16",
                   true},
        HeaderCase{"LongDecimalsConvertAsWritten",
                   exampleWith(
                       [](HeaderValues& v) {
                           // Tens of thousands of padding zeros must neither truncate the number
                           // nor fail the reader: this still reads 6.5.
                           v.west = std::string(50000, '0') + "6.5";
                           v.south = "45." + std::string(50000, '0');
                           // Too small even for a double, so it reads 0 and not the smallest
                           // normal float.
                           v.east = "0." + std::string(50000, '0') + "1";
                           // An exponent made of zeros alone is 0, so the value stays 46.
                           v.north = "46e" + std::string(50000, '0');
                           // 5000 nines overflow a double as well and still end at kMax.
                           v.heightMin = std::string(5000, '9');
                           v.heightMax = "1e-" + std::string(40, '9');
                       }),
                   {6.5f, 45, 0, 46, 1201, 1201, kMax, 0, -9999},
                   "int16",
                   false},
        HeaderCase{"TypeWithSemicolon", exampleWith([](HeaderValues& v) { v.type = "int16;"; }), kExampleFields,
                   "int16;", false},
        HeaderCase{"OverlongTokensAreReadWhole",
                   std::string(100000, 'n') + " = x " + exampleWith([](HeaderValues&) {}).substr(18), kExampleFields,
                   "int16", false}),
    [](const auto& info) { return std::string{info.param.name}; });

TEST(HeaderReaderTest, NegativeZeroIsStoredWithItsSign)
{
    // "-000" is a written zero, while "-1e-400" becomes zero by underflowing double; both must
    // keep the minus sign.
    for (const char* west : {"-000", "-1e-400"}) {
        Workspace workspace;
        // Eleven tokens put the value at the west position. The text ends there, so the returned
        // reading is ignored and only the stored west is examined.
        std::istringstream text{std::string{"1 2 3 4 5 int16 7 8 9 10 11 "} + west};
        readHeaderTokens(text, workspace);
        // This comparison also passes for +0, which is why the sign bit is checked separately.
        EXPECT_EQ(workspace.bounds.west, 0.0f) << west;
        EXPECT_TRUE(std::signbit(workspace.bounds.west)) << west;
    }
}

TEST(HeaderReaderTest, KeepsAtMost119CharactersOfTheTypeToken)
{
    Workspace workspace;
    // Five filler tokens bring the long word to the type position. The kept part is its beginning;
    // the rest is dropped.
    std::istringstream text{"1 2 3 4 5 " + std::string(5000, 't')};
    EXPECT_EQ(readHeaderTokens(text, workspace).typeToken, std::string(119, 't'));
}

TEST(HeaderNameTest, ReplacesTheFirstBinAndEndsThere)
{
    // The search is case-sensitive and takes the first ".bin" even inside a longer ending,
    // dropping whatever follows: "alps.binary" becomes "alps.hdr". A name without ".bin" comes
    // back unchanged, so the result can equal the matrix name.
    const std::pair<const char*, const char*> cases[] = {
        {"alps.bin", "alps.hdr"},
        {"alps.bin.old", "alps.hdr"},
        {"alps.binary", "alps.hdr"},
        {"ALPS.BIN", "ALPS.BIN"},
        {"a.bin.bin", "a.hdr"},
        {"alps", "alps"},
        {".bin", ".hdr"},
        {"", ""},
    };
    for (auto [matrix, header] : cases) EXPECT_EQ(headerNameFor(matrix), header) << matrix;
}

TEST(SampleTypeTest, AcceptsExactlyInt16)
{
    EXPECT_TRUE(isInt16SampleType("int16"));
    // Neither case, spaces nor punctuation is forgiven. The reader hands on "int16;" as it stands
    // without failing, so this check is what refuses such a header.
    for (const char* other : {"INT16", "int16;", "int", "", " int16", "int16 "}) {
        EXPECT_FALSE(isInt16SampleType(other)) << other;
    }
}

}  // namespace
}  // namespace terrafold
