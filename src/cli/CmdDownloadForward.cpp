#include "cli/CliCommon.h"
#include "cli/ModuleLoader.h"

// `download`: the network commands live in marovel-cli-net beside this program, so that every
// other command starts without libcurl and the twenty libraries it brings.

namespace marovel::cli {
namespace {

MAROVEL_CLI_COMMAND([](CLI::App& app, Context& ctx) {
    auto* download = app.add_subcommand("download", "fetch race-day files from the data service");
    download->prefix_command();
    download->set_help_flag();
    download->callback([&ctx] { throw Failure{RunProgramBeside(NetProgramName, ctx.arguments)}; });
});

}  // namespace
}  // namespace marovel::cli
