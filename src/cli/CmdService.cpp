#include "cli/CliCommon.h"

#include "download/Cipher.h"

#include <iostream>
#include <memory>

// `service encipher TEXT`: the key-2 cipher text that a deployer writes into the deployment file.

namespace marovel::cli {
namespace {

MAROVEL_CLI_COMMAND([](CLI::App& app, Context&) {
    auto* service = app.add_subcommand("service", "values for the data service's deployment file");
    service->require_subcommand(1);
    auto text = std::make_shared<std::string>();
    auto* encipher = service->add_subcommand("encipher", "print TEXT enciphered with the program's built-in key");
    encipher->add_option("TEXT", *text, "plain text (an address, a user name or a password)")->required();
    encipher->callback([text] { std::cout << EncryptSetting(*text, SettingKey::BuiltIn) << '\n'; });
});

}  // namespace
}  // namespace marovel::cli
