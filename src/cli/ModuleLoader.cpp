#include "cli/ModuleLoader.h"

#include <filesystem>

#include <cstdlib>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace marovel::cli {
namespace {

std::filesystem::path programFolder()
{
#ifdef _WIN32
    wchar_t buffer[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
    return std::filesystem::path(std::wstring(buffer, n)).parent_path();
#else
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
#endif
}

}  // namespace

std::expected<void*, std::string> LoadModuleSymbol(const std::string& name, const char* symbol)
{
    const std::filesystem::path file = programFolder() / name;
#ifdef _WIN32
    HMODULE module = LoadLibraryW(file.wstring().c_str());
    if (!module)
        return std::unexpected("モジュールを読み込めません: " + file.u8string());
    if (void* address = reinterpret_cast<void*>(GetProcAddress(module, symbol)))
        return address;
    return std::unexpected("モジュールに " + std::string(symbol) + " がありません: " + file.string());
#else
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return std::unexpected("モジュールを読み込めません: " + std::string(dlerror()));
    if (void* address = dlsym(module, symbol))
        return address;
    return std::unexpected("モジュールに " + std::string(symbol) + " がありません: " + file.string());
#endif
}

std::string RunProgramBeside(const std::string& name, std::vector<std::string> arguments)
{
    const std::filesystem::path program = programFolder() / name;
    if (arguments.empty())
        arguments.emplace_back();
#ifdef _WIN32
    std::vector<std::wstring> wide;
    for (std::size_t i = 0; i < arguments.size(); ++i)
        wide.push_back(std::filesystem::path(std::u8string(arguments[i].begin(), arguments[i].end())).wstring());
    std::vector<const wchar_t*> argv;
    for (const auto& a : wide)
        argv.push_back(a.c_str());
    argv.push_back(nullptr);
    const intptr_t status = _wspawnv(_P_WAIT, program.wstring().c_str(), argv.data());
    if (status >= 0)
        std::exit(static_cast<int>(status));
#else
    std::vector<char*> argv;
    for (auto& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
#endif
    return "プログラムを起動できません: " + program.string();
}

}  // namespace marovel::cli
