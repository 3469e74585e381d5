#include "history/HistoryImport.h"

#include "racedata/DataFolder.h"
#include "racedata/FileIo.h"

// Reading the history and opening a stored day again. Nothing here reads archives itself, so the
// command line's history commands start without the archive library.

namespace marovel {
namespace fs = std::filesystem;

namespace {

// Runs read on the folder's history; a folder without a history or its archives leaves read
// unrun. Without the data-folder lock, so that a read never waits for an import: the lock is taken
// only when the file must be healed first (set aside and rebuilt, or days recorded), and when it
// cannot be had a sound file is read as it is.
template <class Read>
Result<void> readHistory(const fs::path& dataFolder, std::chrono::milliseconds wait, const HistoryRepair& repair,
                         std::string& notice, Read&& read)
{
    std::error_code ec;
    if (!fs::exists(dataFolder / std::string(HistoryFileName), ec) &&
        !fs::is_directory(dataFolder / std::string(HistoryArchiveFolder), ec))
        return {};
    bool damaged = false;
    {
        auto store = HistoryStore::open(dataFolder, HistoryStore::OnDamage::Report);
        if (!store)
            return std::unexpected(store.error());
        damaged = store->damaged();
        if (!damaged && !HistoryNeedsHealing(*store, dataFolder)) {
            auto r = read(*store);
            if (r || !store->damaged())
                return r;
            damaged = true; // found in pages the check did not reach
        }
    }
    auto lock = OpenDataFolder(dataFolder, wait);
    if (!lock) {
        if (damaged)
            return std::unexpected(lock.error());
        auto store = HistoryStore::open(dataFolder, HistoryStore::OnDamage::Report);
        if (!store)
            return std::unexpected(store.error());
        return read(*store);
    }
    auto store = OpenKeptHistory(dataFolder, repair, notice);
    if (!store)
        return std::unexpected(store.error());
    return read(*store);
}

// An archive the import cannot read is a kept copy under History/: say so and name it, instead of
// the import's advice about the user's own file. The archive's members are listed first and alone;
// its companion odds copy is extracted with it.
std::unexpected<Error> namingTheCopy(const Error& e, const fs::path& copy, const fs::path& companion,
                                     std::string_view date)
{
    if (e.code == ErrorCode::NotDataArchive)
        return fail(e.code, "履歴に残した書庫ファイル「" + utf8Name(copy) + "」が壊れているため、" + std::string(date) +
                                "のレースデータを開けません。");
    if (e.code == ErrorCode::Extraction) {
        std::string names = "「" + utf8Name(copy) + "」";
        if (!companion.empty() && companion != copy)
            names += "または「" + utf8Name(companion) + "」";
        return fail(e.code, "履歴に残した書庫ファイル" + names + "を展開できません。\r\n" + e.message);
    }
    return std::unexpected(e);
}

}  // namespace

Result<ImportResult> OpenStoredDay(const fs::path& dataFolder, std::string_view date, RaceDayData& day,
                                   const HistoryRepair& repair, ImportProgress progress)
{
    std::optional<StoredDayInfo> info;
    std::string notice;
    auto read = readHistory(dataFolder, progress.lockWait, repair, notice, [&](HistoryStore& store) -> Result<void> {
        auto found = store.day(date);
        if (!found)
            return std::unexpected(found.error());
        info = std::move(*found);
        return {};
    });
    if (!read)
        return std::unexpected(read.error());
    if (!info)
        return fail(ErrorCode::Other, std::string(date) + "のレースデータは履歴にありません。");
    const fs::path folder = dataFolder / std::string(HistoryArchiveFolder);
    const fs::path card = folder / pathFromUtf8(info->cardArchive);
    std::error_code ec;
    if (!fs::is_regular_file(card, ec))
        return fail(ErrorCode::Io, "履歴に残した書庫ファイル「" + utf8Name(card) + "」が見つかりません。");

    // Nothing to keep: the day is in the history already.
    progress.afterCommit = nullptr;
    const fs::path odds = info->oddsArchive.empty() ? fs::path() : folder / pathFromUtf8(info->oddsArchive);
    auto result = repair.import(card, dataFolder, day, progress);
    if (!result)
        return namingTheCopy(result.error(), card, odds, date);
    // Odds imported on their own later: not beside the card under the companion's name.
    if (!info->oddsArchive.empty() && utf8Name(result->oddsArchive.filename()) != info->oddsArchive) {
        if (fs::is_regular_file(odds, ec)) {
            auto withOdds = repair.import(odds, dataFolder, day, progress);
            if (!withOdds)
                return namingTheCopy(withOdds.error(), odds, {}, date);
            result->raceDayLoaded = withOdds->raceDayLoaded;
            result->hasRaces = withOdds->hasRaces;
        }
    }
    // Without odds every popularity is 0: the user should know why.
    if (day.raceCount > 0 && !HasMatchingOdds(day))
        AddNoticeLine(result->notice,
                      !odds.empty() && !fs::is_regular_file(odds, ec)
                          ? "オッズの書庫ファイル「" + utf8Name(odds) +
                                "」が履歴に見つからないため、人気なしで開きました。"
                          : std::string("この日のオッズは履歴にないため、人気なしで開きました。"));
    AddNoticeLine(result->notice, notice);
    return result;
}

Result<StoredDays> ReadStoredDays(const fs::path& dataFolder, const HistoryRepair& repair)
{
    StoredDays out;
    auto read = readHistory(dataFolder, DataFolderWait, repair, out.notice, [&](HistoryStore& store) -> Result<void> {
        auto days = store.days();
        if (!days)
            return std::unexpected(days.error());
        out.days = std::move(*days);
        return {};
    });
    if (!read)
        return std::unexpected(read.error());
    return out;
}

Result<TrackRecord> ReadTrackRecord(const fs::path& dataFolder, std::string_view from, std::string_view to,
                                    PlanMode mode, const HistoryRepair& repair)
{
    TrackRecord record;
    auto read =
        readHistory(dataFolder, DataFolderWait, repair, record.notice, [&](HistoryStore& store) -> Result<void> {
            auto races = store.recordRaces(from, to, mode);
            if (!races)
                return std::unexpected(races.error());
            record.races = LatestOfEachRace(std::move(*races));
            return {};
        });
    if (!read)
        return std::unexpected(read.error());
    // Judged after the lock is given back: the folder is not held for the arithmetic.
    record.verdicts.reserve(record.races.size());
    for (const RecordRace& r : record.races)
        record.verdicts.push_back(JudgeRace(r));
    record.summary = SummariseRecord(record.races, record.verdicts);
    return record;
}

}  // namespace marovel
