/*
 * Gives the id of the running process and tells whether a process of a given id still runs, with
 * one branch for Windows and one for POSIX systems; id 0 and ids beyond the platform's id range
 * count as not running.
 */
#include "racedata/OwnerProcess.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace marovel {

std::uint64_t currentProcessId()
{
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<std::uint64_t>(::getpid());
#endif
}

bool processIsRunning(std::uint64_t id)
{
    if (id == 0)
        return false;
#ifdef _WIN32
    if (id > 0xFFFFFFFFu)
        return false;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
#else
    if (id > static_cast<std::uint64_t>(static_cast<pid_t>(~0u >> 1)))
        return false;
    // Signal 0 checks for existence only; EPERM means it runs under another user.
    return ::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
#endif
}

} // namespace marovel
