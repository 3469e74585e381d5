#include "racedata/ImportCommit.h"

#include "racedata/FileIo.h"
#include "racedata/FolderLock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace marovel {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view JournalHeader = "marovel-import-journal 1";
constexpr std::string_view JournalEnd = "end";
constexpr char JournalName[] = "journal";
constexpr char UndoMarkerName[] = "undo";

// One step of a commit: a folder made in the data folder, a file moved in, or a file removed;
// backup names the link to the file that was there ("" when there was none).
struct Step {
    enum Kind : char { MakeFolder = 'd', Put = 'p', Remove = 'r' };
    Kind kind;
    std::string backup;
    fs::path rel;
};

bool present(const fs::path& p)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// Test hooks, read before every rename of a commit: MAROVEL_TEST_COMMIT_PAUSE_MS widens the window
// between two renames so that a kill can hit it; MAROVEL_TEST_COMMIT_STOP "exit:N" ends the process
// before rename N (0-based) as a kill would, "fail:N" makes rename N fail.
bool hookFailsRename(int index)
{
    if (const char* pause = std::getenv("MAROVEL_TEST_COMMIT_PAUSE_MS"); pause && std::atoi(pause) > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(pause)));
    const char* stop = std::getenv("MAROVEL_TEST_COMMIT_STOP");
    if (!stop)
        return false;
    const std::string_view hook(stop);
    const auto at = [&](std::string_view head) {
        return hook.starts_with(head) && std::atoi(stop + head.size()) == index;
    };
    if (at("exit:"))
        std::_Exit(137);
    return at("fail:");
}

// p, with every link resolved, lies strictly inside the folder (itself resolved).
bool resolvesInside(const fs::path& p, const fs::path& resolvedFolder)
{
    std::error_code ec;
    const fs::path resolved = fs::weakly_canonical(p, ec);
    if (ec)
        return false;
    const fs::path rel = resolved.lexically_relative(resolvedFolder);
    return !rel.empty() && *rel.begin() != ".." && *rel.begin() != "." && !rel.is_absolute();
}

std::string genericUtf8(const fs::path& p)
{
    const auto u = p.generic_u8string();
    return {u.begin(), u.end()};
}

std::string journalText(const std::vector<Step>& steps)
{
    std::string text(JournalHeader);
    text += '\n';
    for (const auto& s : steps)
        text += std::string(1, static_cast<char>(s.kind)) + '\t' + s.backup + '\t' + genericUtf8(s.rel) + '\n';
    text += JournalEnd;
    text += '\n';
    return text;
}

// The steps of a complete journal; nothing for a missing or damaged one.
std::optional<std::vector<Step>> readJournal(const fs::path& file)
{
    const auto bytes = readFile(file);
    if (!bytes)
        return std::nullopt;
    const auto lines = splitLines(*bytes);
    if (lines.size() < 2 || lines.front() != JournalHeader || lines.back() != JournalEnd)
        return std::nullopt;
    std::vector<Step> steps;
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const size_t tab1 = line.find('\t');
        const size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab1 != 1 || tab2 == std::string_view::npos)
            return std::nullopt;
        const char kind = line[0];
        if (kind != Step::MakeFolder && kind != Step::Put && kind != Step::Remove)
            return std::nullopt;
        const std::string_view backup = line.substr(2, tab2 - 2);
        fs::path rel = pathFromUtf8(line.substr(tab2 + 1));
        // A damaged journal must not move files outside the data folder: no root, no drive, no
        // "..", and backups are numbered.
        if (rel.empty() || rel.has_root_name() || rel.has_root_directory()
            || std::ranges::any_of(rel, [](const fs::path& part) { return part == ".."; })
            || !std::ranges::all_of(backup, [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        steps.push_back({static_cast<Step::Kind>(kind), std::string(backup), std::move(rel)});
    }
    return steps;
}

// Puts back what the steps changed, last step first. Safe to repeat after a crash.
void undo(const std::vector<Step>& steps, const fs::path& staging, const fs::path& dataFolder)
{
    std::error_code ec;
    std::ofstream(staging / UndoMarkerName).put('\n');
    flushToDisk(staging);
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        const fs::path target = dataFolder / it->rel;
        if (it->kind == Step::MakeFolder) {
            fs::remove(target, ec); // only when empty
        } else if (!it->backup.empty()) {
            if (const fs::path kept = staging / "old" / it->backup; present(kept))
                ec = renameOver(kept, target);
        } else if (it->kind == Step::Put && !present(staging / "new" / it->rel)) {
            fs::remove(target, ec); // moved in where nothing was
        }
    }
}

