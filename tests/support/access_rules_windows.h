#pragma once

// A Windows file's access rules (its DACL) and owner, set and read back by
// the tests as a user would set them in the file's Security tab.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace terrafold::testing {

// The DACL in the system's text form (SDDL, "D:P(A;;FA;;;BU)..."), and
// whether it is shielded from the folder's rules. Empty where the file's
// rules cannot be read.
struct AccessRules {
    std::wstring dacl;
    bool shieldedFromFolder = false;

    bool operator==(const AccessRules&) const = default;
};

inline void PrintTo(const AccessRules& rules, std::ostream* out)
{
    *out << ::testing::PrintToString(rules.dacl) << (rules.shieldedFromFolder ? ", shielded" : ", not shielded");
}

AccessRules accessRulesOf(const std::filesystem::path& path);

// Gives the file the DACL of `sddl`, shielded from the folder's rules where
// `sddl` says so ("D:P..."). False when the system refuses it.
bool giveAccessRules(const std::filesystem::path& path, const std::wstring& sddl);

// The owner's SID as text ("S-1-5-32-544"); empty when it cannot be read.
std::wstring ownerOf(const std::filesystem::path& path);

// Makes `sid` the file's owner, with the restore privilege where the user
// holds it. False when the system refuses it.
bool giveOwner(const std::filesystem::path& path, const std::wstring& sid);

// The running user's SID as text.
std::wstring runningUserSid();

}  // namespace terrafold::testing
