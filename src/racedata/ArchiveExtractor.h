#pragma once

// Reading LZH and ZIP archives with libarchive: extraction of every member into one folder,
// refusing names that reach outside it, links, special files and oversized members. Every error
// is collected (code and message) so that one message can list them all.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct archive_entry;

namespace marovel {

struct ExtractionError {
    int code;             // libarchive's errno (or -1), or one of the refusal codes
    std::string message;  // names the member
};

class ArchiveReader;

class ArchiveExtractor {
public:
    // onProgress gets 0..100 for each archive extracted. Messages name a member's place under
    // shownFolder (the data folder the files are for), not the private folder written to.
    ArchiveExtractor(std::filesystem::path folder, std::function<void(int)> onProgress,
                     std::filesystem::path shownFolder = {});

    void extract(const std::filesystem::path& archiveFile);
    const std::vector<ExtractionError>& errors() const { return errors_; }

private:
    // False when the archive cannot be read any further.
    bool extractEntry(ArchiveReader& reader, archive_entry* entry);
    bool writeData(ArchiveReader& reader, const std::string& name, const std::filesystem::path& rel);
    bool insideFolder(const std::filesystem::path& rel) const;
    void report(int percent);

    std::filesystem::path folder_;
    std::filesystem::path shownFolder_;
    std::set<std::string> namesSeen_;  // members of the archive being read, folded for comparing
    std::function<void(int)> onProgress_;
    std::vector<ExtractionError> errors_;
    std::int64_t archiveSize_ = 0;
    std::int64_t totalWritten_ = 0;
    int lastPercent_ = -1;
};

}  // namespace marovel