// Carries the steps out from wherever an earlier run stopped. False at the first failure.
bool carryOut(const std::vector<Step>& steps, const fs::path& staging, const fs::path& dataFolder, std::error_code& ec,
              fs::path& failed)
{
    int renames = 0;
    for (const auto& s : steps) {
        const fs::path target = dataFolder / s.rel;
        ec.clear();
        switch (s.kind) {
        case Step::MakeFolder:
            if (!fs::is_directory(target, ec))
                fs::create_directory(target, ec);
            break;
        case Step::Put:
            if (const fs::path staged = staging / "new" / s.rel; present(staged)) {
                if (hookFailsRename(renames++))
                    ec = std::make_error_code(std::errc::io_error);
                else
                    ec = renameOver(staged, target);
            }
            break;
        case Step::Remove:
            fs::remove(target, ec);
            break;
        }
        if (ec) {
            failed = target;
            return false;
        }
    }
    return true;
}

void removeStaging(const fs::path& staging)
{
    std::error_code ec;
    // The journal goes first: a half-removed folder without it is only a stale folder.
    fs::remove(staging / JournalName, ec);
    fs::remove_all(staging, ec);
}

Result<std::vector<fs::path>> stagedFiles(const fs::path& root)
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file())
            files.push_back(it->path().lexically_relative(root));
    if (ec)
        return fail(ErrorCode::Io, readErrorMessage(root, ec), ec);
    std::ranges::sort(files);
    return files;
}

std::unexpected<Error> refuse(const fs::path& target, std::string_view reason)
{
    return fail(ErrorCode::Io, writeErrorMessage(target) + "（" + std::string(reason) + "）");
}

// The steps for the staged files and the removals, every place checked before anything is made:
// folders to create, files to replace (each kept as a link in old/), files to remove.
Result<std::vector<Step>> planSteps(const std::vector<fs::path>& files, std::span<const std::string> removals,
                                    const fs::path& staging, const fs::path& dataFolder)
{
    std::error_code ec;
    const fs::path resolvedFolder = fs::canonical(dataFolder, ec);
    if (ec)
        return fail(ErrorCode::Io, writeErrorMessage(dataFolder, ec), ec);
    std::vector<Step> folders, moves;
    std::set<fs::path> plannedFolders;
    int backups = 0;
    const auto keep = [&](const fs::path& target, Step& step) -> Result<void> {
        step.backup = std::to_string(backups++);
        const fs::path kept = staging / "old" / step.backup;
        std::error_code linkError;
        fs::create_hard_link(target, kept, linkError);
        if (linkError)
            fs::copy_file(target, kept, linkError);
        if (linkError)
            return fail(ErrorCode::Io, writeErrorMessage(target, linkError), linkError);
        return {};
    };
    fs::create_directory(staging / "old", ec);
    for (const auto& rel : files) {
        const fs::path target = dataFolder / rel;
        fs::path folder, folderRel;
        for (const auto& part : rel.parent_path()) {
            folder = (folder.empty() ? dataFolder : folder) / part;
            folderRel /= part;
            if (plannedFolders.contains(folderRel))
                continue;
            if (!present(folder)) {
                plannedFolders.insert(folderRel);
                folders.push_back({Step::MakeFolder, "", folderRel});
            } else if (!resolvesInside(folder, resolvedFolder)) {
                return refuse(target, "データフォルダの外を指すリンクがあります");
            } else if (!fs::is_directory(folder, ec)) {
                return refuse(target, "同じ名前のファイルがあってフォルダを作れません");
            }
        }
        Step step{Step::Put, "", rel};
        if (present(target)) {
            if (!resolvesInside(target, resolvedFolder))
                return refuse(target, "データフォルダの外を指すリンクです");
            if (!fs::is_regular_file(target, ec))
                return refuse(target, "ファイルではありません");
            if (auto r = keep(target, step); !r)
                return std::unexpected(r.error());
        }
        moves.push_back(std::move(step));
    }
    for (const auto& name : removals) {
        const fs::path rel = pathFromUtf8(name);
        const fs::path target = dataFolder / rel;
        std::error_code statusError;
        if (!fs::is_regular_file(fs::symlink_status(target, statusError)))
            continue;
        Step step{Step::Remove, "", rel};
        if (auto r = keep(target, step); !r)
            return std::unexpected(r.error());
        moves.push_back(std::move(step));
    }
    folders.insert(folders.end(), std::make_move_iterator(moves.begin()), std::make_move_iterator(moves.end()));
    return folders;
}

