#include <windows.h>

#include "core/io/process_ids.h"

namespace terrafold {

long currentProcessId() { return static_cast<long>(GetCurrentProcessId()); }

bool processHasEnded(long id)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
    // An id that names no process is refused as an invalid parameter; one
    // that exists but may not be asked about (access denied) is running.
    if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
    DWORD exitCode = 0;
    bool ended = GetExitCodeProcess(process, &exitCode) && exitCode != STILL_ACTIVE;
    CloseHandle(process);
    return ended;
}

}  // namespace terrafold
