#pragma once

// Windows only: giving a file an owner other than the running user, as
// chown needs root, needs the restore privilege.

#include <windows.h>

namespace terrafold {

// An administrator holds the restore privilege, which lets a program give a
// file an owner other than itself, as root may chown; but it is disabled
// until a program enables it. It is enabled while the object lives, on this
// thread alone (on a copy of the process's token that the thread takes),
// so that no other thread runs with it meanwhile. Where the user does not
// hold it, nothing changes.
class RestorePrivilegeOnThisThread {
public:
    RestorePrivilegeOnThisThread()
    {
        if (!ImpersonateSelf(SecurityImpersonation)) return;
        impersonating_ = true;
        HANDLE token = nullptr;
        if (!OpenThreadToken(GetCurrentThread(), TOKEN_ADJUST_PRIVILEGES, FALSE, &token)) return;
        TOKEN_PRIVILEGES privileges{};
        privileges.PrivilegeCount = 1;
        privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        if (LookupPrivilegeValueW(nullptr, L"SeRestorePrivilege", &privileges.Privileges[0].Luid)) {
            AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
        }
        CloseHandle(token);
    }
    ~RestorePrivilegeOnThisThread()
    {
        if (impersonating_) RevertToSelf();
    }
    RestorePrivilegeOnThisThread(const RestorePrivilegeOnThisThread&) = delete;
    RestorePrivilegeOnThisThread& operator=(const RestorePrivilegeOnThisThread&) = delete;

private:
    bool impersonating_ = false;
};

}  // namespace terrafold
