#include "racedata/ArchiveExtractor.h"

#include "racedata/ArchiveImport.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <fstream>
#include <optional>

namespace marovel {
namespace fs = std::filesystem;

namespace {

// Codes of the refusals made here; libarchive's own failures carry its errno (or -1).
enum RefusalCode { UnsafeName = 1001, NotAFile = 1002, TooLarge = 1003, WriteFailed = 1004 };

constexpr size_t ReadBlockSize = 64 * 1024;

// libarchive converts CP932 member names to the current locale's charset; a non-UTF-8 locale
// makes every Shift-JIS name fail to read.
void ensureUtf8Ctype()
{
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    std::string name = current ? current : "";
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (name.find("utf-8") != std::string::npos || name.find("utf8") != std::string::npos)
        return;
    for (const char* candidate : {"C.UTF-8", ".UTF-8", "en_US.UTF-8"})
        if (std::setlocale(LC_CTYPE, candidate))
            return;
}

}  // namespace

std::string utf8Name(const fs::path& p)
{
    const auto u = p.u8string();
    return {u.begin(), u.end()};
}

fs::path pathFromUtf8(std::string_view s) { return fs::path(std::u8string(s.begin(), s.end())); }

class ArchiveReader {
public:
    explicit ArchiveReader(const fs::path& file) : a_(archive_read_new())
    {
        archive_read_support_format_lha(a_);
        archive_read_support_format_zip(a_);
        archive_read_set_options(a_, "lha:hdrcharset=CP932");
#ifdef _WIN32
        status_ = archive_read_open_filename_w(a_, file.c_str(), ReadBlockSize);
#else
        status_ = archive_read_open_filename(a_, file.c_str(), ReadBlockSize);
#endif
    }
    ~ArchiveReader() { archive_read_free(a_); }
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    archive* get() const { return a_; }
    bool opened() const { return status_ == ARCHIVE_OK; }
    ExtractionError error(std::string_view member = {}) const
    {
        const int code = archive_errno(a_) != 0 ? archive_errno(a_) : -1;
        const char* text = archive_error_string(a_);
        std::string message = text ? text : "unknown error";
        if (!member.empty())
            message += " (" + std::string(member) + ")";
        return {code, std::move(message)};
    }

private:
    archive* a_;
    int status_ = ARCHIVE_FATAL;
};

// The member's place inside the extraction folder, or nothing when the name could reach outside
// it: absolute names, drive letters, ".." parts. Both slashes count as separators, as on Windows.
std::optional<fs::path> safeRelativePath(std::string_view name)
{
    if (name.empty() || name.front() == '/' || name.front() == '\\' || name.find(':') != std::string_view::npos)
        return std::nullopt;
    fs::path rel;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = std::min(name.find_first_of("/\\", start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part == "..")
            return std::nullopt;
        if (!part.empty() && part != ".")
            rel /= pathFromUtf8(part);
        start = end + 1;
    }
    if (rel.empty())
        return std::nullopt;
    return rel;
}

ArchiveExtractor::ArchiveExtractor(fs::path folder, std::function<void(int)> onProgress)
    : folder_(std::move(folder)), onProgress_(std::move(onProgress))
{
}

void ArchiveExtractor::report(int percent)
{
    if (onProgress_ && percent != lastPercent_)
        onProgress_(percent);
    lastPercent_ = percent;
}

void ArchiveExtractor::extract(const fs::path& archiveFile)
{
    ensureUtf8Ctype();
    std::error_code ec;
    archiveSize_ = static_cast<std::int64_t>(fs::file_size(archiveFile, ec));
    lastPercent_ = -1;
    report(0);
    ArchiveReader reader(archiveFile);
    if (!reader.opened()) {
        errors_.push_back(reader.error(utf8Name(archiveFile.filename())));
        return;
    }
    for (;;) {
        archive_entry* entry = nullptr;
        const int r = archive_read_next_header(reader.get(), &entry);
        if (r == ARCHIVE_EOF)
            break;
        if (r != ARCHIVE_OK) {
            errors_.push_back(reader.error());
            // Only a warning leaves a usable entry; anything else (a retry too) ends this archive.
            if (r != ARCHIVE_WARN)
                return;
        }
        if (!extractEntry(reader, entry))
            return;
    }
    report(100);
}

bool ArchiveExtractor::extractEntry(ArchiveReader& reader, archive_entry* entry)
{
    const char* rawName = archive_entry_pathname_utf8(entry);
    const std::string name = rawName ? rawName : "";
    const auto rel = safeRelativePath(name);
    if (!rel) {
        errors_.push_back({UnsafeName, "データフォルダの外を指す名前は展開できません: " + name});
        return true;
    }
    const auto type = archive_entry_filetype(entry);
    if (type == AE_IFDIR) {
        std::error_code ec;
        fs::create_directories(folder_ / *rel, ec);
        if (ec)
            errors_.push_back({WriteFailed, "フォルダを作成できません: " + name});
        return true;
    }
    if (type != AE_IFREG || archive_entry_hardlink(entry) != nullptr) {
        errors_.push_back({NotAFile, "リンクや特殊ファイルは展開できません: " + name});
        return true;
    }
    if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > MaxMemberBytes) {
        errors_.push_back({TooLarge, "大きすぎるファイルは展開できません: " + name});
        return true;
    }
    return writeData(reader, name, folder_ / *rel);
}

bool ArchiveExtractor::writeData(ArchiveReader& reader, const std::string& name, const fs::path& target)
{
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out) {
        errors_.push_back({WriteFailed, "ファイルを書き込めません: " + name});
        return true;
    }
    std::int64_t written = 0;
    for (;;) {
        const void* buffer = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        const int r = archive_read_data_block(reader.get(), &buffer, &size, &offset);
        if (r == ARCHIVE_EOF)
            break;
        if (r != ARCHIVE_OK) {
            errors_.push_back(reader.error(name));
            // A retry could repeat without end; only a warning lets the member go on.
            if (r != ARCHIVE_WARN)
                return false;
            continue;
        }
        written += static_cast<std::int64_t>(size);
        totalWritten_ += static_cast<std::int64_t>(size);
        if (written > MaxMemberBytes || totalWritten_ > MaxImportBytes) {
            errors_.push_back({TooLarge, "大きすぎるファイルは展開できません: " + name});
            return false;
        }
        out.write(static_cast<const char*>(buffer), static_cast<std::streamsize>(size));
        if (archiveSize_ > 0)
            report(static_cast<int>(std::min<std::int64_t>(100, archive_filter_bytes(reader.get(), -1) * 100 / archiveSize_)));
    }
    out.close();
    if (!out)
        errors_.push_back({WriteFailed, "ファイルを書き込めません: " + name});
    return true;
}

std::vector<std::string> ListArchiveMembers(const fs::path& archiveFile)
{
    ensureUtf8Ctype();
    std::vector<std::string> names;
    ArchiveReader reader(archiveFile);
    if (!reader.opened())
        return names;
    archive_entry* entry = nullptr;
    int r = ARCHIVE_OK;
    while ((r = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
        const char* name = archive_entry_pathname_utf8(entry);
        names.emplace_back(name ? name : "");
    }
    return names;
}

}  // namespace marovel
