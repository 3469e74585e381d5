#include "history/HistoryImport.h"

#include "racedata/DataFolder.h"
#include "racedata/FileIo.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

namespace marovel {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view NotRecorded = "この取り込みは履歴に残りません。";
// Where an archive under History/ is read back: never the user's own race day.
constexpr std::string_view ScratchFolderName = ".history-rebuild";

std::string lower(std::string text)
{
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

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
        return {}; // a stored day being opened again, or the history reading its own archive
    auto bytes = readFile(archive);
    if (!bytes)
        return std::unexpected(bytes.error());
    return writeFileAtomic(target, *bytes);
}

// The rows of one committed import into the open history; gives what the user should be told.
std::string recordRows(HistoryStore& store, const CommittedImport& imported, const fs::path& dataFolder)
{
    const RaceDayData& day = imported.day;
    if (day.raceCount == 0)
        return {};
    const auto failed = [](const Result<void>& r) {
        return r ? std::string() : r.error().message + std::string(NotRecorded);
    };
    if (imported.heldCard) {
        const std::string cardName = utf8Name(imported.archive.filename());
        const auto name = StoredDayName(cardName, day);
        if (!name)
            return "レースデータの日付が読み取れません。" + std::string(NotRecorded);
        std::string keptOdds = imported.oddsArchive.empty() ? std::string() : utf8Name(imported.oddsArchive.filename());
        if (keptOdds.empty())
            if (auto earlier = store.day(*name); earlier && *earlier)
                keptOdds = (*earlier)->oddsArchive;  // the odds file of that day may still be in the folder
        return failed(store.storeDay(*name, cardName, keptOdds, DescribeRaceDay(day, dataFolder)));
    }
    // Odds alone: they refresh the stored day whose card is in the folder, when they belong to it.
    if (!HasMatchingOdds(day))
        return {};
    const auto stored =
        store.dayHoldingRace(RecordView(std::string_view(day.raceLines[0])).text(layout::race::RaceKey));
    if (!stored)
        return failed(std::unexpected(stored.error()));
    if (!*stored)
        return {};
    return failed(store.refreshOdds(**stored, utf8Name(imported.archive.filename()), DescribeRaceDay(day, dataFolder)));
}

struct KeptArchive {
    std::string date; // from the name, "YYYY-MM-DD"; empty when the name has none
    fs::path path;
    std::string name;
};

// Forecast odds go by the names the import looks for beside a card.
bool isOddsName(const std::string& name)
{
    const std::string n = lower(name);
    return n.starts_with("j") || n.starts_with("uq3_jb");
}

// The archives under History/ in date order (those whose name gives no date last).
std::vector<KeptArchive> keptArchives(const fs::path& dataFolder)
{
    std::vector<KeptArchive> kept;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dataFolder / std::string(HistoryArchiveFolder), ec)) {
        const std::string name = utf8Name(entry.path().filename());
        const std::string ext = lower(utf8Name(entry.path().extension()));
        if (!entry.is_regular_file(ec) || (ext != ".lzh" && ext != ".zip"))
            continue;
        kept.push_back({StoredDayName(name, RaceDayData{}).value_or(""), entry.path(), name});
    }
    std::ranges::sort(kept, [](const KeptArchive& a, const KeptArchive& b) {
        return std::pair(a.date.empty(), std::tie(a.date, a.name)) <
               std::pair(b.date.empty(), std::tie(b.date, b.name));
    });
    return kept;
}

// Reads one archive under History/ back into the store, through a scratch data folder so that
// the user's race day stays as it is. Gives the companion odds archive it read too.
Result<fs::path> readBack(HistoryStore& store, const fs::path& archive, const fs::path& dataFolder,
                          const HistoryRepair& repair)
{
    const fs::path scratch = dataFolder / std::string(ScratchFolderName);
    std::error_code ec;
    fs::remove_all(scratch, ec);
    RaceDayData day;
    std::string said;
    ImportProgress progress;
    progress.afterCommit = [&](const CommittedImport& imported) {
        said = recordRows(store, imported, dataFolder);
        return std::string();
    };
    auto r = repair.import(archive, scratch, day, progress);
    fs::remove_all(scratch, ec);
    if (!r)
        return std::unexpected(r.error());
    if (!said.empty())
        return fail(ErrorCode::Other, said);
    return r->oddsArchive;
}

// Reads the archives back in order, each companion odds archive with its card only. Gives the
// archives that could not be read, one line each.
std::string readBackAll(HistoryStore& store, const std::vector<KeptArchive>& archives, const fs::path& dataFolder,
                        const HistoryRepair& repair)
{
    std::string said;
    std::set<std::string> read;
    int done = 0;
    const int total = static_cast<int>(archives.size());
    const bool told = repair.onProgress && total > 0;
    for (const KeptArchive& a : archives) {
        if (told)
            repair.onProgress(done, total);
        ++done;
        if (read.contains(a.name))
            continue;
        auto r = readBack(store, a.path, dataFolder, repair);
        if (!r) {
            const std::string& why = r.error().message;
            AddNoticeLine(said, "書庫ファイル「" + a.name + "」を履歴に戻せませんでした（" +
                                    why.substr(0, why.find('\r')) + "）。");
            continue;
        }
        if (!r->empty())
            read.insert(utf8Name(r->filename()));
    }
    if (told)
        repair.onProgress(total, total);
    return said;
}

int storedDayCount(HistoryStore& store)
{
    const auto days = store.dayArchives();
    return days ? static_cast<int>(days->size()) : 0;
}

