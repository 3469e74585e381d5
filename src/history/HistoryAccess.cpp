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
    auto result = repair.import(card, dataFolder, day, progress);
    if (!result)
        return result;
    // Odds imported on their own later: not beside the card under the companion's name.
    if (!info->oddsArchive.empty() && utf8Name(result->oddsArchive.filename()) != info->oddsArchive) {
        const fs::path odds = folder / pathFromUtf8(info->oddsArchive);
        if (fs::is_regular_file(odds, ec)) {
            auto withOdds = repair.import(odds, dataFolder, day, progress);
            if (!withOdds)
                return withOdds;
            result->raceDayLoaded = withOdds->raceDayLoaded;
            result->hasRaces = withOdds->hasRaces;
        }
    }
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
