#pragma once

// Moving an import's files into the data folder so that a crash at any moment leaves either the
// old race day or the new one. The files are first extracted and converted in a staging folder
// inside the data folder:
//
//   .import-<stamp>/new/      the files to move in, at their places relative to the data folder
//   .import-<stamp>/old/      links to the files they replace, by number, for undoing
//   .import-<stamp>/journal   every step of the commit, written before the first rename
//   .import-<stamp>/undo      present once the commit is being undone
//
// A staging folder without a journal never touched the data folder and is simply removed.

#include "racedata/Error.h"

#include <filesystem>
#include <span>
#include <string>
#include <system_error>

namespace marovel {

inline constexpr std::string_view StagingPrefix = ".import-";

// A fresh staging folder; removed with everything in it when dropped.
class StagingFolder {
public:
    explicit StagingFolder(const std::filesystem::path& dataFolder);
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    bool created() const { return created_; }
    std::error_code error() const { return error_; } // why it could not be created
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path newFiles() const { return path_ / "new"; }

private:
    std::filesystem::path path_;
    bool created_ = false;
    std::error_code error_;
};

// Moves every file under staging.newFiles() over its place in the data folder and removes the
// named files (relative to the data folder), all or none. Nothing is created outside the data
// folder, links included; folders the commit created are removed again when it fails. The
// caller holds the data-folder lock.
Result<void> commitStaging(const StagingFolder& staging, const std::filesystem::path& dataFolder,
                           std::span<const std::string> removals);

// Finishes an interrupted commit (or undoes it when finishing fails or it was being undone) and
// removes staging folders left by imports that died. The caller holds the data-folder lock.
Result<void> recoverInterruptedImports(const std::filesystem::path& dataFolder);

} // namespace marovel
