/*
 * Parses profile text into a list of raw lines, each keeping its own line end, and answers every
 * lookup by rescanning that list. findSection finds the first matching header, sectionEnd finds
 * the next header after it, and findKey finds the first matching key between the two. Lines stay
 * as CP932 bytes (UTF-8 after fromUtf8) and are decoded only when inspected, so bytes() gives back
 * each untouched line unchanged. setValue is the only editor: it rewrites one line's value,
 * inserts one key line, or appends a header and a key.
 */
#include "index/IniFile.h"

#include "racedata/Cp932.h"
#include "racedata/FileIo.h"

#include <algorithm>

namespace marovel {
namespace {

// Only spaces and tabs count as blanks; an empty or all-blank string gives an empty view.
std::string_view trimBlanks(std::string_view s)
{
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// Most lines are ASCII, which CP932 decodes to itself; only the rest goes through the converter.
std::string decodeLine(std::string_view raw, bool utf8)
{
    const bool ascii = std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii || utf8 ? std::string(raw) : toUtf8(raw);
}

bool sameName(std::string_view a, std::string_view b)
{
    // Only ASCII letters fold, so "Main" matches "MAIN" while full-width letters must match
    // exactly.
    const auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                               [&](char x, char y) { return fold(x) == fold(y); });
}

// The name of a section header line ("[name]"), or nullopt. Parsed on the decoded text because
// '[' and ']' also occur as trail bytes of double-byte characters.
std::optional<std::string> sectionName(std::string_view rawLine, bool utf8)
{
    // A header starts with '[' after blanks, and no CP932 lead byte is '[': most lines need no decoding.
    const std::string_view start = trimBlanks(rawLine);
    if (start.empty() || start.front() != '[')
        return std::nullopt;
    const std::string text = decodeLine(rawLine, utf8);
    const std::string_view line = trimBlanks(text);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    const auto close = line.find(']');
    // Without a ']' the rest of the line is the name, so "[Race" names section "Race"; text after
    // ']' is ignored.
    const auto inner = line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
    return std::string(trimBlanks(inner));
}

struct KeyLine {
    std::string key;    // UTF-8, trimmed
    std::string value;  // UTF-8, as the profile functions return it
};

// Blank lines, lines starting with ';' and lines without '=' are not keys. The key is what
// precedes the first '=', so "a=b=c" has key "a" and value "b=c".
std::optional<KeyLine> keyLine(std::string_view rawLine, bool utf8)
{
    const std::string text = decodeLine(rawLine, utf8);
    const std::string_view line = trimBlanks(text);
    const auto eq = line.find('=');
    if (line.empty() || line.front() == ';' || eq == std::string_view::npos)
        return std::nullopt;
    std::string_view value = trimBlanks(line.substr(eq + 1));
    // A pair is removed only when the value both starts and ends with a quote; a lone leading
    // quote stays.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return KeyLine{std::string(trimBlanks(line.substr(0, eq))), std::string(value)};
}

}  // namespace

IniFile IniFile::fromUtf8(std::string_view utf8)
{
    // Line ends, '[', ']', '=' and ';' are ASCII, which never occurs inside a UTF-8 sequence.
    IniFile ini = fromBytes(utf8);
    ini.utf8_ = true;
    return ini;
}

IniFile IniFile::fromBytes(std::string_view cp932)
{
    IniFile ini;
    size_t start = 0;
    // Example: "a\r\nb\nc" gives {"a","\r\n"}, {"b","\n"}, {"c",""}. A final line end stops the
    // loop, so no empty line follows it, and empty input gives no lines.
    while (start < cp932.size()) {
        const auto stop = cp932.find_first_of("\r\n", start);
        if (stop == std::string_view::npos) {
            ini.lines_.push_back({std::string(cp932.substr(start)), ""});
            break;
        }
        // "\r" followed by "\n" is one line end; a lone "\r" or "\n" ends a line by itself.
        const size_t endLength = (cp932[stop] == '\r' && stop + 1 < cp932.size() && cp932[stop + 1] == '\n') ? 2 : 1;
        ini.lines_.push_back({std::string(cp932.substr(start, stop - start)), std::string(cp932.substr(stop, endLength))});
        start = stop + endLength;
    }
    return ini;
}

Result<IniFile> IniFile::read(const std::filesystem::path& path)
{
    auto bytes = readFile(path);
    if (!bytes)
        return std::unexpected(bytes.error());
    return fromBytes(*bytes);
}

std::optional<size_t> IniFile::findSection(std::string_view section) const
{
    for (size_t i = 0; i < lines_.size(); ++i) {
        const auto name = sectionName(lines_[i].text, utf8_);
        if (name && sameName(*name, section))
            return i;
    }
    return std::nullopt;
}

size_t IniFile::sectionEnd(size_t header) const
{
    size_t i = header + 1;
    while (i < lines_.size() && !sectionName(lines_[i].text, utf8_))
        ++i;
    return i;
}

std::optional<size_t> IniFile::findKey(size_t header, std::string_view key) const
{
    const size_t end = sectionEnd(header);
    for (size_t i = header + 1; i < end; ++i) {
        const auto line = keyLine(lines_[i].text, utf8_);
        if (line && sameName(line->key, key))
            return i;
    }
    return std::nullopt;
}

bool IniFile::hasSection(std::string_view section) const
{
    return findSection(section).has_value();
}

std::vector<std::string> IniFile::sectionLines(std::string_view section) const
{
    std::vector<std::string> out;
    const auto header = findSection(section);
    if (!header)
        return out;
    const size_t end = sectionEnd(*header);
    for (size_t i = *header + 1; i < end; ++i)
        out.push_back(decodeLine(lines_[i].text, utf8_));
    return out;
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const
{
    const auto header = findSection(section);
    if (!header)
        return std::nullopt;
    const auto at = findKey(*header, key);
    if (!at)
        return std::nullopt;
    // findKey only returns lines that keyLine accepted with the same text and mode, so this
    // optional holds a value.
    return keyLine(lines_[*at].text, utf8_)->value;
}

// New lines reuse the first line end found in the file, so an edited file keeps one style; a file
// without any line end gets "\r\n".
std::string IniFile::newLineEnd() const
{
    for (const auto& line : lines_)
        if (!line.end.empty())
            return line.end;
    return "\r\n";
}

void IniFile::setValue(std::string_view section, std::string_view key, std::string_view value)
{
    const std::string eol = newLineEnd();
    // Section, key and value come in as UTF-8 and are stored in the file's own encoding.
    const auto encode = [this](std::string_view text) { return utf8_ ? std::string(text) : toCp932(text); };
    const std::string encodedValue = encode(value);
    const auto header = findSection(section);
    if (!header) {
        // A last line without a line end gets one first, or the new header would be joined onto
        // it.
        if (!lines_.empty() && lines_.back().end.empty())
            lines_.back().end = eol;
        lines_.push_back({"[" + encode(section) + "]", eol});
        lines_.push_back({encode(key) + "=" + encodedValue, eol});
        return;
    }
    if (const auto at = findKey(*header, key)) {
        // The key's own spelling and spacing stay; '=' is never a trail byte, so the raw split is safe.
        std::string& text = lines_[*at].text;
        // Everything after the first '=' is replaced, quotes included.
        text = text.substr(0, text.find('=') + 1) + encodedValue;
        return;
    }
    // After the section's last non-blank line, so that blank separator lines stay where they are.
    size_t insertAt = sectionEnd(*header);
    // Example: header at 0, keys at 1 and 2, a blank line at 3, the next header at 4: sectionEnd
    // gives 4, the loop backs up to 3, and the key goes in before the blank line. It never backs
    // up onto the header.
    while (insertAt > *header + 1 && trimBlanks(lines_[insertAt - 1].text).empty())
        --insertAt;
    // The line before the insertion point may be the file's last line without an end; it needs one
    // so the new key starts its own line.
    if (lines_[insertAt - 1].end.empty())
        lines_[insertAt - 1].end = eol;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), Line{encode(key) + "=" + encodedValue, eol});
}

std::string IniFile::bytes() const
{
    std::string out;
    for (const auto& line : lines_)
        out += line.text + line.end;
    return out;
}

Result<void> IniFile::write(const std::filesystem::path& path) const
{
    return writeFileAtomic(path, bytes());
}

}  // namespace marovel
