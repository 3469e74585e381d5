#pragma once

// Shared pieces of marovel-cli. Each command lives in its own Cmd*.cpp and registers itself
// with MAROVEL_CLI_COMMAND, so adding a command touches no other file.

#include "racedata/Error.h"
#include "racedata/FileIo.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <string_view>

namespace marovel::cli {

struct Context {
    std::string dataDirOption;      // --data-dir as given
    std::filesystem::path programFolder;
    std::vector<std::string> arguments;  // the command line as given, the program's name first
    // The data folder: --data-dir, else MAROVEL_DATA_DIR, else the desktop program's own.
    std::filesystem::path dataDir() const;
};

// Thrown by a command for exit status 1; the message goes to standard error as it stands.
struct Failure {
    std::string message;
};

[[noreturn]] inline void failWith(const Error& e) { throw Failure{e.message}; }

// Unwraps a result or ends the command with its message.
template <class T>
T orFail(Result<T> r)
{
    if (!r)
        failWith(r.error());
    if constexpr (!std::is_void_v<T>)
        return std::move(*r);
}

// CLI11's ExistingFile and ExistingDirectory with the word taken as a UTF-8 path, as every file
// argument is (on Windows CLI11's own checks read it in the ANSI code page). Same messages.
inline const CLI::Validator ExistingUtf8File(
    [](std::string& word) {
        std::error_code ec;
        const auto status = std::filesystem::status(pathFromUtf8(word), ec);
        if (!std::filesystem::exists(status))
            return "File does not exist: " + word;
        if (std::filesystem::is_directory(status))
            return "File is actually a directory: " + word;
        return std::string();
    },
    "FILE");
inline const CLI::Validator ExistingUtf8Folder(
    [](std::string& word) {
        std::error_code ec;
        const auto status = std::filesystem::status(pathFromUtf8(word), ec);
        if (!std::filesystem::exists(status))
            return "Directory does not exist: " + word;
        if (!std::filesystem::is_directory(status))
            return "Directory is actually a file: " + word;
        return std::string();
    },
    "DIR");

using CommandSetup = std::function<void(CLI::App& app, Context& ctx)>;
bool registerCommand(CommandSetup setup);

// Refuses to replace an existing file unless --force was given (exit 1 with the question text).
void checkOverwrite(const std::filesystem::path& target, bool force);
// The same for a file whose new bytes are known: a file that already holds them is not replaced.
void checkOverwrite(const std::filesystem::path& target, std::string_view bytes, bool force);

// Standard error is a terminal: progress bars there, plain lines for a log otherwise.
bool StandardErrorIsTerminal();

// A progress bar on standard error when it is a terminal; silent otherwise.
class ProgressBar {
public:
    explicit ProgressBar(std::string label);
    ~ProgressBar();
    void update(int percent);

private:
    std::string label_;
    bool active_;
    int last_ = -1;
};

}  // namespace marovel::cli

#define MAROVEL_CLI_CONCAT2(a, b) a##b
#define MAROVEL_CLI_CONCAT(a, b) MAROVEL_CLI_CONCAT2(a, b)
// __COUNTER__, not __LINE__: files compiled in one unity batch may register on the same line.
#define MAROVEL_CLI_COMMAND(setup) \
    static const bool MAROVEL_CLI_CONCAT(marovelCliCommand_, __COUNTER__) = ::marovel::cli::registerCommand(setup)
