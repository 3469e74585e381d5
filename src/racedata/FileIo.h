#pragma once

// Reading and writing whole files. Every file the program writes goes through writeFileAtomic:
// written whole to a temporary file in the same folder, then renamed over the target, so that a
// crash or a full disk never leaves a half file or destroys the previous one.

#include "racedata/Error.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace marovel {

// A path as UTF-8 bytes, and back, the same on every platform (on Windows a narrow path string
// would be in the ANSI code page).
std::string utf8Name(const std::filesystem::path& p);
std::filesystem::path pathFromUtf8(std::string_view s);

// Fails with a message naming the file and the system's reason (a folder, a missing file, no
// permission), never by an exception.
Result<std::string> readFile(const std::filesystem::path& path);

// Splits at CR LF, a bare CR or a bare LF. A final line end does not start another line.
std::vector<std::string_view> splitLines(std::string_view text);

// A replaced file keeps its permissions; temporary files that an earlier, killed write of the
// same target left behind are removed.
Result<void> writeFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// Encodes UTF-8 lines as CP932, each followed by CR LF, and writes them atomically.
Result<void> writeTextFileAtomic(const std::filesystem::path& path, const std::vector<std::string>& utf8Lines);

// Renames over the target in one step (the target is replaced, never deleted first).
Result<void> replaceFile(const std::filesystem::path& from, const std::filesystem::path& to);
std::error_code renameOver(const std::filesystem::path& from, const std::filesystem::path& to);

// The messages for a file that could not be written or read, shown to the user; with an error
// code they add the system's reason.
std::string writeErrorMessage(const std::filesystem::path& path);
std::string writeErrorMessage(const std::filesystem::path& path, std::error_code reason);
std::string readErrorMessage(const std::filesystem::path& path, std::error_code reason);

// The system's reason in Japanese for the common cases (disk full, no permission, a folder),
// else the error's number: never the system's own text, which may be in another language.
std::string systemReason(std::error_code reason);

// The error of the last failed C library call (errno), as an error code.
std::error_code lastSystemError();

}  // namespace marovel
