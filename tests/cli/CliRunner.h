#pragma once

// Runs the built marovel-cli (through the shell on Linux, directly on Windows), standard output and
// error going to out.txt and err.txt in a folder; gives the exit status. Shared by the whole-process tests.

#include "common/TempFolder.h"
#include "common/TestPaths.h"
#include "racedata/FileIo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace marovel::test {

#ifdef _WIN32
// The built program as Windows names it: a path of the build tree (Linux) is on Wine's Z: drive.
inline std::string cliProgram()
{
    std::string path = testCliPath();
    if (path.starts_with("/"))
        path = "Z:" + path;
    std::ranges::replace(path, '/', '\\');
    return path;
}

// The tests write their command lines for sh; the Windows command-line parser knows only double
// quotes, so a single-quoted word becomes a double-quoted one.
inline std::string doubleQuoted(const std::string& args)
{
    std::string out;
    bool inDouble = false, inSingle = false;
    for (const char c : args) {
        if (c == '"' && !inSingle)
            inDouble = !inDouble;
        if (c == '\'' && !inDouble) {
            inSingle = !inSingle;
            out += '"';
            continue;
        }
        out += c;
    }
    return out;
}

// A UTF-8 text as the wide text of the Windows calls.
inline std::wstring wideText(const std::string& utf8)
{
    return pathFromUtf8(utf8).wstring();
}

// The assignments of an environment text ("A=x B=\"y z\" "), each name with its value.
inline std::vector<std::pair<std::string, std::string>> assignments(const std::string& environment)
{
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t i = 0;
    while (i < environment.size()) {
        if (environment[i] == ' ') {
            ++i;
            continue;
        }
        const std::size_t equals = environment.find('=', i);
        if (equals == std::string::npos)
            break;
        std::string name = environment.substr(i, equals - i), value;
        i = equals + 1;
        bool quoted = false;
        for (; i < environment.size() && (quoted || environment[i] != ' '); ++i) {
            if (environment[i] == '"')
                quoted = !quoted;
            else
                value += environment[i];
        }
        out.emplace_back(std::move(name), std::move(value));
    }
    return out;
}
#endif

#ifdef _WIN32
// Moves what a pipe holds now into a text, without waiting for more.
inline void drainPipe(HANDLE pipe, std::string& into)
{
    DWORD available = 0;
    while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
        std::string chunk(available, '\0');
        DWORD got = 0;
        if (!ReadFile(pipe, chunk.data(), available, &got, nullptr) || got == 0)
            break;
        into.append(chunk, 0, got);
    }
}

