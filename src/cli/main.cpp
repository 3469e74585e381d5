#include "cli/CliCommon.h"

#include "racedata/DataFolder.h"

#include <cstdio>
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

}  // namespace marovel::cli

int main(int argc, char** argv)
{
    using namespace marovel::cli;
    CLI::App app{"marovel-cli: the race day of Marovel without a window"};
    app.require_subcommand(1);
    Context ctx;
    std::error_code ec;
    ctx.programFolder = std::filesystem::absolute(argv[0], ec).parent_path();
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
    }
    return 0;
}
