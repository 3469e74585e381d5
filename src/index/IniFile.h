#pragma once

// A Windows profile (ini) file in Shift-JIS, read and edited the way the Windows profile functions
// do: section and key names compare without regard to ASCII case, the first match wins, and a
// write replaces the key in place or appends it. Every line that is not written to stays byte for
// byte as it was, line ends included.

#include "racedata/Error.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marovel {

class IniFile {
public:
    IniFile() = default;
    // Parses raw CP932 bytes; never fails (a line that is neither a section nor a key is kept as text).
    static IniFile fromBytes(std::string_view cp932);
    // The same for UTF-8 text (without a byte order mark); bytes() then gives UTF-8 too.
    static IniFile fromUtf8(std::string_view utf8);
    // Reads a file; a missing file fails with ErrorCode::Io.
    static Result<IniFile> read(const std::filesystem::path& path);

    // The value (UTF-8, trimmed, one pair of surrounding double quotes removed), or nullopt when the
    // section or the key is missing.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    bool hasSection(std::string_view section) const;
    // The section's lines in file order (UTF-8, untrimmed, without line ends), repeated keys and
    // all; empty when the section is missing.
    std::vector<std::string> sectionLines(std::string_view section) const;

    // Replaces the first key of the first matching section, appends the key to its section, or
    // appends the section at the end of the file.
    void setValue(std::string_view section, std::string_view key, std::string_view value);

    std::string bytes() const;  // CP932 (UTF-8 after fromUtf8), as it would be written
    // Writes atomically; the folder must exist.
    Result<void> write(const std::filesystem::path& path) const;

private:
    struct Line {
        std::string text;  // raw CP932 without its line end
        std::string end;   // "\r\n", "\n", "\r" or "" (last line without an end)
    };
    // Index of the section header line; nullopt when missing.
    std::optional<size_t> findSection(std::string_view section) const;
    // One past the last line of the section that starts at header.
    size_t sectionEnd(size_t header) const;
    std::optional<size_t> findKey(size_t header, std::string_view key) const;
    std::string newLineEnd() const;

    std::vector<Line> lines_;
    bool utf8_ = false;
};

}  // namespace marovel
