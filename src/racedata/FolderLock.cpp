/*
 * Takes an exclusive lock on a folder between processes and flushes a path's contents to disk.
 * Windows locks with a hidden lock file opened without sharing and deleted on close; elsewhere
 * flock locks the folder's own descriptor. A lock owns that one handle or descriptor: moves hand
 * it over, and release or the destructor closes it.
 */
#include "racedata/FolderLock.h"

#include <thread>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace marovel {
namespace fs = std::filesystem;

namespace {
// With a wait of 100 ms, acquire tries about five times before reporting busy.
constexpr auto RetryInterval = std::chrono::milliseconds(25);

#ifdef _WIN32
// Windows: a lock file opened without sharing and deleted when its handle closes, so a dead
// holder leaves nothing behind.
constexpr wchar_t LockFileName[] = L".marovel-lock";
#endif
} // namespace

FolderLock::~FolderLock()
{
    release();
}

FolderLock::FolderLock(FolderLock&& other) noexcept
{
#ifdef _WIN32
    // The source is left empty so its destructor closes nothing.
    handle_ = std::exchange(other.handle_, nullptr);
#else
    fd_ = std::exchange(other.fd_, -1);
#endif
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept
{
    if (this != &other) {
        // The lock held so far is dropped before taking over the other's; the self check keeps a
        // self-move from closing its own handle.
        release();
#ifdef _WIN32
        handle_ = std::exchange(other.handle_, nullptr);
#else
        fd_ = std::exchange(other.fd_, -1);
#endif
    }
    return *this;
}

#ifdef _WIN32

bool FolderLock::held() const
{
    return handle_ != nullptr;
}

void FolderLock::release()
{
    if (handle_)
        CloseHandle(static_cast<HANDLE>(handle_));
    // Reset so that a later release or the destructor does not close the handle twice.
    handle_ = nullptr;
}

FolderLock FolderLock::acquire(const fs::path& folder, std::chrono::milliseconds wait, std::error_code& ec)
{
    ec.clear();
    const auto deadline = std::chrono::steady_clock::now() + wait;
    const std::wstring name = (folder / LockFileName).wstring();
    for (;;) {
        // Share mode 0 makes any second open fail while this handle lives; OPEN_ALWAYS creates the
        // file when it is missing.
        HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            FolderLock lock;
            lock.handle_ = h;
            return lock;
        }
        const DWORD error = GetLastError();
        // Both errors are taken as another holder and retried; any other error fails at once with
        // the system's code.
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) {
            ec = std::error_code(static_cast<int>(error), std::system_category());
            return {};
        }
        // The deadline is checked only after a failed try, so a wait of zero still makes one
        // attempt.
        if (std::chrono::steady_clock::now() >= deadline) {
            ec = std::make_error_code(std::errc::device_or_resource_busy);
            return {};
        }
        std::this_thread::sleep_for(RetryInterval);
    }
}

#else

bool FolderLock::held() const
{
    return fd_ >= 0;
}

void FolderLock::release()
{
    if (fd_ >= 0)
        ::close(fd_); // closing drops the flock
    fd_ = -1;
}

// POSIX: flock on the folder itself, so that no lock file appears among the user's files.
FolderLock FolderLock::acquire(const fs::path& folder, std::chrono::milliseconds wait, std::error_code& ec)
{
    ec.clear();
    // Opened once, outside the loop: a missing folder or a non-folder fails at once instead of
    // being retried.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        ec = std::error_code(errno, std::generic_category());
        return {};
    }
    FolderLock lock;
    // The lock owns the descriptor from here, so each failing return closes it through the
    // destructor.
    lock.fd_ = fd;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return lock;
        // An interrupted call is retried like a held lock.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            ec = std::error_code(errno, std::generic_category());
            return {};
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ec = std::make_error_code(std::errc::device_or_resource_busy);
            return {};
        }
        std::this_thread::sleep_for(RetryInterval);
    }
}

#endif

#ifdef _WIN32
bool flushToDisk(const fs::path& path)
{
    // Backup semantics lets a folder be opened as well as a file.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    const bool ok = FlushFileBuffers(h) != 0;
    CloseHandle(h);
    return ok;
}
#else
bool flushToDisk(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}
#endif

} // namespace marovel
