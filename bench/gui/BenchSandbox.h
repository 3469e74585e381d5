#pragma once

// Shared by the whole-window timings: the sample race day in a temporary folder with its own
// settings store, a main-window environment on it whose questions are all answered "yes", and a
// small report of medians.

#include "app/uniMarovel.h"
#include "racedata/SampleDay.h"
#include "ui/Prompter.h"

#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace marovel::bench {

class YesPrompter final : public ui::Prompter {
public:
    void error(QWidget*, const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    void information(QWidget*, const QString&) override {}
    Answer confirm(QWidget*, const QString&, Buttons) override { return Answer::Yes; }
};

class BenchSandbox {
public:
    BenchSandbox()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(u"config"_qs));
        ok = WriteSampleDay(MakeSampleDay({}), toPath(dir.filePath(u"data"_qs))).has_value();
        env.folders.programFolder = toPath(dir.path());
        env.folders.dataFolder = toPath(dir.filePath(u"data"_qs));
        env.folders.iniFile = dir.filePath(u"marovel.ini"_qs);
        env.prompter = &prompter;
        env.beep = [] {};
    }

    QTemporaryDir dir;
    YesPrompter prompter;
    ShellEnvironment env;
    bool ok = false;
};

inline void report(const char* what, std::vector<double> millis)
{
    std::ranges::sort(millis);
    std::printf("%-44s median %7.2f ms  min %7.2f ms  max %7.2f ms  (%zu runs)\n", what, millis[millis.size() / 2],
                millis.front(), millis.back(), millis.size());
}

}  // namespace marovel::bench
