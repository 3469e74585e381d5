#include "cli/CliCommon.h"
#include "cli/CliImport.h"
#include "cli/CliRaceDay.h"
#include "cli/PayPerFileCli.h"
#include "cli/TransferInterrupt.h"

#include "download/HttpClient.h"
#include "download/MorningPlan.h"
#include "export/BulkFile.h"
#include "export/ExportNames.h"
#include "export/IndexFile.h"
#include "export/NewsletterPages.h"
#include "racedata/ArchiveImport.h"
#include "racedata/DataFolder.h"
#include "racedata/FileIo.h"
#include "racedata/LocalTime.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <optional>

// `morning`: the race morning in one unattended run. Logs in with the stored account, buys the
// day's card and odds within the stated limit, imports the card and writes the named exports.
// Nothing is bought without --max-yen; a failure stops the run with its message and leaves the
// race day and the export files as they were.

namespace marovel::cli {
namespace {
namespace fs = std::filesystem;

// Everything went well, but nothing new was bought: the day was already there.
constexpr int kNothingBoughtStatus = 3;

struct MorningArgs {
    PayPerFileLoginArgs login;
    long long maxYen = 0;
    std::string date;
    std::string index;
    std::string bulk;
    std::string html;
    bool force = false;
};

// Progress for a person at a terminal, or dated lines for a log file or the journal.
class MorningLog {
public:
    MorningLog() : terminal_(StandardErrorIsTerminal()) {}
    void line(const std::string& text) const
    {
        if (!terminal_) {
            const std::tm t = LocalTimeNow();
            char stamp[64];
            std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d ", t.tm_year + 1900, t.tm_mon + 1,
                          t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
            std::cerr << stamp;
        }
        std::cerr << text << std::endl;
    }

private:
    bool terminal_;
};

MorningDate today()
{
    const std::tm t = LocalTimeNow();
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday};
}

// The files under the save folder by name (any depth, as the offer filter looks).
std::map<std::string, fs::path> filesIn(const fs::path& folder)
{
    std::map<std::string, fs::path> files;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (!it->is_directory(ec))
            files.emplace(utf8Name(it->path().filename()), it->path());
    return files;
}

std::vector<std::string> namesOf(const std::map<std::string, fs::path>& files)
{
    std::vector<std::string> names;
    for (const auto& [name, path] : files)
        names.push_back(name);
    return names;
}

// A file argument that names a folder receives the name the save dialog offers.
fs::path exportTarget(const std::string& given, const std::string& offeredName)
{
    fs::path file = pathFromUtf8(given);
    std::error_code ec;
    if (fs::is_directory(file, ec))
        file /= offeredName;
    return file;
}

// The export files this morning will write, by the date's names, so that a refusal to replace
// one comes before any money is spent.
std::vector<fs::path> expectedExports(const MorningArgs& args, const MorningDate& date)
{
    std::vector<fs::path> files;
    const std::string day = date.code();
    if (!args.index.empty())
        files.push_back(exportTarget(args.index, "mv" + day + std::string(IndexFileExtension)));
    if (!args.bulk.empty())
        files.push_back(exportTarget(args.bulk, "mv" + day + std::string(BulkFileExtension)));
    if (!args.html.empty())
        for (const char letter : {'a', 'b', 'c'})
            files.push_back(pathFromUtf8(args.html) / ("mvm" + day + "_" + letter + ".html"));
    return files;
}

// The exports are written beside their targets first and put in place only when all of them
// were written, so that a failure leaves every earlier export file as it was.
class StagedExports {
public:
    ~StagedExports()
    {
        std::error_code ignored;
        for (const auto& path : staging_)
            fs::remove_all(path, ignored);
    }
    fs::path stageFile(const fs::path& target)
    {
        // What a killed morning left beside its targets goes first.
        RemoveStalePartFiles(target.parent_path().empty() ? fs::path(".") : target.parent_path());
        staging_.push_back(PartFileFor(target));
        moves_.push_back({staging_.back(), target});
        return staging_.back();
    }
    fs::path stageFolder(const fs::path& folder)
    {
        RemoveStalePartFiles(folder);
        staging_.push_back(PartFileFor(folder / "pages"));
        std::error_code ec;
        fs::create_directories(staging_.back(), ec);
        if (ec)
            throw Failure{"フォルダを作成できません: " + utf8Name(staging_.back())};
        return staging_.back();
    }
    void addMove(const fs::path& from, const fs::path& to) { moves_.push_back({from, to}); }

