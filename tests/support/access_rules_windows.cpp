/*
 * Reads and sets a file's DACL and owner through the Windows security API, with SDDL and SID
 * strings as the form callers see. Each reader returns an empty value and each setter false when a
 * system call fails. The three probes at the end run real files through this: two set a value with
 * a setter, read it back with the matching reader and compare, and the third makes a symbolic
 * link.
 */
#include "tests/support/access_rules_windows.h"

#include <windows.h>
// After windows.h, which they build on.
#include <aclapi.h>
#include <sddl.h>

#include "core/io/restore_privilege_windows.h"
#include "tests/support/system_needs.h"
#include "tests/support/temp_folder.h"

namespace terrafold::testing {
namespace {

// What the system hands out with LocalAlloc, freed with LocalFree.
template <typename Pointer>
struct LocalMemory {
    Pointer pointer = nullptr;
    // Runs on every return path, early failures included; LocalFree ignores a null pointer, so a
    // call that allocated nothing needs no check.
    ~LocalMemory() { LocalFree(pointer); }
};

std::wstring sidText(PSID sid)
{
    LocalMemory<wchar_t*> text;
    if (sid == nullptr || !ConvertSidToStringSidW(sid, &text.pointer)) return {};
    // The wstring result is built before `text` is destroyed, so it never refers to the freed
    // buffer.
    return text.pointer;
}

}  // namespace

AccessRules accessRulesOf(const std::filesystem::path& path)
{
    LocalMemory<PSECURITY_DESCRIPTOR> descriptor;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                              nullptr, &descriptor.pointer) != ERROR_SUCCESS) {
        return {};
    }
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    LocalMemory<wchar_t*> text;
    if (!GetSecurityDescriptorControl(descriptor.pointer, &control, &revision) ||
        !ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor.pointer, SDDL_REVISION_1,
                                                              DACL_SECURITY_INFORMATION, &text.pointer, nullptr)) {
        return {};
    }
    // The shield is taken from the descriptor's control bits, so callers need not search the text
    // for the "P" flag.
    return {text.pointer, (control & SE_DACL_PROTECTED) != 0};
}

bool giveAccessRules(const std::filesystem::path& path, const std::wstring& sddl)
{
    LocalMemory<PSECURITY_DESCRIPTOR> descriptor;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor.pointer,
                                                              nullptr)) {
        return false;
    }
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    // Will point into `descriptor`, not to memory of its own: it is not freed separately and is
    // valid only while `descriptor` lives.
    PACL dacl = nullptr;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (!GetSecurityDescriptorDacl(descriptor.pointer, &present, &dacl, &defaulted) ||
        !GetSecurityDescriptorControl(descriptor.pointer, &control, &revision)) {
        return false;
    }
    // Only the DACL pointer is passed on below, so the shield has to travel as a flag: "D:P(...)"
    // sets SE_DACL_PROTECTED and selects PROTECTED, while "D:(...)" selects UNPROTECTED, which
    // lets the folder's rules in again.
    SECURITY_INFORMATION inheritance = (control & SE_DACL_PROTECTED) != 0 ? PROTECTED_DACL_SECURITY_INFORMATION
                                                                          : UNPROTECTED_DACL_SECURITY_INFORMATION;
    // SetNamedSecurityInfoW takes a non-const name, hence the writable copy.
    std::wstring name = path.native();
    return SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | inheritance, nullptr, nullptr,
                                 dacl, nullptr) == ERROR_SUCCESS;
}

std::wstring ownerOf(const std::filesystem::path& path)
{
    LocalMemory<PSECURITY_DESCRIPTOR> descriptor;
    // Points into `descriptor`, so the text must be made before that is freed.
    PSID owner = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                              nullptr, &descriptor.pointer) != ERROR_SUCCESS) {
        return {};
    }
    return sidText(owner);
}

bool giveOwner(const std::filesystem::path& path, const std::wstring& sid)
{
    LocalMemory<PSID> owner;
    if (!ConvertStringSidToSidW(sid.c_str(), &owner.pointer)) return false;
    // Stays in scope until the return, so it covers the call that sets the owner.
    RestorePrivilegeOnThisThread privilege;
    std::wstring name = path.native();
    return SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, owner.pointer, nullptr,
                                 nullptr, nullptr) == ERROR_SUCCESS;
}

std::wstring runningUserSid()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    // TOKEN_USER holds only a pointer to the SID, whose bytes the system puts behind it in the
    // same buffer; hence the extra room for the longest SID, and the alignment for the cast below.
    alignas(TOKEN_USER) unsigned char buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD length = 0;
    bool known = GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &length);
    CloseHandle(token);
    return known ? sidText(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid) : std::wstring{};
}

// The probes behind two needs of system_needs.h, each on a file of its own.
// The system may write the rules back with marks of its own (that they
// take part in inheritance), so the probe looks for the shield and the one
// rule the folder does not give.
bool accessRulesReadBackAsSet()
{
    TempFolder folder;
    writeTextFile(folder / "probe", "");
    // The running user gets full access (FA) because the shield cuts off whatever the folder would
    // grant; Users (BU) get read access (FR), the rule looked for below.
    if (!giveAccessRules(folder / "probe", L"D:P(A;;FA;;;" + runningUserSid() + L")(A;;FR;;;BU)")) return false;
    AccessRules kept = accessRulesOf(folder / "probe");
    return kept.shieldedFromFolder && kept.dacl.find(L"(A;;FR;;;BU)") != std::wstring::npos;
}

bool ownersOfOthersReadBack()
{
    TempFolder folder;
    writeTextFile(folder / "probe", "");
    // The Users group: never the owner a new file is given.
    const std::wstring users = L"S-1-5-32-545";
    // A successful set is not enough: the owner must also read back as the same SID.
    return giveOwner(folder / "probe", users) && ownerOf(folder / "probe") == users;
}

bool symbolicLinksCanBeMade()
{
    TempFolder folder;
    writeTextFile(folder / "target", "");
    std::error_code error;
    // The relative target is resolved from the link's own folder. With `error` passed, a refusal
    // gives false instead of an exception.
    std::filesystem::create_symlink("target", folder / "link", error);
    return !error && std::filesystem::is_symlink(folder / "link");
}

}  // namespace terrafold::testing
