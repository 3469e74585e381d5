#include "cli/CliCommon.h"
#include "cli/ModuleLoader.h"

// `morning`: buys from the data service, so it lives in marovel-cli-net beside this program.

namespace marovel::cli {
namespace {

MAROVEL_CLI_COMMAND([](CLI::App& app, Context& ctx) {
    auto* morning = app.add_subcommand("morning", "the race morning in one run: buy within --max-yen, import, export");
    morning->prefix_command();
    morning->set_help_flag();
    morning->callback([&ctx] { throw Failure{RunProgramBeside(NetProgramName, ctx.arguments)}; });
});

} // namespace
} // namespace marovel::cli
