#pragma once

// The project's local data service (scripts/data-service) for one Qt test, on 127.0.0.1 only:
// started in a temporary folder, named to the program through MAROVEL_SERVICE_CONFIG, stopped
// at the end (on Windows the one scripts/test-windows runs, reset).

#include "UiTestPaths.h"
#include "download/HttpClient.h"
#include "index/IniFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <string>

#ifndef _WIN32
#include <sys/types.h>
#include <unistd.h>
#endif

namespace marovel::test {

class ServiceProcess {
public:
    ServiceProcess()
    {
#ifdef _WIN32
        // A Windows test cannot start the Linux service: scripts/test-windows starts one and names
        // its deployment file (the tests that use it run one at a time). Each starts it afresh.
        deployment_ = qEnvironmentVariable("MAROVEL_TEST_SERVICE");
        shared_ = true;
#else
        process_.setProgram(testSourceFolder() + u"/scripts/data-service"_qs);
        process_.setArguments({u"--lifetime"_qs, u"600"_qs, u"--dir"_qs, dir_.path(), u"--cli"_qs,
                               cliProgramPath()});
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        while (!process_.canReadLine() && process_.waitForReadyRead(60000)) {
        }
        deployment_ = QString::fromUtf8(process_.readLine()).trimmed();
#endif
        if (auto ini = IniFile::read(deployment_.toStdString()))
            ini_ = *ini;
        if (shared_ && running())
            reset();
        qputenv("MAROVEL_SERVICE_CONFIG", deployment_.toUtf8());
    }
    ~ServiceProcess()
    {
        qunsetenv("MAROVEL_SERVICE_CONFIG");
        if (shared_)
            return;
#ifndef _WIN32
        QFile pidFile(dir_.filePath(u"service.pid"_qs));
        if (pidFile.open(QIODevice::ReadOnly))
            if (const long pid = pidFile.readAll().trimmed().toLong(); pid > 0)
                ::kill(static_cast<pid_t>(pid), SIGTERM);
#endif
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
    }

    bool running() const { return !deployment_.isEmpty() && ini_.hasSection("LocalService"); }
    std::string day() const { return ini_.value("LocalService", "Day").value_or(""); }

    // After `after` good answers, the next count answers of the file servers (where "files"), the
    // membership check ("check") or the configurations ("config") fail with mode.
    void setFault(const std::string& mode, int count, int after = 0, const std::string& where = "files") const
    {
        HttpRequest req;
        req.address = ini_.value("LocalService", "Http").value_or("") + "/_control/fault?mode=" + mode +
                      "&count=" + std::to_string(count) + "&after=" + std::to_string(after) + "&where=" + where;
        req.proxy = ProxySettings{};
        std::string body;
        HttpFetchText(req, body);
    }

    // The pay-per-file PRICE texts until the next reset: "hz=150,2100000000".
    void setPrices(const std::string& query) const
    {
        control("/_control/prices?" + query);
    }
    void reset() const
    {
        control("/_control/reset");
    }

private:
    void control(const std::string& path) const
    {
        HttpRequest req;
        req.address = ini_.value("LocalService", "Http").value_or("") + path;
        req.proxy = ProxySettings{};
        std::string body;
        HttpFetchText(req, body);
    }

    QTemporaryDir dir_;
    QProcess process_;
    QString deployment_;
    IniFile ini_;
    bool shared_ = false;
};

}  // namespace marovel::test
