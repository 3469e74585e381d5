#include "racedata/ArchiveExtractor.h"

#include "racedata/ArchiveImport.h"
#include "racedata/FileIo.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <optional>

namespace marovel {
namespace fs = std::filesystem;

namespace {

// Codes of the refusals made here; libarchive's own failures carry its errno (or -1).
enum RefusalCode {
    UnsafeName = 1001,
    NotAFile = 1002,
    TooLarge = 1003,
    WriteFailed = 1004,
    DuplicateName = 1005,
    TooManyMembers = 1006,
    UnreadableName = 1007,
};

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

// The name as it is compared for duplicates: separators unified and ASCII letters folded, since
// names that differ only in case are one file on a Windows disk.
std::string foldedName(const fs::path& rel)
{
    const auto generic = rel.generic_u8string();
    std::string name(generic.begin(), generic.end());
    std::ranges::transform(name, name.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return name;
}

// Bytes that are not printable ASCII shown as \xHH, so that any name can be shown.
std::string escapedBytes(std::string_view raw)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text;
    for (const char ch : raw) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            text += ch;
        } else {
            text += "\\x";
            text += hex[c >> 4];
            text += hex[c & 0xF];
        }
    }
    return text;
}

}  // namespace


class ArchiveReader {
public:
    explicit ArchiveReader(const fs::path& file, const char* options = "lha:hdrcharset=CP932") : a_(archive_read_new())
    {
        archive_read_support_format_lha(a_);
        archive_read_support_format_zip(a_);
        archive_read_set_options(a_, options);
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

// The bytes of member index's name as the archive holds them. libarchive keeps no bytes of a name
// it could not convert; read as Latin-1 every byte converts, and each character is one byte.
std::string rawMemberName(const fs::path& archiveFile, int index)
{
    ArchiveReader reader(archiveFile, "lha:hdrcharset=ISO-8859-1");
    archive_entry* entry = nullptr;
    for (int i = 0; reader.opened() && archive_read_next_header(reader.get(), &entry) >= ARCHIVE_WARN; ++i) {
        if (i < index)
            continue;
        const char* latin1 = archive_entry_pathname_utf8(entry);
        std::string bytes;
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(latin1 ? latin1 : ""); *p; ++p) {
            if (*p < 0x80) {
                bytes += static_cast<char>(*p);
            } else if (p[1]) {
                bytes += static_cast<char>(((p[0] & 0x03) << 6) | (p[1] & 0x3F));
                ++p;
            }
        }
        return bytes;
    }
    return {};
}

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

ArchiveExtractor::ArchiveExtractor(fs::path folder, std::function<void(int)> onProgress, fs::path shownFolder)
    : folder_(std::move(folder)), shownFolder_(shownFolder.empty() ? folder_ : std::move(shownFolder)),
      onProgress_(std::move(onProgress))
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
    namesSeen_.clear();
    report(0);
    ArchiveReader reader(archiveFile);
    if (!reader.opened()) {
        errors_.push_back(reader.error(utf8Name(archiveFile.filename())));
        return;
    }
    for (int members = 0;; ++members) {
        archive_entry* entry = nullptr;
        const int r = archive_read_next_header(reader.get(), &entry);
        if (r == ARCHIVE_EOF)
            break;
        if (members == MaxArchiveMembers) {
            errors_.push_back({TooManyMembers, "書庫のファイルが多すぎます（" + std::to_string(MaxArchiveMembers) +
                                                   " 個を超えています）: " + utf8Name(archiveFile.filename())});
            return;
        }
        if (r != ARCHIVE_OK) {
            // A name that is not Shift-JIS: said in Japanese, with its bytes, instead of
            // libarchive's English.
            if (entry && archive_errno(reader.get()) == EILSEQ) {
                errors_.push_back({UnreadableName, "書庫のファイル名を Shift-JIS として読めません: " +
                                                       escapedBytes(rawMemberName(archiveFile, members))});
                if (r == ARCHIVE_WARN)
                    continue;
                return;
            }
            errors_.push_back(reader.error());
            // Only a warning leaves a usable entry; anything else (a retry too) ends this archive.
            if (r != ARCHIVE_WARN)
                return;
        }
        // Windows' code page conversion gives no name at all, where iconv fails with EILSEQ above.
        if (!archive_entry_pathname_utf8(entry)) {
            errors_.push_back({UnreadableName, "書庫のファイル名を Shift-JIS として読めません: " +
                                                   escapedBytes(rawMemberName(archiveFile, members))});
            continue;
        }
        if (!extractEntry(reader, entry))
            return;
    }
    report(100);
}

