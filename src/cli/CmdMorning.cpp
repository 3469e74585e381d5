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
#include "racedata/WritableCheck.h"
#include "racedata/LocalTime.h"
#include "racedata/RaceDay.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <optional>

// `morning`: the race morning in one unattended run. Logs in with the stored account, buys the
// day's card and odds within the stated limit, imports the card and writes the named exports.
// Nothing is bought without --max-yen; everything that can be checked is checked before the first
// yen, and a failure stops the run with its message and leaves the race day and the export files
// as they were.

namespace marovel::cli {
namespace {
namespace fs = std::filesystem;

// Everything went well, but nothing new was bought: the day was already there.
constexpr int kNothingBoughtStatus = 3;

struct MorningArgs {
    PayPerFileLoginArgs login;
    std::string maxYen;
    std::string date;
    std::string index;
    std::string bulk;
    std::string html;
    bool force = false;
};

// Progress for a person at a terminal, or dated lines for a log file or the journal: there every
// line of a message gets the date, and none holds a CR (the journal shows such a line as a blob).
class MorningLog {
public:
    MorningLog() : terminal_(StandardErrorIsTerminal()) {}
    void line(const std::string& text) const
    {
        for (const std::string_view piece : splitLines(text)) {
            if (!terminal_) {
                if (piece.empty())
                    continue;
                const std::tm t = LocalTimeNow();
                char stamp[64];
                std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d ", t.tm_year + 1900, t.tm_mon + 1,
                              t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
                std::cerr << stamp;
            }
            std::cerr << piece << '\n';
        }
        std::cerr.flush();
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

// A failure of a staged write names the target, never the temporary file.
Error namingTarget(Error e, const fs::path& target)
{
    if (e.code == ErrorCode::Io && e.message.starts_with(writeErrorMessage(fs::path())))
        e.message = e.cause ? writeErrorMessage(target, e.cause) : writeErrorMessage(target);
    return e;
}

// The exports are written beside their targets first. Putting them in place keeps a link to every
// file replaced until the whole run has succeeded, so that a later failure (the import of the day)
// brings the earlier files back; a kill in between leaves each target whole, old or new.
class StagedExports {
public:
    ~StagedExports()
    {
        std::error_code ignored;
        for (const auto& path : staging_)
            fs::remove_all(path, ignored);
        for (const auto& [backup, target] : backups_)
            fs::remove(backup, ignored);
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
            throw Failure{writeErrorMessage(folder, ec)};
        return staging_.back();
    }
    void addMove(const fs::path& from, const fs::path& to) { moves_.push_back({from, to}); }

    // Refuses (nothing replaced) when a target exists with other bytes and force is off.
    void checkTargets(bool force) const
    {
        for (const auto& [from, to] : moves_) {
            const auto bytes = readFile(from);
            if (!bytes)
                failWith(bytes.error());
            checkOverwrite(to, *bytes, force);
        }
    }

    // Puts every export in place, or none of them.
    void commit(std::vector<fs::path>& written)
    {
        for (const auto& [from, to] : moves_) {
            std::error_code ec;
            if (fs::exists(to, ec)) {
                const fs::path backup = PartFileFor(to);
                fs::create_hard_link(to, backup, ec);
                if (ec) // a file system without links: a copy keeps the earlier bytes as well
                    fs::copy_file(to, backup, ec);
                if (ec) {
                    rollBack();
                    throw Failure{writeErrorMessage(to, ec)};
                }
                backups_.push_back({backup, to});
            } else {
                created_.push_back(to);
            }
            if (const auto moved = renameOver(from, to)) {
                rollBack();
                throw Failure{writeErrorMessage(to, moved)};
            }
            written.push_back(to);
        }
    }

    // Brings back what commit replaced: the earlier files, and no file where there was none.
    void rollBack()
    {
        std::error_code ignored;
        for (const auto& [backup, target] : backups_)
            renameOver(backup, target);
        backups_.clear();
        for (const auto& target : created_)
            fs::remove(target, ignored);
        created_.clear();
    }

private:
    std::vector<fs::path> staging_;
    std::vector<std::pair<fs::path, fs::path>> moves_;
    std::vector<std::pair<fs::path, fs::path>> backups_; // backup, target
    std::vector<fs::path> created_;
};

// A copy of the data folder's race day that the card is imported into first, so that the day
// and the exports are known whole before the data folder is touched.
class ScratchFolder {
public:
    explicit ScratchFolder(const fs::path& dataFolder) : path_(PartFileFor(dataFolder / "morning"))
    {
        std::error_code ec;
        fs::create_directories(path_, ec);
        if (ec)
            throw Failure{writeErrorMessage(dataFolder, ec)};
        for (const std::string_view name : {RaceFileName, EntryFileName, HorseFileName, OddsFileName}) {
            const fs::path from = dataFolder / std::string(name);
            if (fs::exists(from, ec))
                fs::copy_file(from, path_ / std::string(name), ec);
            if (ec)
                throw Failure{readErrorMessage(from, ec)};
        }
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

void reportWalkMessages(const RaceDayData& day, const BatchOutcome& outcome, const MorningLog& log)
{
    for (const RaceMessage& m : outcome.raceMessages)
        log.line(RaceLabel(day.races[static_cast<std::size_t>(m.race)]) + ": " + m.message);
}

// Writes the exports of day beside their targets (the data folder's course tables serve the walk).
void stageExports(StagedExports& staged, const MorningArgs& args, const MorningPlan& plan, const RaceDayData& day,
                  const fs::path& dataFolder, const MorningLog& log)
{
    const RaceModes modes = modesForRun(false, false);
    bool reported = false;
    const auto walk = [&](const char* label, const fs::path& target, auto&& write) {
        log.line(label);
        BatchOutcome outcome;
        {
            ProgressBar bar("export");
            BatchHooks hooks;
            hooks.progress = [&bar](int percent) { bar.update(percent); };
            auto written = write(hooks);
            if (!written)
                failWith(namingTarget(written.error(), target));
            outcome = std::move(*written);
        }
        // Every walk meets the same races: their messages once.
        if (!reported)
            reportWalkMessages(day, outcome, log);
        reported = true;
    };
    for (const MorningStep& step : plan.steps) {
        switch (step.kind) {
        case MorningStepKind::ExportIndex: {
            const fs::path target = exportTarget(args.index, DayFileName(day, IndexFileExtension));
            const fs::path file = staged.stageFile(target);
            walk("展開Ｐファイルを書き出しています...", target,
                 [&](const BatchHooks& hooks) { return ExportIndexFile(file, day, dataFolder, modes, hooks); });
            break;
        }
        case MorningStepKind::ExportBulk: {
            const fs::path target = exportTarget(args.bulk, DayFileName(day, BulkFileExtension));
            const fs::path file = staged.stageFile(target);
            walk("一括投票ファイルを書き出しています...", target,
                 [&](const BatchHooks& hooks) { return ExportBulkFile(file, day, dataFolder, modes, hooks); });
            break;
        }
        case MorningStepKind::ExportHtml: {
            const fs::path target = pathFromUtf8(args.html);
            const fs::path folder = staged.stageFolder(target);
            walk("HTMLページを書き出しています...", target,
                 [&](const BatchHooks& hooks) { return ExportNewsletterPages(folder, day, dataFolder, modes, hooks); });
            for (const fs::path& page : NewsletterFiles(folder, day))
                staged.addMove(page, target / page.filename());
            break;
        }
        default:
            break;
        }
    }
}

// Returns whether anything was bought.
bool run(const MorningArgs& args, const Context& ctx, const MorningLog& log)
{
    const MorningDate date = args.date.empty() ? today() : *ParseMorningDate(args.date);
    const fs::path dataFolder = ctx.dataDir();
    // Every export can be written where it goes: a missing folder fails here, not after paying.
    for (const fs::path& file : expectedExports(args, date))
        orFail(checkWritable(file));

    // From here to the end the data folder is locked: a second morning, a purchase on the command
    // line or in the window, and an import wait for it (three seconds) and fail before paying.
    std::optional<InterruptGuard> interrupts;
    PayPerFileLogin login = LogInForCommand(args.login, ctx, interrupts);
    // Stage folders that a killed morning left in the data folder.
    RemoveStalePartFiles(dataFolder);
    log.line(login.listing.memberText);

    MorningRequest request;
    request.date = date;
    request.maxYen = *ParseYenLimit(args.maxYen);
    request.index = !args.index.empty();
    request.bulk = !args.bulk.empty();
    request.html = !args.html.empty();
    const MorningPlan plan = orFail(PlanMorning(login.listing.rows, namesOf(filesIn(login.saveFolder)), request));

    if (plan.buysNothing()) {
        log.line("新しく購入するファイルはありません。");
    } else {
        // The new bytes are not known before the purchase: any file in the way needs --force.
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
    // Nothing below leaves a half state behind a kill; from here on an interrupt ends the process.
    interrupts.reset();

    const auto files = filesIn(login.saveFolder);
    const fs::path card = login.saveFolder / plan.cardName;
    const fs::path archive = fs::exists(card) || !files.contains(plan.cardName) ? card : files.at(plan.cardName);
    log.line(plan.cardName + "を読み込んでいます...");

    // The day and the exports are made aside first; the data folder and the export files change
    // only when all of them are ready, and together.
    StagedExports staged;
    {
        const ScratchFolder scratch(dataFolder);
        RaceDayData day;
        ImportResult imported;
        {
            ProgressBar bar("展開");
            ImportProgress progress{[&bar](int percent) { bar.update(percent < 0 ? 100 : percent); }};
            imported = orFail(ImportArchive(archive, scratch.path(), day, progress));
        }
        if (!imported.hasRaces)
            throw Failure{"データフォルダ「" + utf8Name(dataFolder) + "」にレースデータがありません。"};
        stageExports(staged, args, plan, day, dataFolder, log);
    }
    staged.checkTargets(args.force);

    std::vector<fs::path> written;
    staged.commit(written);
    RaceDayData day;
    ImportProgress progress;
    progress.folderLocked = login.lock.held();
    auto imported = ImportAndKeep(archive, dataFolder, day, CliHistoryRepair(ImportArchive), progress);
    if (!imported) {
        staged.rollBack();
        failWith(imported.error());
    }
    if (!imported->notice.empty())
        log.line(imported->notice);
    if (const std::string dropped = DroppedLinesMessage(day); imported->raceDayLoaded && !dropped.empty())
        log.line(dropped);
    std::cout << day.raceCount << '\n';
    for (const fs::path& file : written)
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
        ->check(CLI::Validator(
            [](const std::string& text) {
                return ParseYenLimit(text)
                           ? std::string()
                           : "a whole number of yen in decimal digits, from 0 to " + std::to_string(kMaxYenLimit);
            },
            "YEN"));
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
        const MorningLog log;
        bool bought = false;
        try {
            bought = run(*args, ctx, log);
        } catch (const Failure& failure) {
            // Dated like every other line, so that a log shows why the run failed.
            std::cout.flush();
            log.line(failure.message);
            std::exit(1);
        } catch (const std::exception& e) {
            std::cout.flush();
            log.line(e.what());
            std::exit(1);
        }
        std::cout.flush();
        if (!bought)
            std::exit(kNothingBoughtStatus);
    });
});

} // namespace
} // namespace marovel::cli
