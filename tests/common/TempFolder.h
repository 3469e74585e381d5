#pragma once

// Working folders for tests. ctest runs every test case in a process of its own and several at
// once, so a folder shared by a suite must be unique to the process.

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

namespace marovel::test {

inline std::filesystem::path uniqueTempFolder(std::string_view name)
{
    static const std::string run = std::to_string(std::random_device{}()) + "-" + std::to_string(std::random_device{}());
    return std::filesystem::temp_directory_path() / ("marovel-" + std::string(name) + "-" + run);
}

// Removes a test's folder. On Windows a file can stay open for a moment after the process that
// wrote it has ended (Wine's server finishes the exit on its own time, a virus scanner takes its
// look), and removal fails with a sharing violation; it is tried again for a while before the
// error is thrown.
inline void removeFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::remove_all(folder, error);
#ifdef _WIN32
    using namespace std::chrono_literals;
    for (const auto deadline = std::chrono::steady_clock::now() + 15s;
         error && std::chrono::steady_clock::now() < deadline;) {
        std::this_thread::sleep_for(200ms);
        error.clear();
        std::filesystem::remove_all(folder, error);
    }
#endif
    if (error)
        throw std::filesystem::filesystem_error("cannot remove the test folder", folder, error);
}

}  // namespace marovel::test