    // Refuses (nothing replaced) when a target exists with other bytes and force is off.
    void commit(bool force, std::vector<fs::path>& written)
    {
        for (const auto& [from, to] : moves_) {
            const auto bytes = readFile(from);
            if (!bytes)
                failWith(bytes.error());
            checkOverwrite(to, *bytes, force);
        }
        for (const auto& [from, to] : moves_) {
            std::error_code ec;
            fs::rename(from, to, ec);
            if (ec)
                throw Failure{"ファイルを書き込めません: " + utf8Name(to)};
            written.push_back(to);
        }
    }

private:
    std::vector<fs::path> staging_;
    std::vector<std::pair<fs::path, fs::path>> moves_;
};

void reportWalkMessages(const RaceDayData& day, const BatchOutcome& outcome)
{
    for (const RaceMessage& m : outcome.raceMessages)
        std::cerr << RaceLabel(day.races[static_cast<std::size_t>(m.race)]) << ": " << m.message << '\n';
}

std::vector<fs::path> writeExports(const MorningArgs& args, const MorningPlan& plan, const RaceDayData& day,
                                   const fs::path& dataFolder, const MorningLog& log)
{
    // Nothing may commit a new race day while the exports read the folder's course tables.
    const FolderLock lock = orFail(OpenDataFolder(dataFolder));
    const RaceModes modes = modesForRun(false, false);
    StagedExports staged;
    bool reported = false;
    const auto walk = [&](const char* label, auto&& write) {
        log.line(label);
        BatchOutcome outcome;
        {
            ProgressBar bar("export");
            BatchHooks hooks;
            hooks.progress = [&bar](int percent) { bar.update(percent); };
            outcome = orFail(write(hooks));
        }
        // Every walk meets the same races: their messages once.
        if (!reported)
            reportWalkMessages(day, outcome);
        reported = true;
    };
    for (const MorningStep& step : plan.steps) {
        switch (step.kind) {
        case MorningStepKind::ExportIndex: {
            const fs::path file = staged.stageFile(exportTarget(args.index, DayFileName(day, IndexFileExtension)));
            walk("展開Ｐファイルを書き出しています...",
                 [&](const BatchHooks& hooks) { return ExportIndexFile(file, day, dataFolder, modes, hooks); });
            break;
        }
        case MorningStepKind::ExportBulk: {
            const fs::path file = staged.stageFile(exportTarget(args.bulk, DayFileName(day, BulkFileExtension)));
            walk("一括投票ファイルを書き出しています...",
                 [&](const BatchHooks& hooks) { return ExportBulkFile(file, day, dataFolder, modes, hooks); });
            break;
        }
        case MorningStepKind::ExportHtml: {
            const fs::path folder = staged.stageFolder(pathFromUtf8(args.html));
            walk("HTMLページを書き出しています...",
                 [&](const BatchHooks& hooks) { return ExportNewsletterPages(folder, day, dataFolder, modes, hooks); });
            for (const fs::path& page : NewsletterFiles(folder, day))
                staged.addMove(page, pathFromUtf8(args.html) / page.filename());
            break;
        }
        default:
            break;
        }
    }
    std::vector<fs::path> written;
    staged.commit(args.force, written);
    return written;
}

// Returns whether anything was bought.
bool run(const MorningArgs& args, const Context& ctx)
{
    const MorningLog log;
    const MorningDate date = args.date.empty() ? today() : *ParseMorningDate(args.date);
    const fs::path dataFolder = ctx.dataDir();
    // A data folder held by another import: wait for it as the import would, and fail before
    // anything is bought.
    orFail(OpenDataFolder(dataFolder));

    std::optional<InterruptGuard> interrupts;
    PayPerFileLogin login = LogInForCommand(args.login, ctx, interrupts);
    log.line(login.listing.memberText);

    MorningRequest request;
    request.date = date;
    request.maxYen = args.maxYen;
    request.index = !args.index.empty();
    request.bulk = !args.bulk.empty();
    request.html = !args.html.empty();
    const MorningPlan plan = orFail(PlanMorning(login.listing.rows, namesOf(filesIn(login.saveFolder)), request));

    if (plan.buysNothing()) {
        log.line("新しく購入するファイルはありません。");
    } else {
        for (const fs::path& file : expectedExports(args, date))
            checkOverwrite(file, args.force);
        log.line("購入するファイルの合計金額は" + std::to_string(plan.total) + "円(税込)です。");
        TickPurchases(login.listing.rows, plan);
        const auto outcome =
            BuyTickedRows(login, " (もう一度試みます)", [&log](const std::string& text) { log.line(text); });
        ReportPurchase(outcome);
    }
    if (!plan.oddsName)
        log.line(date.text() + "の予想オッズはありません。出馬表だけを読み込みます。");
    // The import is safe against a kill at any moment; from here on an interrupt ends the process.
    interrupts.reset();

    const auto files = filesIn(login.saveFolder);
    const fs::path card = login.saveFolder / plan.cardName;
    const fs::path archive = fs::exists(card) || !files.contains(plan.cardName) ? card : files.at(plan.cardName);
    log.line(plan.cardName + "を読み込んでいます...");
    RaceDayData day;
    ImportResult imported;
    {
        ProgressBar bar("展開");
        ImportProgress progress{[&bar](int percent) { bar.update(percent < 0 ? 100 : percent); }};
        imported = orFail(ImportAndKeep(archive, dataFolder, day, CliHistoryRepair(ImportArchive), progress));
    }
    if (!imported.notice.empty())
        std::cerr << imported.notice << '\n';
    if (const std::string dropped = DroppedLinesMessage(day); imported.raceDayLoaded && !dropped.empty())
        std::cerr << dropped << '\n';
    if (!imported.hasRaces)
        throw Failure{"データフォルダ「" + utf8Name(dataFolder) + "」にレースデータがありません。"};
    std::cout << day.raceCount << '\n';

    for (const fs::path& file : writeExports(args, plan, day, dataFolder, log))
        std::cout << utf8Name(file) << '\n';
    log.line("完了しました。");
    return !plan.buysNothing();
}

MAROVEL_CLI_COMMAND([](CLI::App& app, Context& ctx) {
    auto args = std::make_shared<MorningArgs>();
    auto* cmd = app.add_subcommand(
        "morning", "the race morning in one run: buy the day's card and odds within --max-yen, import, export.\n"
                   "Exit status: 0 done, 1 failed (nothing more was done after the failure), 2 bad usage,\n"
                   "3 done with nothing new to buy (the day's files were already in the save folder)");
    cmd->add_option("--provider", args->login.provider, "BIGLOBE or @nifty")
        ->required()
        ->check(CLI::IsMember({std::string(kProviderBiglobe), std::string(kProviderNifty)}));
    cmd->add_option("--user", args->login.user, "user ID at the provider (default: the stored one)");
    cmd->add_flag("--password-stdin", args->login.passwordStdin,
                  "read the password from the first line of standard input (else the stored one)");
    cmd->add_option("--max-yen", args->maxYen, "spend at most this many yen (tax included); over it nothing is bought")
        ->required()
        ->check(CLI::NonNegativeNumber);
    cmd->add_option("--date", args->date, "race day YYYY-MM-DD (default: today)")
        ->check(CLI::Validator(
            [](const std::string& text) { return ParseMorningDate(text) ? std::string() : "not a date YYYY-MM-DD"; },
            "YYYY-MM-DD"));
    cmd->add_option("--save-dir", args->login.saveDir,
                    "folder for bought files (default: the stored one, else DATA/ZYP)");
    cmd->add_option("--index", args->index, "write the external index file (a folder receives the offered name)");
    cmd->add_option("--bulk", args->bulk, "write the bulk bet file (a folder receives the offered name)");
    cmd->add_option("--html", args->html, "write the newsletter pages into this folder")->check(ExistingUtf8Folder);
    cmd->add_flag("--force", args->force, "replace export files that hold something else");
    cmd->callback([args, &ctx] {
        if (!run(*args, ctx)) {
            std::cout.flush();
            std::exit(kNothingBoughtStatus);
        }
    });
});

} // namespace
} // namespace marovel::cli
