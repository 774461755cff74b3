#pragma once

// Writing the numbers of the scenery descriptors the same in every locale.

#include <cstdint>
#include <string>

namespace terrafold {

// The number text of the scenery descriptors, the same on every platform and
// in every locale. Decimal: general notation with six significant digits,
// halfway cases rounded away from zero on the exact binary value, trailing
// zeros dropped, an exponent of at least three digits ("1e-005",
// "1.23457e+006"), zero always "0" (never "-0"); "inf", "-inf" or "nan" for a
// value that is not finite.
std::string decimalText(double value);

// Plain signed decimal: "0", "1201", "-9999".
std::string integerText(std::int32_t value);

}  // namespace terrafold
