#include "cli/CliCommon.h"
#include "cli/ModuleLoader.h"

// `service`: the deployment values are enciphered with AES, whose library (libcrypto) only
// marovel-cli-net beside this program links, so that every other command starts without it.

namespace marovel::cli {
namespace {

MAROVEL_CLI_COMMAND([](CLI::App& app, Context& ctx) {
    auto* service = app.add_subcommand("service", "values for the data service's deployment file");
    service->prefix_command();
    service->set_help_flag();
    service->callback([&ctx] { throw Failure{RunProgramBeside(NetProgramName, ctx.arguments)}; });
});

}  // namespace
}  // namespace marovel::cli
