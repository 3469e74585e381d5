#include "racedata/ArchiveImport.h"

#include "racedata/ArchiveExtractor.h"
#include "racedata/Cp932.h"
#include "racedata/FileIo.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <optional>

namespace marovel {
namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 4> DataMemberNames{"zyp_uma.uq2", "zyp_ods.uq2", "zyp_uma.uq3", "zyp_ods.uq3"};
constexpr std::string_view NoDataMessage =
    "指定した書庫ファイルにデータは含まれておりません。\r\n\r\n正しいZYPデータをご利用ください。";
constexpr std::string_view ExtractionMessageHead = "データの展開でエラーが発生しました。\r\n";
constexpr std::string_view ExtractionMessageTail = "\r\n\r\n開発元にお問い合わせください。";

std::string extractionMessage(const std::vector<ExtractionError>& errors)
{
    std::string text;
    for (const auto& e : errors)
        text += "\r\n" + std::to_string(e.code) + " : " + e.message;
    return std::string(ExtractionMessageHead) + text + std::string(ExtractionMessageTail);
}

// Up to count characters of a UTF-8 name from the 0-based character index from. Counting bytes
// would cut a Japanese name inside a character, and such a path cannot even be built on Windows.
std::string utf8Characters(std::string_view name, size_t from, size_t count)
{
    const auto isContinuation = [&](size_t i) { return (static_cast<unsigned char>(name[i]) & 0xC0) == 0x80; };
    const auto advance = [&](size_t i, size_t chars) {
        for (; chars > 0 && i < name.size(); --chars) {
            ++i;
            while (i < name.size() && isContinuation(i))
                ++i;
        }
        return i;
    };
    const size_t begin = advance(0, from);
    return std::string(name.substr(begin, advance(begin, count) - begin));
}

// The forecast-odds archive beside a race-card archive: "j" + ten characters of the name from its
// third, else "uq3_jb" + ten characters from its seventh.
std::optional<fs::path> companionOddsArchive(const fs::path& archiveFile)
{
    const std::string name = utf8Name(archiveFile.filename());
    for (const std::string& candidate : {"j" + utf8Characters(name, 2, 10), "uq3_jb" + utf8Characters(name, 6, 10)}) {
        const fs::path path = archiveFile.parent_path() / pathFromUtf8(candidate);
        std::error_code ec;
        if (fs::is_regular_file(path, ec))
            return path;
    }
    return std::nullopt;
}

// A private folder inside the data folder for one import; removed with everything in it.
class StagingFolder {
public:
    explicit StagingFolder(const fs::path& dataFolder)
    {
        static std::atomic<unsigned> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        path_ = dataFolder / (".import-" + std::to_string(stamp) + "-" + std::to_string(counter++));
        std::error_code ec;
        created_ = fs::create_directory(path_, ec) && !ec;
    }
    ~StagingFolder()
    {
        std::error_code ec;
        if (created_)
            fs::remove_all(path_, ec);
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    bool created() const { return created_; }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
    bool created_ = false;
};

bool fileExists(const fs::path& p)
{
    std::error_code ec;
    return fs::exists(p, ec);
}

// Turns the extracted files into the four race-day files, in the order the service's deliveries
// need: flat-rate conversions, the horse file's new name, then the special-entry files.
Result<void> convertExtracted(const fs::path& dir)
{
    for (const char* name : {"zyp_den1.uq3", "zyp_den2.uq3"})
        if (fileExists(dir / name))
            if (auto r = ConvertFlatRateFile(dir / name); !r)
                return r;
    if (fileExists(dir / "zyp_uma.uq3"))
        if (auto r = replaceFile(dir / "zyp_uma.uq3", dir / HorseFileName); !r)
            return r;
    if (fileExists(dir / "zyp_ods.uq3")) {
        if (auto r = ConvertFlatRateFile(dir / "zyp_ods.uq3"); !r)
            return r;
        std::error_code ec;
        fs::remove(dir / "zyp_ods2.uq3", ec);
    }
    if (fileExists(dir / "zyp_tok1.uq2"))
        if (auto r = replaceFile(dir / "zyp_tok1.uq2", dir / RaceFileName); !r)
            return r;
    if (fileExists(dir / "zyp_tok2.uq2"))
        if (auto r = replaceFile(dir / "zyp_tok2.uq2", dir / EntryFileName); !r)
            return r;
    return {};
}

bool isInside(const fs::path& target, const fs::path& folder)
{
    std::error_code ec;
    const auto t = fs::weakly_canonical(target, ec);
    const auto f = fs::weakly_canonical(folder, ec);
    const auto rel = t.lexically_relative(f);
    return !ec && !rel.empty() && *rel.begin() != "..";
}

Result<std::vector<fs::path>> stagedFiles(const fs::path& staging)
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(staging, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file())
            files.push_back(it->path().lexically_relative(staging));
    if (ec)
        return fail(ErrorCode::Io, writeErrorMessage(staging));
    return files;
}

// A file moved into the data folder, and the file it replaced (empty: there was none).
struct MovedFile {
    fs::path target;
    fs::path kept;
};

void rollBack(const std::vector<MovedFile>& moved)
{
    std::error_code ec;
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
        if (it->kept.empty())
            fs::remove(it->target, ec);
        else
            (void)replaceFile(it->kept, it->target);
    }
}

