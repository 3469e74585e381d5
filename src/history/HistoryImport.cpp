#include "history/HistoryImport.h"

#include "racedata/DataFolder.h"
#include "racedata/FileIo.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace marovel {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view NotRecorded = "この取り込みは履歴に残りません。";

// A copy under History/ with the archive's own name; the same name again replaces it.
Result<void> keepArchive(const fs::path& archive, const fs::path& dataFolder)
{
    const fs::path folder = dataFolder / std::string(HistoryArchiveFolder);
    const fs::path target = folder / archive.filename();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return fail(ErrorCode::Io, writeErrorMessage(folder, ec), ec);
    if (fs::exists(target, ec) && fs::equivalent(archive, target, ec))
        return {};  // a stored day being opened again
    auto bytes = readFile(archive);
    if (!bytes)
        return std::unexpected(bytes.error());
    return writeFileAtomic(target, *bytes);
}

std::string recordRows(const ImportedArchives& archives, const fs::path& dataFolder, const RaceDayData& day)
{
    if (day.raceCount == 0)
        return {};
    auto store = HistoryStore::open(dataFolder);
    if (!store)
        return store.error().message + std::string(NotRecorded);
    std::string said = store->notice();
    const std::string noticeBefore = store->notice();
    const auto report = [&](const Result<void>& r) {
        if (store->notice() != noticeBefore)
            AddNoticeLine(said, store->notice());  // damaged while in use: set aside, done again on a new one
        if (!r)
            AddNoticeLine(said, r.error().message + std::string(NotRecorded));
        return said;
    };
    const std::string oddsName = archives.odds.empty() ? std::string() : utf8Name(archives.odds.filename());

    if (!archives.card.empty()) {
        const std::string cardName = utf8Name(archives.card.filename());
        const auto name = StoredDayName(cardName, day);
        if (!name)
            return report(fail(ErrorCode::Other, "レースデータの日付が読み取れません。"));
        std::string keptOdds = oddsName;
        if (keptOdds.empty())
            if (auto earlier = store->day(*name); earlier && *earlier)
                keptOdds = (*earlier)->oddsArchive;  // the odds file of that day may still be in the folder
        return report(store->storeDay(*name, cardName, keptOdds, DescribeRaceDay(day, dataFolder)));
    }
    // Odds alone: they refresh the stored day whose card is in the folder, when they belong to it.
    if (oddsName.empty() || !HasMatchingOdds(day))
        return said;
    const auto stored = store->dayHoldingRace(RecordView(std::string_view(day.raceLines[0])).text(layout::race::RaceKey));
    if (!stored)
        return report(std::unexpected(stored.error()));
    if (!*stored)
        return said;
    return report(store->refreshOdds(**stored, oddsName, DescribeRaceDay(day, dataFolder)));
}

}  // namespace

std::string RecordImportInHistory(const ImportedArchives& archives, const fs::path& dataFolder, const RaceDayData& day)
{
    // Test hook: the benchmark's import without the history.
    if (std::getenv("MAROVEL_TEST_NO_HISTORY"))
        return {};
    std::string said;
    for (const fs::path& archive : {archives.card, archives.odds})
        if (!archive.empty())
            if (auto r = keepArchive(archive, dataFolder); !r)
                AddNoticeLine(said, r.error().message);
    AddNoticeLine(said, recordRows(archives, dataFolder, day));
    return said;
}

}  // namespace marovel
