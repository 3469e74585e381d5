#include "cli/CliCommon.h"
#include "cli/CliImport.h"

#include <memory>

// `import ARCHIVE`: the archive import of the main window, then the number of races loaded. The
// import runs in the module beside the program that carries libarchive.

namespace marovel::cli {
namespace {

void importArchive(const std::string& archive, const Context& ctx)
{
    RunImportAndReport([&](RaceDayData& day, const ImportProgress& progress) {
        return ImportAndKeep(pathFromUtf8(archive), ctx.dataDir(), day, CliHistoryRepair(), progress);
    });
}

MAROVEL_CLI_COMMAND([](CLI::App& app, Context& ctx) {
    auto* cmd = app.add_subcommand("import", "import a race-day archive (LZH or ZIP) into the data folder");
    auto archive = std::make_shared<std::string>();
    cmd->add_option("ARCHIVE", *archive, "race-card or forecast-odds archive")->required();
    cmd->callback([archive, &ctx] { importArchive(*archive, ctx); });
});

}  // namespace
}  // namespace marovel::cli
