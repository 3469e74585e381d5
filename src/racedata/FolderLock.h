#pragma once

// An exclusive lock on a folder between processes (and between two holders in one process). The
// operating system drops it when its holder ends, even by a crash or kill -9, so no stale lock
// can outlive a dead import. This file and FolderLock.cpp are the only platform-specific code of
// the data-folder handling.

#include <chrono>
#include <filesystem>
#include <system_error>

namespace marovel {

class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Tries until wait has passed. Fails with std::errc::device_or_resource_busy when another
    // holder kept the lock all that time, or with the system's error when the folder cannot be
    // opened.
    static FolderLock acquire(const std::filesystem::path& folder, std::chrono::milliseconds wait, std::error_code& ec);

    bool held() const;
    void release();

private:
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

// Asks the system to put a file's (or a folder's) contents on the disk before going on, so that a
// power cut cannot reorder its data after a later rename. False when that failed.
bool flushToDisk(const std::filesystem::path& path);

} // namespace marovel
