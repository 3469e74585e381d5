#pragma once

// Working folders for tests. ctest runs every test case in a process of its own and several at
// once, so a folder shared by a suite must be unique to the process.

#include <filesystem>
#include <random>
#include <string>
#include <string_view>

namespace marovel::test {

inline std::filesystem::path uniqueTempFolder(std::string_view name)
{
    static const std::string run = std::to_string(std::random_device{}()) + "-" + std::to_string(std::random_device{}());
    return std::filesystem::temp_directory_path() / ("marovel-" + std::string(name) + "-" + run);
}

}  // namespace marovel::test