// Starts the program itself, not through cmd.exe: under load Wine's cmd.exe now and then answered
// 9009 (command not found) for a program that was there, failing a test for no fault of its own.
// The environment's assignments go into this process's environment for the one run, which the
// program inherits. Standard input, output and error are pipes, written to and read here, the
// output kept in out.txt and err.txt of the folder: Wine hands a program's standard error on to
// the desktop process it may start, which lives on, and a file given instead stayed open there so
// that the test could not remove its folder. The pipes are read until the program has ended and
// they are empty, not until every holder has closed them.
inline int runCli(const std::string& args, const std::filesystem::path& dir, const std::string& environment = {},
                  const std::string& input = {})
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE inRead = nullptr, inWrite = nullptr, outRead = nullptr, outWrite = nullptr, errRead = nullptr,
           errWrite = nullptr;
    // The input fits the pipe whole, so that it is written before the program starts.
    const bool piped = CreatePipe(&inRead, &inWrite, &inherit, static_cast<DWORD>(input.size() + 4096)) &&
                       CreatePipe(&outRead, &outWrite, &inherit, 1 << 20) &&
                       CreatePipe(&errRead, &errWrite, &inherit, 1 << 20);
    if (!piped) {
        ADD_FAILURE() << "could not make pipes: Windows error " << GetLastError();
        for (HANDLE h : {inRead, inWrite, outRead, outWrite, errRead, errWrite})
            if (h)
                CloseHandle(h);
        return -1;
    }
    for (HANDLE ours : {inWrite, outRead, errRead})
        SetHandleInformation(ours, HANDLE_FLAG_INHERIT, 0);
    DWORD written = 0;
    if (!input.empty())
        WriteFile(inWrite, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
    CloseHandle(inWrite);
    std::vector<std::pair<std::wstring, std::wstring>> previous;
    for (const auto& [name, value] : assignments(environment)) {
        const std::wstring wideName = wideText(name);
        const wchar_t* old = _wgetenv(wideName.c_str());
        previous.emplace_back(wideName, old ? old : L"");
        _wputenv_s(wideName.c_str(), wideText(value).c_str());
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inRead;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    const std::wstring program = wideText(cliProgram());
    std::wstring line = L"\"" + program + L"\" " + wideText(doubleQuoted(args));
    PROCESS_INFORMATION process{};
    DWORD startError = 0;
    // A start that fails never ran the program, so it is safe to try again.
    bool started = false;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        if (attempt > 0)
            Sleep(100 * attempt);
        started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                 &process);
        if (!started)
            startError = GetLastError();
    }
    for (HANDLE theirs : {inRead, outWrite, errWrite})
        CloseHandle(theirs);
    for (const auto& [name, value] : previous)
        _wputenv_s(name.c_str(), value.c_str());
    std::string out, err;
    DWORD status = static_cast<DWORD>(-1);
    if (started) {
        CloseHandle(process.hThread);
        while (WaitForSingleObject(process.hProcess, 20) == WAIT_TIMEOUT) {
            drainPipe(outRead, out);
            drainPipe(errRead, err);
        }
        drainPipe(outRead, out);
        drainPipe(errRead, err);
        if (!GetExitCodeProcess(process.hProcess, &status))
            status = static_cast<DWORD>(-1);
        CloseHandle(process.hProcess);
    }
    CloseHandle(outRead);
    CloseHandle(errRead);
    std::ofstream(dir / "out.txt", std::ios::binary) << out;
    std::ofstream(dir / "err.txt", std::ios::binary) << err;
    if (!started) {
        ADD_FAILURE() << "could not start " << cliProgram() << ": Windows error " << startError;
        return -1;
    }
    return static_cast<int>(status);
}
#else
// environment: assignments put before the command, e.g. "MAROVEL_DATA_DIR=/tmp/x ". Standard input
// is the given text.
inline std::string cliCommand(const std::string& args, const std::filesystem::path& dir, const std::string& environment,
                              const std::string& input)
{
    std::ofstream(dir / "in.txt", std::ios::binary) << input;
    return environment + "\"" + testCliPath() + "\" " + args + " < \"" + (dir / "in.txt").string() + "\" > \"" +
           (dir / "out.txt").string() + "\" 2> \"" + (dir / "err.txt").string() + "\"";
}

inline int runCli(const std::string& args, const std::filesystem::path& dir, const std::string& environment = {},
                  const std::string& input = {})
{
    const int status = std::system(cliCommand(args, dir, environment, input).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

inline long processId()
{
#ifdef _WIN32
    return _getpid();
#else
    return static_cast<long>(::getpid());
#endif
}

#ifndef _WIN32
// Starts the command as runCli does but without waiting: the process id is the program's own
// (the shell execs it), so that a test can signal it.
inline pid_t startCli(const std::string& args, const std::filesystem::path& dir, const std::string& environment = {},
                      const std::string& input = {})
{
    const std::string command = environment + "exec " + cliCommand(args, dir, {}, input);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

// The exit status of a started command, -1 when a signal ended it.
inline int waitCli(pid_t pid)
{
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

// A fresh working folder per test, removed afterwards, with the runner and readers around it.
class CliFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Named with the process id too: ctest runs the same test of two builds, or two test
        // programs, at once, and a name per test alone would let them share the folder.
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("marovel-cli-") + info->test_suite_name() + "-" + info->name() + "-" +
                           std::to_string(processId());
        std::ranges::replace(name, '/', '_'); // parameterised names hold a "/"
        dir_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { removeFolder(dir_); }

    int run(const std::string& args, const std::string& environment = {}, const std::string& input = {})
    {
        return runCli(args, dir_, environment, input);
    }
    std::string read(const std::string& name) const { return readFile(dir_ / name).value_or(""); }
    // A quoted path inside the folder, for command lines.
    std::string file(const std::string& name) const { return "\"" + (dir_ / name).string() + "\""; }

    std::filesystem::path dir_;
};

} // namespace marovel::test