// Moves every extracted file over its place in the data folder, all or none. What can be checked
// is checked before the first move; each replaced file is kept (a hard link, else a copy) until
// every move has succeeded, and put back when one fails.
Result<void> commitExtracted(const fs::path& staging, const fs::path& dataFolder)
{
    const auto files = stagedFiles(staging);
    if (!files)
        return std::unexpected(files.error());
    std::error_code ec;
    for (const auto& rel : *files) {
        const fs::path target = dataFolder / rel;
        fs::create_directories(target.parent_path(), ec);
        if (ec || (fileExists(target) && !fs::is_regular_file(target, ec)) || !isInside(target, dataFolder))
            return fail(ErrorCode::Io, writeErrorMessage(target));
    }
    StagingFolder backup(dataFolder);
    if (!backup.created())
        return fail(ErrorCode::Io, writeErrorMessage(dataFolder));
    std::vector<MovedFile> moved;
    for (const auto& rel : *files) {
        MovedFile m{dataFolder / rel, {}};
        ec.clear();
        if (fileExists(m.target)) {
            m.kept = backup.path() / std::to_string(moved.size());
            fs::create_hard_link(m.target, m.kept, ec);
            if (ec)
                fs::copy_file(m.target, m.kept, ec);
        }
        if (ec || !replaceFile(staging / rel, m.target)) {
            rollBack(moved);
            return fail(ErrorCode::Io, writeErrorMessage(m.target));
        }
        moved.push_back(std::move(m));
    }
    return {};
}

bool holdsRaceDayFile(const std::vector<std::string>& names)
{
    return std::ranges::any_of(names, [](const std::string& n) { return std::ranges::find(DataMemberNames, n) != DataMemberNames.end(); });
}

}  // namespace

std::span<const layout::Range> FlatRateRangesFor(std::string_view uq3FileName)
{
    if (uq3FileName == "zyp_den1.uq3")
        return layout::FlatRateRaceRanges;
    if (uq3FileName == "zyp_den2.uq3")
        return layout::FlatRateEntryRanges;
    if (uq3FileName == "zyp_ods.uq3")
        return layout::FlatRateOddsRanges;
    return {};
}

std::string ConvertFlatRateLine(std::string_view flatLine, std::span<const layout::Range> ranges)
{
    std::string line;
    for (const auto& r : ranges) {
        if (r.first == 0)
            line += ' ';
        else
            line += cutRaw(flatLine, r.first, r.last - r.first + 1);
    }
    return line;
}

Result<void> ConvertFlatRateFile(const fs::path& uq3File)
{
    const auto ranges = FlatRateRangesFor(utf8Name(uq3File.filename()));
    if (ranges.empty())
        return fail(ErrorCode::Other, "変換できないファイルです: " + utf8Name(uq3File.filename()));
    auto bytes = readFile(uq3File);
    if (!bytes)
        return std::unexpected(bytes.error());
    std::string converted;
    for (const auto line : splitLines(*bytes)) {
        converted += ConvertFlatRateLine(line, ranges);
        converted += "\r\n";
    }
    fs::path target = uq3File;
    target.replace_extension(".uq2");
    if (auto r = writeFileAtomic(target, converted); !r)
        return r;
    std::error_code ec;
    fs::remove(uq3File, ec);
    return {};
}

Result<ImportResult> ImportArchive(const fs::path& archiveFile, const fs::path& dataFolder, RaceDayData& day,
                                   const ImportProgress& progress)
{
    std::error_code ec;
    if (!fs::is_regular_file(archiveFile, ec))
        return fail(ErrorCode::Io, "ファイルを開けません: " + utf8Name(archiveFile.filename()));
    if (!holdsRaceDayFile(ListArchiveMembers(archiveFile)))
        return fail(ErrorCode::NotDataArchive, std::string(NoDataMessage));
    fs::create_directories(dataFolder, ec);
    StagingFolder staging(dataFolder);
    if (!staging.created())
        return fail(ErrorCode::Io, writeErrorMessage(dataFolder));

    ArchiveExtractor extractor(staging.path(), progress.onProgress);
    extractor.extract(archiveFile);
    if (const auto odds = companionOddsArchive(archiveFile); odds && !fs::equivalent(*odds, archiveFile, ec))
        extractor.extract(*odds);
    if (progress.onProgress)
        progress.onProgress(-1);
    if (!extractor.errors().empty())
        return fail(ErrorCode::Extraction, extractionMessage(extractor.errors()));

    const bool oddsConverted = fileExists(staging.path() / "zyp_ods.uq3");
    if (auto r = convertExtracted(staging.path()); !r)
        return std::unexpected(r.error());
    if (auto r = commitExtracted(staging.path(), dataFolder); !r)
        return std::unexpected(r.error());
    if (oddsConverted)
        fs::remove(dataFolder / "zyp_ods2.uq3", ec);

    ImportResult result;
    result.raceDayLoaded = LoadDataSet(day, dataFolder);
    result.hasRaces = day.raceCount > 0;
    return result;
}

}  // namespace marovel