// A failure there names the data folder: the staging folder means nothing to the user.
Result<void> writeJournal(const fs::path& staging, const std::vector<Step>& steps, const fs::path& dataFolder)
{
    const fs::path journal = staging / JournalName;
    if (auto r = writeFileAtomic(journal, journalText(steps)); !r) {
        const auto cause = r.error().cause;
        return fail(ErrorCode::Io, cause ? writeErrorMessage(dataFolder, cause) : writeErrorMessage(dataFolder), cause);
    }
    flushToDisk(journal);
    flushToDisk(staging);
    return {};
}

// Finishes one interrupted commit, or undoes it; then the staging folder goes.
Result<void> recoverOne(const fs::path& staging, const fs::path& dataFolder)
{
    const auto steps = present(staging / JournalName) ? readJournal(staging / JournalName) : std::nullopt;
    Result<void> result;
    if (steps) {
        std::error_code ec;
        fs::path failed;
        if (present(staging / UndoMarkerName) || !carryOut(*steps, staging, dataFolder, ec, failed)) {
            undo(*steps, staging, dataFolder);
            if (ec)
                result = fail(ErrorCode::Io, writeErrorMessage(failed, ec), ec);
        }
    }
    removeStaging(staging);
    return result;
}

} // namespace

StagingFolder::StagingFolder(const fs::path& dataFolder)
{
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = dataFolder / (std::string(StagingPrefix) + std::to_string(stamp) + "-" + std::to_string(counter++));
    created_ = fs::create_directory(path_, error_) && fs::create_directory(newFiles(), error_) && !error_;
    if (!created_ && !error_)
        error_ = std::make_error_code(std::errc::file_exists);
}

StagingFolder::~StagingFolder()
{
    if (created_)
        removeStaging(path_);
}

Result<void> commitStaging(const StagingFolder& staging, const fs::path& dataFolder,
                           std::span<const std::string> removals)
{
    const auto files = stagedFiles(staging.newFiles());
    if (!files)
        return std::unexpected(files.error());
    const auto steps = planSteps(*files, removals, staging.path(), dataFolder);
    if (!steps)
        return std::unexpected(steps.error());
    // The new files must be on the disk before the journal says they can be moved in.
    for (const auto& rel : *files)
        flushToDisk(staging.newFiles() / rel);
    if (auto r = writeJournal(staging.path(), *steps, dataFolder); !r)
        return r;
    std::error_code ec;
    fs::path failed;
    if (!carryOut(*steps, staging.path(), dataFolder, ec, failed)) {
        undo(*steps, staging.path(), dataFolder);
        return fail(ErrorCode::Io, writeErrorMessage(failed, ec), ec);
    }
    flushToDisk(dataFolder);
    return {};
}

Result<void> recoverInterruptedImports(const fs::path& dataFolder)
{
    std::vector<fs::path> leftovers;
    std::error_code ec;
    for (auto it = fs::directory_iterator(dataFolder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code statusError;
        const auto status = it->symlink_status(statusError);
        if (utf8Name(it->path().filename()).starts_with(StagingPrefix) && fs::is_directory(status))
            leftovers.push_back(it->path());
    }
    // At most one of them holds a journal: every import recovers the folder before it starts.
    std::ranges::sort(leftovers);
    Result<void> result;
    for (const auto& staging : leftovers)
        if (auto r = recoverOne(staging, dataFolder); !r && result)
            result = r;
    return result;
}

} // namespace marovel
