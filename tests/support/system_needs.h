#pragma once

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

#include <filesystem>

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
// The map bitmap's decoding is checked with ImageMagick 6's identify, a
// Linux program.
inline constexpr SystemNeed kImageMagick{false, "ImageMagick 6 is run only by the Linux suite"};
// A pipe with a name in a folder (a FIFO): Windows' named pipes live only
// under \\.\pipe\, where no output folder is.
inline constexpr SystemNeed kPipeInFolder{false, "Windows has no pipes with a name in a folder (FIFOs)"};
// A full disk for one process: Linux's file-size limit (RLIMIT_FSIZE) on a
// forked child. Windows has neither.
inline constexpr SystemNeed kFileSizeLimit{false, "Windows has no per-process file-size limit"};
// Permission bits an output keeps from the file it replaces: Windows files
// have only the read-only attribute.
inline constexpr SystemNeed kPermissionBits{false, "Windows files have no permission bits"};
// A replaced file takes the folder's inherited permissions there, as any new
// file does; there is no owner of the POSIX kind to give back.
inline constexpr SystemNeed kFileOwners{false, "Windows files have no owner and group the tool keeps"};
inline constexpr SystemNeed kStickyFolders{false, "Windows has no sticky folders shared by every user"};
// A file name whose bytes are not UTF-8: Windows names are UTF-16, which
// the tool reads as UTF-8 (valid by construction).
inline constexpr SystemNeed kNonUtf8FileNames{false, "Windows file names are UTF-16, never bytes that are not UTF-8"};
#else
inline constexpr SystemNeed kAlwaysFullDevice{true, ""};
inline constexpr SystemNeed kImageMagick{true, ""};
inline constexpr SystemNeed kPipeInFolder{true, ""};
inline constexpr SystemNeed kFileSizeLimit{true, ""};
inline constexpr SystemNeed kPermissionBits{true, ""};
inline constexpr SystemNeed kFileOwners{true, ""};
inline constexpr SystemNeed kStickyFolders{true, ""};
inline constexpr SystemNeed kNonUtf8FileNames{true, ""};
#endif

// Makes a FIFO at `path`; true when it was made (never where kPipeInFolder
// is missing).
inline bool makePipeInFolder(const std::filesystem::path& path)
{
#ifdef _WIN32
    (void)path;
    return false;
#else
    return mkfifo(path.c_str(), 0600) == 0;
#endif
}

}  // namespace terrafold::testing

#define TERRAFOLD_SKIP_WITHOUT(need) \
    if (!(need).available) GTEST_SKIP() << (need).whyMissing
