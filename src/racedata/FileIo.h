#pragma once

// Reading and writing whole files. Every file the program writes goes through writeFileAtomic:
// written whole to a temporary file in the same folder, then renamed over the target, so that a
// crash or a full disk never leaves a half file or destroys the previous one.

#include "racedata/Error.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace marovel {

Result<std::string> readFile(const std::filesystem::path& path);

// Splits at CR LF, a bare CR or a bare LF. A final line end does not start another line.
std::vector<std::string_view> splitLines(std::string_view text);

Result<void> writeFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// Encodes UTF-8 lines as CP932, each followed by CR LF, and writes them atomically.
Result<void> writeTextFileAtomic(const std::filesystem::path& path, const std::vector<std::string>& utf8Lines);

// Renames over the target in one step (the target is replaced, never deleted first).
Result<void> replaceFile(const std::filesystem::path& from, const std::filesystem::path& to);

// The message for a file that could not be written, shown to the user.
std::string writeErrorMessage(const std::filesystem::path& path);

}  // namespace marovel
