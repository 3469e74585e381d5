#pragma once

// Starts the project's local data service (scripts/data-service) in a fresh folder for one test
// and stops it afterwards. Everything it serves is on 127.0.0.1; the addresses come from the
// deployment file it writes.

#include "common/TempFolder.h"
#include "common/TestPaths.h"
#include "download/HttpClient.h"
#include "index/IniFile.h"
#include "racedata/FileIo.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#ifdef _WIN32
#define popen _popen
#define pclose _pclose
#else
#include <sys/types.h>
#include <unistd.h>
#endif

namespace marovel::test {

class LocalDataService {
public:
    LocalDataService()
    {
#ifdef _WIN32
        // A Windows test cannot start the Linux service: scripts/test-windows starts one and names
        // its deployment file. Each user starts from a cleared log and no fault.
        if (const wchar_t* named = _wgetenv(L"MAROVEL_TEST_SERVICE"); named && *named) {
            deployment_ = named;
            folder_ = deployment_.parent_path();
            shared_ = true;
            std::error_code ignored;
            std::filesystem::remove_all(folder_ / "work", ignored);
            if (auto ini = IniFile::read(deployment_))
                ini_ = *ini;
            if (running())
                resetLog();
        }
        return;
#endif
        static int instance = 0;
        folder_ = uniqueTempFolder("data-service-" + std::to_string(instance++));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        // The lifetime bounds the service even if this process dies without stopping it.
        const std::string command = "\"" + testSourceDir() + "/scripts/data-service\" --lifetime 600 --dir \"" +
                                    folder_.string() + "\" --cli \"" + testBinaryDir() +
                                    "/src/cli/marovel-cli\" 2> \"" + (folder_ / "service.err").string() + "\"";
        pipe_ = popen(command.c_str(), "r");
        if (!pipe_)
            return;
        char line[4096] = {};
        if (std::fgets(line, sizeof line, pipe_)) {
            std::string path(line);
            while (!path.empty() && (path.back() == '\n' || path.back() == '\r'))
                path.pop_back();
            deployment_ = path;
            if (auto ini = IniFile::read(deployment_))
                ini_ = *ini;
        }
    }
    ~LocalDataService()
    {
        if (shared_)
            return;
#ifndef _WIN32
        std::ifstream pidFile(folder_ / "service.pid");
        long pid = 0;
        if (pidFile >> pid && pid > 0)
            ::kill(static_cast<pid_t>(pid), SIGTERM);
#endif
        if (pipe_)
            pclose(pipe_);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    LocalDataService(const LocalDataService&) = delete;
    LocalDataService& operator=(const LocalDataService&) = delete;

    bool running() const
    {
        return !deployment_.empty() && ini_.hasSection("LocalService");
    }
    const std::filesystem::path& deploymentFile() const
    {
        return deployment_;
    }
    const std::filesystem::path& folder() const
    {
        return folder_;
    }
    std::string value(std::string_view section, std::string_view key) const
    {
        return ini_.value(section, key).value_or("");
    }
    std::string http() const
    {
        return value("LocalService", "Http");
    }
    std::string https() const
    {
        return value("LocalService", "Https");
    }
    std::string day() const
    {
        return value("LocalService", "Day");
    }
    std::filesystem::path caFile() const
    {
        return folder_ / "ca.pem";
    }
    std::filesystem::path archive(const std::string& subfolder, const std::string& name) const
    {
        return folder_ / "archives" / subfolder / name;
    }
    TransferOptions options() const
    {
        TransferOptions o;
        o.extraCaFile = caFile();
        return o;
    }

    // The service's record of the requests it answered (JSON text), and a fresh start of it.
    std::string requestLog() const
    {
        return control("/_control/log");
    }
    void resetLog() const
    {
        control("/_control/reset");
    }
    // The pay-per-file PRICE texts until the next reset: "hz=150,2100000000&j=50,-200".
    void setPrices(const std::string& query) const
    {
        control("/_control/prices?" + query);
    }
    // After `after` good answers, the next count answers of the file servers (where "files"), the
    // membership check ("check") or the configurations ("config") carry the fault: drop, 500,
    // nolength, slow, hang, endless, huge, trickle, html, empty.
    void setFault(const std::string& mode, int count, int after = 0, const std::string& where = "files") const
    {
        control("/_control/fault?mode=" + mode + "&count=" + std::to_string(count) + "&after=" + std::to_string(after) +
                "&where=" + where);
    }

private:
    std::string control(const std::string& path) const
    {
        HttpRequest req;
        req.address = http() + path;
        req.proxy = ProxySettings{};
        std::string body;
        HttpFetchText(req, body);
        return body;
    }

    std::filesystem::path folder_;
    std::filesystem::path deployment_;
    IniFile ini_;
    FILE* pipe_ = nullptr;
    bool shared_ = false;
};

// A test with its own service and a working folder.
class DataServiceTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service_.running()) << "the local data service did not start";
        work_ = service_.folder() / "work";
        std::filesystem::create_directories(work_);
    }

    std::string read(const std::filesystem::path& p) const { return readFile(p).value_or("<missing>"); }
    // Files in the working folder, to see that no partial or temporary file stayed behind.
    int fileCount() const
    {
        int n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(work_))
            ++n;
        return n;
    }

    LocalDataService service_;
    std::filesystem::path work_;
};

} // namespace marovel::test
