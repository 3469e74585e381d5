#include "cli/ModuleLoader.h"

#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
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

}  // namespace marovel::cli
