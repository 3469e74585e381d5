#include "cli/CliCommon.h"

#include "racedata/DataFolder.h"
#include "racedata/FileIo.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <iostream>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>
#define MAROVEL_ISATTY _isatty
#define MAROVEL_FILENO _fileno
#else
#include <unistd.h>
#define MAROVEL_ISATTY isatty
#define MAROVEL_FILENO fileno
#endif

namespace marovel::cli {
namespace {
std::vector<CommandSetup>& registry()
{
    static std::vector<CommandSetup> commands;
    return commands;
}
}  // namespace

std::filesystem::path Context::dataDir() const
{
    return dataDirOption.empty() ? defaultDataFolder(programFolder) : pathFromUtf8(dataDirOption);
}

bool registerCommand(CommandSetup setup)
{
    registry().push_back(std::move(setup));
    return true;
}

void checkOverwrite(const std::filesystem::path& target, bool force)
{
    std::error_code ec;
    if (!force && std::filesystem::exists(target, ec))
        throw Failure{"同名のファイルが存在します。上書きしてもよろしいですか？"};
}

void checkOverwrite(const std::filesystem::path& target, std::string_view bytes, bool force)
{
    std::error_code ec;
    if (force || !std::filesystem::exists(target, ec))
        return;
    if (const auto existing = readFile(target); existing && *existing == bytes)
        return;
    checkOverwrite(target, false);
}

bool StandardErrorIsTerminal()
{
    return MAROVEL_ISATTY(MAROVEL_FILENO(stderr)) != 0;
}

ProgressBar::ProgressBar(std::string label) : label_(std::move(label)), active_(StandardErrorIsTerminal()) {}

ProgressBar::~ProgressBar()
{
    if (active_ && last_ >= 0)
        std::fputs("\n", stderr);
}

void ProgressBar::update(int percent)
{
    if (!active_ || percent == last_)
        return;
    last_ = percent;
    constexpr int width = 30;
    const int filled = percent * width / 100;
    std::fprintf(stderr, "\r%s [%s%s] %3d%%", label_.c_str(), std::string(filled, '#').c_str(),
                 std::string(width - filled, '.').c_str(), percent);
    std::fflush(stderr);
}

namespace {

// A word the parser did not expect may be a secret: a mistyped option is followed by its value
// ("--password secret"). Such errors name the unexpected options and never repeat a value.
std::string withoutValues(const std::vector<std::string>& unexpected)
{
    const auto optionName = [](std::string_view w) {
        return w.size() > 2 && w.starts_with("--") && std::ranges::all_of(w.substr(2), [](char c) {
                   return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
               });
    };
    std::string out = unexpected.size() > 1 ? "The following arguments were not expected:"
                                            : "The following argument was not expected:";
    for (const std::string& word : unexpected) {
        const auto equals = word.find('=');
        if (optionName(word))
            out += " " + word;
        else if (equals != std::string::npos && optionName(std::string_view(word).substr(0, equals)))
            out += " " + word.substr(0, equals) + "=<value>";
        else
            out += " <value>";
    }
    return out;
}

std::string usageErrorMessage(const CLI::App* app, const CLI::Error& e)
{
    // Not by get_name(): a subcommand's extras error carries the subcommand's name.
    if (!dynamic_cast<const CLI::ExtrasError*>(&e))
        return CLI::FailureMessage::simple(app, e);
    // The words of every command level, in command-line order.
    const CLI::ExtrasError masked(withoutValues(app->remaining(true)), e.get_exit_code());
    return CLI::FailureMessage::simple(app, masked);
}

#ifdef _WIN32
// The command line as UTF-8 words: argv holds them in the ANSI code page, which loses every
// Japanese file name. The console shows and reads UTF-8 as well; redirected output is the same
// bytes either way.
std::vector<std::string> utf8Arguments()
{
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
    // Output as written, line ends included: text mode would turn every LF into CR LF, unlike the
    // same command on Linux. Standard input stays text, so a password typed or piped ends cleanly.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> out;
    for (int i = 0; words && i < count; ++i)
        out.push_back(marovel::utf8Name(std::filesystem::path(words[i])));
    LocalFree(words);
    return out;
}
#endif

}  // namespace

// The folder of the running program. argv[0] alone is not enough when the program was found
// through PATH, so Linux's link to the executable is asked first.
std::filesystem::path programFolder(const char* argv0)
{
#ifdef _WIN32
    wchar_t buffer[MAX_PATH * 4];
    if (const DWORD n = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
        n > 0 && n < std::size(buffer))
        return std::filesystem::path(std::wstring(buffer, n)).parent_path();
#endif
    std::error_code ec;
    if (auto exe = std::filesystem::read_symlink("/proc/self/exe", ec); !ec && exe.is_absolute())
        return exe.parent_path();
    return std::filesystem::absolute(argv0, ec).parent_path();
}

}  // namespace marovel::cli

int main(int argc, char** argv)
{
    using namespace marovel::cli;
    CLI::App app{"marovel-cli: the race day of Marovel without a window"};
    app.require_subcommand(1);
    // Options are "--name" everywhere: CLI11's Windows default also takes "/name" as one, which
    // turns a path such as /data/hb261213.lzh into an unknown option.
    app.allow_windows_style_options(false);
    app.failure_message(usageErrorMessage);
    Context ctx;
#ifdef _WIN32
    std::vector<std::string> words = utf8Arguments();
    std::vector<char*> utf8Argv;
    for (auto& w : words)
        utf8Argv.push_back(w.data());
    utf8Argv.push_back(nullptr);
    if (!words.empty()) {
        argc = static_cast<int>(words.size());
        argv = utf8Argv.data();
    }
#endif
    ctx.programFolder = programFolder(argv[0]);
    ctx.arguments.assign(argv, argv + argc);
    app.add_option("--data-dir", ctx.dataDirOption, "data folder (default: MAROVEL_DATA_DIR, else the desktop program's)");
    for (const auto& setup : registry())
        setup(app, ctx);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    } catch (const Failure& f) {
        std::cerr << f.message << '\n';
        return 1;
    } catch (const std::exception& e) {
        // A broken installation (no CP932 converter, say) fails like any other operation.
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
