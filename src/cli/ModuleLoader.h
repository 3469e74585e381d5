#pragma once

// Loads a module that stands beside the program and finds one function in it: the one place of
// the command line that talks to the system's loader.

#include <expected>
#include <string>

namespace marovel::cli {

// The address of SYMBOL in the module file NAME beside marovel-cli (kept loaded until the
// program ends), or the loader's message.
std::expected<void*, std::string> LoadModuleSymbol(const std::string& name, const char* symbol);

}  // namespace marovel::cli
