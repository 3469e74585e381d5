#pragma once

// Runs the built marovel-cli through the shell, standard output and error going to out.txt and
// err.txt in a folder; gives the exit status. Shared by the whole-process tests.

#include <cstdlib>
#include <filesystem>
#include <string>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace marovel::test {

// environment: assignments put before the command, e.g. "MAROVEL_DATA_DIR=/tmp/x ".
inline int runCli(const std::string& args, const std::filesystem::path& dir, const std::string& environment = {})
{
    const std::string command = environment + "\"" MAROVEL_CLI_PATH "\" " + args + " > \"" + (dir / "out.txt").string() +
                                "\" 2> \"" + (dir / "err.txt").string() + "\"";
    const int status = std::system(command.c_str());
#ifdef _WIN32
    return status;
#else
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

}  // namespace marovel::test
