#include "cli/CliCommon.h"

#include "racedata/DataFolder.h"
#include "racedata/FileIo.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <vector>

#ifdef _WIN32
#include <io.h>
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
    return dataDirOption.empty() ? defaultDataFolder(programFolder) : std::filesystem::path(dataDirOption);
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

ProgressBar::ProgressBar(std::string label)
    : label_(std::move(label)), active_(MAROVEL_ISATTY(MAROVEL_FILENO(stderr)) != 0)
{
}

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

// The folder of the running program. argv[0] alone is not enough when the program was found
// through PATH, so Linux's link to the executable is asked first.
std::filesystem::path programFolder(const char* argv0)
{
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
    Context ctx;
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