// rel, with any link on the way resolved, stays inside the extraction folder.
bool ArchiveExtractor::insideFolder(const fs::path& rel) const
{
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(folder_, ec);
    const fs::path resolved = fs::weakly_canonical(folder_ / rel, ec);
    const fs::path inside = resolved.lexically_relative(folder);
    return !ec && !inside.empty() && *inside.begin() != ".." && *inside.begin() != ".";
}

bool ArchiveExtractor::extractEntry(ArchiveReader& reader, archive_entry* entry)
{
    const char* rawName = archive_entry_pathname_utf8(entry);
    const std::string name = rawName ? rawName : "";
    const auto rel = safeRelativePath(name);
    if (!rel || !insideFolder(*rel)) {
        errors_.push_back({UnsafeName, "データフォルダの外を指す名前は展開できません: " + name});
        return true;
    }
    const auto type = archive_entry_filetype(entry);
    if (type == AE_IFDIR) {
        std::error_code ec;
        fs::create_directories(folder_ / *rel, ec);
        if (ec)
            errors_.push_back({WriteFailed, writeErrorMessage(shownFolder_ / *rel, ec)});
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
    // Extracting with overwrite would let the last of two same-named members win unnoticed.
    if (!namesSeen_.insert(foldedName(*rel)).second) {
        errors_.push_back({DuplicateName, "書庫に同じ名前のファイルが複数あります: " + name});
        return true;
    }
    return writeData(reader, name, *rel);
}

bool ArchiveExtractor::writeData(ArchiveReader& reader, const std::string& name, const fs::path& rel)
{
    const fs::path target = folder_ / rel;
    const fs::path shown = shownFolder_ / rel;
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) {
        errors_.push_back({WriteFailed, writeErrorMessage(shown, ec)});
        return true;
    }
    errno = 0;
#ifdef _WIN32
    std::FILE* out = _wfopen(target.c_str(), L"wb");
#else
    std::FILE* out = std::fopen(target.c_str(), "wb");
#endif
    if (!out) {
        errors_.push_back({WriteFailed, writeErrorMessage(shown, lastSystemError())});
        return true;
    }
    bool ok = true;
    std::error_code writeError;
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
            if (r != ARCHIVE_WARN) {
                ok = false;
                break;
            }
            continue;
        }
        written += static_cast<std::int64_t>(size);
        totalWritten_ += static_cast<std::int64_t>(size);
        if (written > MaxMemberBytes || totalWritten_ > MaxImportBytes) {
            errors_.push_back({TooLarge, "大きすぎるファイルは展開できません: " + name});
            ok = false;
            break;
        }
        errno = 0;
        // An empty block may come with no buffer at all.
        if (!writeError && size > 0 && std::fwrite(buffer, 1, size, out) != size)
            writeError = lastSystemError();
        if (archiveSize_ > 0)
            report(static_cast<int>(std::min<std::int64_t>(100, archive_filter_bytes(reader.get(), -1) * 100 / archiveSize_)));
    }
    errno = 0;
    if (std::fclose(out) != 0 && !writeError)
        writeError = lastSystemError();
    if (writeError)
        errors_.push_back({WriteFailed, writeErrorMessage(shown, writeError)});
    return ok;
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
