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
// An owner and group of the POSIX kind: the user and group ids root gives
// back with chown. A Windows file's owner and group are SIDs, kept with its
// access rules where the system lets the user set them (fileOwnersOfOthers
// below).
inline constexpr SystemNeed kFileOwners{false, "Windows files have SIDs for owner and group, not user and group ids"};
inline constexpr SystemNeed kStickyFolders{false, "Windows has no sticky folders shared by every user"};
// A run of the conversion's file commit in a child that is a copy of the
// test (fork), killed outright at one of its steps or paused between two
// while another child commits: Windows starts a process only from a
// program, never as a copy of the running one. The same commit stopped by
// Ctrl-C and Ctrl-Break in the real program is tested on both systems.
inline constexpr SystemNeed kForkedChildren{false, "Windows has no fork: a child process is never a copy of the test"};
// A file name whose bytes are not UTF-8: Windows names are UTF-16, which
// the tool reads as UTF-8 (valid by construction).
inline constexpr SystemNeed kNonUtf8FileNames{false, "Windows file names are UTF-16, never bytes that are not UTF-8"};
// Access rules (a DACL) that read back as they were set, shielded from the
// folder's rules where they were shielded. Windows keeps them where its file
// system does (NTFS). Wine keeps none: it turns the rules set on a file into
// the mode bits of the POSIX file under it, and when asked makes rules up
// from those bits: full control for SYSTEM and the running user, everyone's
// rights as the bits for others give them, no rule for anyone else, never
// shielded. Asked of the file system, once, by the first test that needs it
// (tests/support/access_rules_windows.cpp).
bool accessRulesReadBackAsSet();
inline SystemNeed accessRules()
{
    static const bool kept = accessRulesReadBackAsSet();
    return {kept, "this file system keeps no access rules as set (Wine makes them up from mode bits)"};
}
// A file given to another owner: only a user who holds the restore
// privilege may (an administrator, elevated), as only root may chown. Wine
// shows every file as the running user's, whatever owner it is given.
bool ownersOfOthersReadBack();
inline SystemNeed fileOwnersOfOthers()
{
    static const bool kept = ownersOfOthersReadBack();
    return {kept, "only a user with the restore privilege may give a file away, and Wine keeps no other owner"};
}
// A symbolic link: Windows makes one only for a user with the right to
// (an administrator, or Developer Mode), and Wine makes none. Asked of the
// system, once, by the first test that needs it.
bool symbolicLinksCanBeMade();
inline SystemNeed symbolicLinks()
{
    static const bool made = symbolicLinksCanBeMade();
    return {made, "this system makes no symbolic links for this user (Wine makes none)"};
}
// Ctrl-Break at the console, which the program takes as SIGBREAK: under
// Wine the event sent to the console never reaches the program (it runs to
// its end), while Ctrl-C does; Windows delivers both.
bool ctrlBreakReachesPrograms();
inline SystemNeed consoleCtrlBreak()
{
    static const bool reaches = ctrlBreakReachesPrograms();
    return {reaches, "under Wine Ctrl-Break at the console does not reach the program"};
}
#else
inline constexpr SystemNeed kAlwaysFullDevice{true, ""};
inline constexpr SystemNeed kImageMagick{true, ""};
inline constexpr SystemNeed kPipeInFolder{true, ""};
inline constexpr SystemNeed kFileSizeLimit{true, ""};
inline constexpr SystemNeed kPermissionBits{true, ""};
inline constexpr SystemNeed kFileOwners{true, ""};
inline constexpr SystemNeed kStickyFolders{true, ""};
inline constexpr SystemNeed kForkedChildren{true, ""};
inline SystemNeed symbolicLinks() { return {true, ""}; }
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
