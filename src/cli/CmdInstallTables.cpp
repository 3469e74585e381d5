#include "cli/CliCommon.h"

#include "racedata/DataFolder.h"
#include "racedata/FileIo.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <vector>

// `install-tables DIR`: copies the course tables of DIR/Data/ into the data folder's Data/, for
// example from a sample day or a folder of tables the user keeps.

namespace marovel::cli {
namespace {
namespace fs = std::filesystem;

struct InstallTablesOptions {
    std::string dir;
    bool force = false;
};

// The course table files of a Data/ folder, by name: every regular file ending in ".dat".
std::vector<fs::path> courseTablesIn(const fs::path& folder)
{
    std::vector<fs::path> tables;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".dat")
            tables.push_back(it->path());
    std::ranges::sort(tables);
    return tables;
}

void installTables(const Context& ctx, const InstallTablesOptions& options)
{
    const fs::path source = pathFromUtf8(options.dir) / "Data";
    const std::vector<fs::path> tables = courseTablesIn(source);
    if (tables.empty())
        throw Failure{"フォルダ「" + utf8Name(source) + "」にコーステーブルがありません。"};
    const FolderLock lock = orFail(OpenDataFolder(ctx.dataDir()));
    const fs::path target = ctx.dataDir() / "Data";
    std::vector<std::string> contents;
    for (const fs::path& table : tables)
        contents.push_back(orFail(readFile(table)));
    // Refuse before anything is copied, so that a refusal leaves the data folder as it was.
    for (std::size_t k = 0; k < tables.size(); ++k)
        checkOverwrite(target / tables[k].filename(), contents[k], options.force);
    std::error_code ec;
    fs::create_directories(target, ec);
    for (std::size_t k = 0; k < tables.size(); ++k)
        orFail(writeFileAtomic(target / tables[k].filename(), contents[k]));
    std::cout << tables.size() << '\n';
}

MAROVEL_CLI_COMMAND([](CLI::App& app, Context& ctx) {
    auto* cmd = app.add_subcommand("install-tables", "copy the course tables of DIR/Data/ into the data folder's Data/");
    auto options = std::make_shared<InstallTablesOptions>();
    cmd->add_option("DIR", options->dir, "folder whose Data/ holds the course tables (e.g. a sample day)")->required();
    cmd->add_flag("--force", options->force, "replace course tables already in the data folder");
    cmd->callback([&ctx, options] { installTables(ctx, *options); });
});

}  // namespace
}  // namespace marovel::cli
