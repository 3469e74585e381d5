/*
 * Imports one race day through a staging folder, so the data folder changes only at the commit.
 * ImportArchive first checks the archive's member names. It then takes the folder lock and
 * extracts the archive, and any companion odds archive, into the staging folder's new files. Next
 * it converts and renames those files into the race-day names and commits them. Finally it loads
 * the day and runs the caller's afterCommit. ConvertFlatRateFile builds each output line from byte
 * ranges of the source line, picked by the file name.
 */
#include "racedata/ArchiveImport.h"

#include "racedata/ArchiveExtractor.h"
#include "racedata/Cp932.h"
#include "racedata/DataFolder.h"
#include "racedata/FileIo.h"
#include "racedata/ImportCommit.h"

#include <algorithm>
#include <array>
#include <optional>

namespace marovel {
namespace fs = std::filesystem;

namespace {

// Matched exactly, case included; an archive holding none of these is refused before the data
// folder is touched.
constexpr std::array<std::string_view, 4> DataMemberNames{"zyp_uma.uq2", "zyp_ods.uq2", "zyp_uma.uq3", "zyp_ods.uq3"};
constexpr std::string_view NoDataMessage =
    "指定した書庫ファイルにデータは含まれておりません。\r\n\r\n正しいZYPデータをご利用ください。";
constexpr std::string_view ExtractionMessageHead = "データの展開でエラーが発生しました。\r\n";
constexpr std::string_view ExtractionMessageTail = "\r\n\r\n開発元にお問い合わせください。";

// Each error becomes its own CR LF line of "code : message" between head and tail; e.g. {1003,
// msg} adds "\r\n1003 : msg".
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
    // Steps past chars characters from byte i: each step skips one lead byte and the 10xxxxxx
    // bytes after it, stopping at the end of name.
    const auto advance = [&](size_t i, size_t chars) {
        for (; chars > 0 && i < name.size(); --chars) {
            ++i;
            while (i < name.size() && isContinuation(i))
                ++i;
        }
        return i;
    };
    // A start past the end gives begin == size, so the result is empty rather than an out-of-range
    // substr.
    const size_t begin = advance(0, from);
    return std::string(name.substr(begin, advance(begin, count) - begin));
}

// The forecast-odds archive beside a race-card archive: "j" + ten characters of the name from its
// third, else "uq3_jb" + ten characters from its seventh.
std::optional<fs::path> companionOddsArchive(const fs::path& archiveFile)
{
    const std::string name = utf8Name(archiveFile.filename());
    // E.g. "ab0123456789.lzh" gives "j0123456789" first; the first that is a regular file in the
    // same folder wins, and a filesystem error counts as absent.
    for (const std::string& candidate : {"j" + utf8Characters(name, 2, 10), "uq3_jb" + utf8Characters(name, 6, 10)}) {
        const fs::path path = archiveFile.parent_path() / pathFromUtf8(candidate);
        std::error_code ec;
        if (fs::is_regular_file(path, ec))
            return path;
    }
    return std::nullopt;
}

bool fileExists(const fs::path& p)
{
    std::error_code ec;
    return fs::exists(p, ec);
}

// Turns the extracted files into the four race-day files, in the order the service's deliveries
// need: flat-rate conversions, the horse file's new name, then the special-entry files. A failure
// names the race-day file of the data folder that could not be made, with the system's reason:
// the staging folder means nothing to the user.
Result<void> convertExtracted(const fs::path& dir, const fs::path& dataFolder)
{
    // Success and non-Io failures pass through unchanged; an Io failure gets a message naming
    // dataFolder/made, with its cause when it has one.
    const auto named = [&](Result<void> r, std::string_view made) -> Result<void> {
        if (r || r.error().code != ErrorCode::Io)
            return r;
        Error e = r.error();
        const fs::path shown = dataFolder / std::string(made);
        e.message = e.cause ? writeErrorMessage(shown, e.cause) : writeErrorMessage(shown);
        return std::unexpected(std::move(e));
    };
    // Each source is rewritten in place as its ".uq2"; made only picks the data-folder file named
    // if it fails.
    for (const auto& [source, made] : {std::pair{"zyp_den1.uq3", RaceFileName}, std::pair{"zyp_den2.uq3", EntryFileName}})
        if (fileExists(dir / source))
            if (auto r = named(ConvertFlatRateFile(dir / source), made); !r)
                return r;
    if (fileExists(dir / "zyp_uma.uq3"))
        if (auto r = named(replaceFile(dir / "zyp_uma.uq3", dir / HorseFileName), HorseFileName); !r)
            return r;
    // zyp_ods2.uq3 is dropped from staging after the odds conversion; a failed removal is ignored.
    if (fileExists(dir / "zyp_ods.uq3")) {
        if (auto r = named(ConvertFlatRateFile(dir / "zyp_ods.uq3"), OddsFileName); !r)
            return r;
        std::error_code ec;
        fs::remove(dir / "zyp_ods2.uq3", ec);
    }
    // The special-entry files run last, so they replace whatever RaceFileName and EntryFileName
    // the earlier steps left in staging.
    if (fileExists(dir / "zyp_tok1.uq2"))
        if (auto r = named(replaceFile(dir / "zyp_tok1.uq2", dir / RaceFileName), RaceFileName); !r)
            return r;
    if (fileExists(dir / "zyp_tok2.uq2"))
        if (auto r = named(replaceFile(dir / "zyp_tok2.uq2", dir / EntryFileName), EntryFileName); !r)
            return r;
    return {};
}

bool holdsRaceDayFile(const std::vector<std::string>& names)
{
    // A member name that could not be read is listed as "" and never matches.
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

// Ranges are 1-based and inclusive; first == 0 adds one space. E.g. on "ABCDEFG", {3,5} gives
// "CDE" and {0,0},{1,2} give " AB".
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
    // An unknown name has no ranges; it is refused rather than written empty.
    if (ranges.empty())
        return fail(ErrorCode::Other, "変換できないファイルです: " + utf8Name(uq3File.filename()));
    auto bytes = readFile(uq3File);
    if (!bytes)
        return std::unexpected(bytes.error());
    std::string converted;
    // Every line, the last one too, ends with CR LF, whatever line ending the source had.
    for (const auto line : splitLines(*bytes)) {
        converted += ConvertFlatRateLine(line, ranges);
        converted += "\r\n";
    }
    fs::path target = uq3File;
    target.replace_extension(".uq2");
    // The ".uq3" is removed only after the ".uq2" is written, so a failed write keeps the source;
    // a failed removal is ignored.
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
    // Names are checked before the lock and the staging folder, so a non-data archive fails
    // without waiting or creating anything.
    const std::vector<std::string> members = ListArchiveMembers(archiveFile);
    if (!holdsRaceDayFile(members))
        return fail(ErrorCode::NotDataArchive, std::string(NoDataMessage));
    // A failure here is ignored; the lock or the staging folder reports it.
    fs::create_directories(dataFolder, ec);
    // Held to the end: a second import waits, and nobody reads a half-committed day.
    auto lock =
        progress.folderLocked ? Result<FolderLock>(FolderLock()) : OpenDataFolder(dataFolder, progress.lockWait);
    if (!lock)
        return std::unexpected(lock.error());
    StagingFolder staging(dataFolder);
    if (!staging.created())
        return fail(ErrorCode::Io, writeErrorMessage(dataFolder, staging.error()), staging.error());

    // dataFolder is passed as the shown folder, so error messages name data-folder paths, not
    // staging ones.
    ArchiveExtractor extractor(staging.newFiles(), progress.onProgress, dataFolder);
    extractor.extract(archiveFile);
    ImportResult result;
    // The same extractor is used, so the size limit counts both archives together. Duplicate names
    // are checked per archive: a companion member with a main member's name overwrites it. The
    // equivalence test keeps the archive from being extracted twice when the candidate is the
    // archive itself.
    if (const auto odds = companionOddsArchive(archiveFile); odds && !fs::equivalent(*odds, archiveFile, ec)) {
        extractor.extract(*odds);
        result.oddsArchive = *odds;
    }
    // -1 is sent even when errors follow, so a progress display can always close.
    if (progress.onProgress)
        progress.onProgress(-1);
    // Any error from either archive fails the whole import, listing all of them.
    if (!extractor.errors().empty())
        return fail(ErrorCode::Extraction, extractionMessage(extractor.errors()));

    // Read before the conversion, which deletes the ".uq3".
    const bool oddsConverted = fileExists(staging.newFiles() / "zyp_ods.uq3");
    if (auto r = convertExtracted(staging.newFiles(), dataFolder); !r)
        return std::unexpected(r.error());
    // A flat-rate odds delivery leaves no unused odds file behind, also from an earlier import.
    std::vector<std::string> removals;
    if (oddsConverted)
        removals.emplace_back("zyp_ods2.uq3");
    if (auto r = commitStaging(staging, dataFolder, removals); !r)
        return std::unexpected(r.error());

    // A day that fails to load still counts as imported, since the commit is done.
    result.raceDayLoaded = LoadDataSet(day, dataFolder);
    result.hasRaces = day.raceCount > 0;
    if (progress.afterCommit) {
        // Only the main archive's members count, and either ".uq2" or ".uq3" qualifies.
        const bool heldCard =
            std::ranges::any_of(members, [](const std::string& n) { return n.starts_with("zyp_uma."); });
        result.notice = progress.afterCommit({archiveFile, result.oddsArchive, heldCard, result.raceDayLoaded, day});
    }
    return result;
}

}  // namespace marovel
