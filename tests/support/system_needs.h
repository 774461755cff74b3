#pragma once

#include <gtest/gtest.h>

namespace terrafold::testing {

// What a few tests need beyond the program under test, and which systems
// have it. The Windows suite runs under Wine on Linux; what it lacks, and
// why, is said here and nowhere else. A test that needs one of these starts
// with TERRAFOLD_SKIP_WITHOUT(need).
struct SystemNeed {
    bool available;
    const char* whyMissing;
};

#ifdef _WIN32
// A write error after a successful creation: Linux shows it with a link to
// /dev/full, a device every write to fails with "No space left on device".
// Windows has no such device, and neither a read-only file nor a file held
// open lets the creation succeed first.
inline constexpr SystemNeed kAlwaysFullDevice{false, "Windows has no device like /dev/full whose writes all fail"};
// The paint-program round trip runs ImageMagick 6, a Linux program.
inline constexpr SystemNeed kImageMagick{false, "ImageMagick 6 is run only by the Linux suite"};
#else
inline constexpr SystemNeed kAlwaysFullDevice{true, ""};
inline constexpr SystemNeed kImageMagick{true, ""};
#endif

}  // namespace terrafold::testing

#define TERRAFOLD_SKIP_WITHOUT(need) \
    if (!(need).available) GTEST_SKIP() << (need).whyMissing