// After the store had to start a new file: every archive read back, and the user told.
std::string rebuild(HistoryStore& store, const fs::path& dataFolder, const HistoryRepair& repair)
{
    const std::string failures = readBackAll(store, keptArchives(dataFolder), dataFolder, repair);
    std::string said = "履歴ファイル「" + std::string(HistoryFileName) + "」" +
                       (store.mismatched() ? "の形式がこの版と合わないため" : "が壊れていたため") + "「" +
                       utf8Name(store.setAside().filename()) + "」として残し、書庫から作り直しました（" +
                       std::to_string(storedDayCount(store)) + "日分）。";
    AddNoticeLine(said, failures);
    return said;
}

// The card archives under History/ whose day the history lacks: a kill between keeping the
// archive and committing its rows.
Result<std::vector<KeptArchive>> missingCards(HistoryStore& store, const fs::path& dataFolder)
{
    std::error_code ec;
    if (!fs::is_directory(dataFolder / std::string(HistoryArchiveFolder), ec))
        return std::vector<KeptArchive>{};
    const auto stored = store.dayArchives();
    if (!stored)
        return std::unexpected(stored.error());
    std::set<std::string> days, names;
    for (const auto& d : *stored) {
        days.insert(d.day);
        names.insert(d.cardArchive);
        names.insert(d.oddsArchive);
    }
    std::vector<KeptArchive> missing;
    for (KeptArchive& a : keptArchives(dataFolder))
        if (!names.contains(a.name) && !isOddsName(a.name) && (a.date.empty() || !days.contains(a.date)))
            missing.push_back(std::move(a));
    return missing;
}

// Records the missing card archives; failures stay quiet, to be tried again on the next open.
std::string recordMissing(HistoryStore& store, const fs::path& dataFolder, const HistoryRepair& repair)
{
    const auto missing = missingCards(store, dataFolder);
    if (!missing || missing->empty())
        return {};
    std::string dates;
    for (const KeptArchive& a : *missing)
        if (readBack(store, a.path, dataFolder, repair))
            dates += (dates.empty() ? "" : "、") + (a.date.empty() ? a.name : a.date);
    if (dates.empty())
        return {};
    return "履歴になかった開催日（" + dates + "）を書庫から記録しました。";
}

}  // namespace

bool HistoryNeedsHealing(HistoryStore& store, const fs::path& dataFolder)
{
    const auto missing = missingCards(store, dataFolder);
    return missing && !missing->empty();
}

Result<HistoryStore> OpenKeptHistory(const fs::path& dataFolder, const HistoryRepair& repair, std::string& notice)
{
    auto store = HistoryStore::open(dataFolder);
    if (!store)
        return store;
    if (!store->setAside().empty())
        AddNoticeLine(notice, rebuild(*store, dataFolder, repair));
    else
        AddNoticeLine(notice, recordMissing(*store, dataFolder, repair));
    return store;
}

std::string KeepImportInHistory(const CommittedImport& imported, const fs::path& dataFolder,
                                const HistoryRepair& repair)
{
    // Test hook: the benchmark's import without the history.
    if (std::getenv("MAROVEL_TEST_NO_HISTORY"))
        return {};
    // A card that did not load is not a day to keep.
    if (imported.heldCard && !imported.raceDayLoaded)
        return {};
    std::string said;
    // Opened (and healed) before this import's archives join History/, so that a rebuild or the
    // missing days do not read the archive just imported a second time.
    auto store = OpenKeptHistory(dataFolder, repair, said);
    for (const fs::path& archive : {imported.archive, imported.oddsArchive})
        if (!archive.empty())
            if (auto r = keepArchive(archive, dataFolder); !r)
                AddNoticeLine(said, r.error().message);
    if (!store) {
        AddNoticeLine(said, store.error().message + std::string(NotRecorded));
        return said;
    }
    const fs::path asideBefore = store->setAside();
    std::string rows = recordRows(*store, imported, dataFolder);
    if (store->setAside() != asideBefore) {
        // Damaged while in use: the new file gets every archive back, this import's last.
        AddNoticeLine(said, rebuild(*store, dataFolder, repair));
        rows = recordRows(*store, imported, dataFolder);
    }
    AddNoticeLine(said, rows);
    return said;
}

Result<RebuiltHistory> RebuildHistory(const fs::path& dataFolder, const HistoryRepair& repair)
{
    auto lock = OpenDataFolder(dataFolder, DataFolderWait);
    if (!lock)
        return std::unexpected(lock.error());
    const auto archives = keptArchives(dataFolder);
    // The file may hold days whose archives are gone: it is never given up for nothing.
    if (archives.empty())
        return fail(ErrorCode::Other, "「" + utf8Name(dataFolder / std::string(HistoryArchiveFolder)) +
                                          "」に書庫ファイルがないため、履歴を作り直せません。");
    RebuiltHistory out;
    const fs::path file = dataFolder / std::string(HistoryFileName);
    std::error_code ec;
    if (fs::exists(file, ec)) {
        auto aside = SetHistoryAside(file, "before-rebuild");
        if (!aside)
            return std::unexpected(aside.error());
        out.setAside = *aside;
    }
    auto store = HistoryStore::open(dataFolder);
    if (!store)
        return std::unexpected(store.error());
    out.notice = readBackAll(*store, archives, dataFolder, repair);
    out.days = storedDayCount(*store);
    return out;
}

}  // namespace marovel
