/*
 * Finds marovel-cli's own folder and uses it for two things: loading a named entry symbol from a
 * module, and replacing this process with a sibling program. On Windows the folder comes from the
 * running program's file name, and the command line is rebuilt by quoting each word. Elsewhere the
 * folder comes from /proc/self/exe, and the words go to execv as they are.
 */
#include "cli/ModuleLoader.h"

#include "racedata/FileIo.h"
#include "racedata/ProgramLayout.h"

#include <filesystem>

#include <cstdlib>

#ifdef _WIN32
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
    // A null module names the running program; n is the count of characters written.
    const DWORD n = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
    return std::filesystem::path(std::wstring(buffer, n)).parent_path();
#else
    std::error_code ec;
    // On failure ec is set and the path is empty. Its parent is empty too, so the module and
    // program paths built from it are relative.
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
#endif
}

#ifdef _WIN32
// One word of a Windows command line, quoted so that the C runtime's splitting gives it back
// unchanged: spaces, tabs and quotes inside, and backslashes before a quote, are escaped.
std::wstring quotedWord(const std::wstring& word)
{
    // A non-empty word with no whitespace or quote passes unchanged. An empty word must still be
    // quoted, as "", to remain a word.
    if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return word;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are held until the next character is known. Before a quote they are doubled
        // and one more escapes the quote, so the word a\"b becomes "a\\\"b".
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}
#endif

}  // namespace

std::expected<void*, std::string> LoadModuleSymbol(const std::string& name, const char* symbol)
{
    const std::filesystem::path file = moduleFile(programFolder(), name);
#ifdef _WIN32
    HMODULE module = LoadLibraryW(file.wstring().c_str());
    // No handle is ever freed, so a returned address stays valid until the program ends.
    if (!module)
        return std::unexpected("モジュールを読み込めません: " + utf8Name(file));
    if (void* address = reinterpret_cast<void*>(GetProcAddress(module, symbol)))
        return address;
    return std::unexpected("モジュールに " + std::string(symbol) + " がありません: " + utf8Name(file));
#else
    // RTLD_NOW resolves every symbol at load, so a missing dependency fails here rather than at a
    // later call. RTLD_LOCAL keeps the module's symbols out of later global lookups.
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return std::unexpected("モジュールを読み込めません: " + std::string(dlerror()));
    if (void* address = dlsym(module, symbol))
        return address;
    return std::unexpected("モジュールに " + std::string(symbol) + " がありません: " + utf8Name(file));
#endif
}

std::string RunProgramBeside(const std::string& name, std::vector<std::string> arguments)
{
    const std::filesystem::path program = programFolder() / name;
    // The started program still needs an argv[0].
    if (arguments.empty())
        arguments.emplace_back();
#ifdef _WIN32
    // Not _wspawnv: it joins the words with spaces and no quoting, so a path with a space
    // would reach the program as two words.
    std::wstring commandLine;
    for (const std::string& a : arguments)
        commandLine += (commandLine.empty() ? L"" : L" ") + quotedWord(pathFromUtf8(a).wstring());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // Windows has no exec, so this process waits for the child and exits with its status, sharing
    // the inheritable handles. status starts at 1, so an unreadable exit code still reports
    // failure.
    if (CreateProcessW(program.wstring().c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       nullptr, &startup, &process)) {
        CloseHandle(process.hThread);
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD status = 1;
        GetExitCodeProcess(process.hProcess, &status);
        CloseHandle(process.hProcess);
        std::exit(static_cast<int>(status));
    }
#else
    // The pointers point into arguments, which lives through execv; execv returns only on failure.
    std::vector<char*> argv;
    for (auto& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
#endif
    // Reached only when the program could not be started.
    return "プログラムを起動できません: " + utf8Name(program);
}

}  // namespace marovel::cli
