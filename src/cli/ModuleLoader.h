#pragma once

// Modules and programs that stand beside marovel-cli: the one place of the command line that talks
// to the system's loader.

#include <expected>
#include <string>
#include <vector>

namespace marovel::cli {

// The address of SYMBOL in the module file NAME beside marovel-cli or in the installed module
// folder (kept loaded until the program ends), or the loader's message.
std::expected<void*, std::string> LoadModuleSymbol(const std::string& name, const char* symbol);

// The program that carries the network commands.
#ifdef _WIN32
inline constexpr const char* NetProgramName = "marovel-cli-net.exe";
#else
inline constexpr const char* NetProgramName = "marovel-cli-net";
#endif

// Runs the program NAME beside marovel-cli with ARGUMENTS (arguments[0] as given) in place of
// this one: it does not return unless the program cannot be started, and then gives
// the message.
std::string RunProgramBeside(const std::string& name, std::vector<std::string> arguments);

}  // namespace marovel::cli
