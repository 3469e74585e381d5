#pragma once

// Shared by the output tests: a started main window on the sample race day whose save dialog
// answers with a chosen file and records what it was offered, and the built marovel-cli run on
// the same data folder and settings store.

#include "UiTestSupport.h"

#include "app/OutputCommands.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTest>

#include <memory>
#include <optional>

namespace marovel::test {

// A PDF's text as pdftotext reads it, or nothing where the tool cannot be started (under Wine:
// scripts/test-windows then compares the Windows PDFs' text with the Linux ones').
inline std::optional<QString> pdfText(const QString& pdf, const QStringList& options = {})
{
    QProcess tool;
    tool.start(u"pdftotext"_qs, options + QStringList{pdf, u"-"_qs});
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(tool.readAllStandardOutput());
}

class SampleWindow {
public:
    explicit SampleWindow(bool developerMode = false)
    {
        box.writeSampleDay();
        if (developerMode) {
            QSettings ini(box.path(u"program/marovel.ini"_qs), QSettings::IniFormat);
            ini.setValue(u"Option/DeveloperMode"_qs, u"1"_qs);
        }
        window = std::make_unique<TfrmMarovel>(box.environment(prompter, beeps));
        outputs().setSaveDialog([this](QWidget*, const SaveRequest& request) {
            requests << request;
            return answer;
        });
        window->show();
        QTRY_VERIFY(window->currentRace() == 0);
    }

    OutputCommands& outputs() { return *window->outputCommands(); }
    QString file(const QString& name) const { return box.path(name); }

    // Shows the first race whose plan has picks; false when the day has none.
    bool showRaceWithPicks()
    {
        for (int k = 0; k < window->raceDay().raceCount; ++k) {
            window->ShowRace(k);
            if (window->plannedRace() && window->plannedRace()->bets.plan.hasPicks())
                return true;
        }
        return false;
    }

    Sandbox box;
    RecordingPrompter prompter;
    int beeps = 0;
    std::unique_ptr<TfrmMarovel> window;
    QList<SaveRequest> requests;  // every save dialog opened
    QString answer;               // the file the save dialog returns; empty: cancelled
};

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// marovel-cli with the sandbox's data folder and settings store; returns the exit status.
inline int runCli(const Sandbox& box, const QStringList& arguments)
{
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_CONFIG_HOME"_qs, box.path(u"config"_qs));
    cli.setProcessEnvironment(environment);
    cli.start(cliProgramPath(), QStringList{u"--data-dir"_qs, box.path(u"data"_qs)} + arguments);
    if (!cli.waitForFinished(30000))
        return -1;
    return cli.exitCode();
}

}  // namespace marovel::test
