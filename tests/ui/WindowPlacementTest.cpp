// The program on a real X server with a window manager (Xvfb and openbox, started here): started
// and closed with Alt+F4 three times, the stored outer frame neither moves nor grows, and a fitted
// race stays on the screen; newsletter exports, which hide and show the window, leave it where it
// was. Skipped when Xvfb, openbox or xdotool is missing.

#include "UiTestPaths.h"
#include "index/RaceView.h"
#include "racedata/RaceDay.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace marovel;

namespace {

constexpr QSize ScreenSize(1280, 1024);

QString storeFile(const QTemporaryDir& dir)
{
    return dir.filePath(u"config/Marovel.conf"_qs);
}

}  // namespace

class WindowPlacementTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QProcess xvfb_;
    QProcess openbox_;
    QString display_;

    QProcessEnvironment environment() const
    {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_qs, display_);
        env.insert(u"QT_QPA_PLATFORM"_qs, u"xcb"_qs);
        env.insert(u"XDG_CONFIG_HOME"_qs, dir_.filePath(u"config"_qs));
        env.insert(u"XDG_RUNTIME_DIR"_qs, dir_.filePath(u"runtime"_qs));
        env.insert(u"MAROVEL_DATA_DIR"_qs, dir_.filePath(u"data"_qs));
        env.insert(u"TMPDIR"_qs, dir_.path());  // this copy's single-instance lock
        return env;
    }

    // Runs xdotool on the test's display; its standard output, or nothing when it failed or hung.
    std::optional<QByteArray> xdotool(const QStringList& args, int timeoutMs = 15000) const
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(u"xdotool"_qs, args);
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            p.waitForFinished();
            return std::nullopt;
        }
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return std::nullopt;
        return p.readAllStandardOutput();
    }

    QRect storedFrame() const
    {
        QSettings store(storeFile(dir_), QSettings::IniFormat);
        const auto value = [&](const char* key) { return store.value(u"frmMain/"_qs + QLatin1StringView(key)).toInt(); };
        return QRect(value("Left"), value("Top"), value("Width"), value("Height"));
    }

    // Starts the program and waits for its main window; the window's id, empty on failure.
    QString start(QProcess& program, const QProcessEnvironment& env) const
    {
        program.setProcessEnvironment(env);
        program.start(marovel::test::appProgramPath());
        if (!program.waitForStarted())
            return {};
        // Searched again until found: xdotool gives up when a window (the splash) goes away
        // while it looks at it.
        const QStringList search = {u"search"_qs, u"--onlyvisible"_qs, u"--pid"_qs,
                                    QString::number(program.processId()), u"--name"_qs, u"^マロベル2$"_qs};
        // The splash window can carry the program's name while it fades out: the main window is
        // the one window found twice in a row.
        QByteArray found;
        QByteArray before;
        for (QDeadlineTimer deadline(20000); !deadline.hasExpired(); QTest::qWait(300)) {
            found = xdotool(search, 2000).value_or(QByteArray()).trimmed();
            if (!found.isEmpty() && !found.contains('\n') && found == before)
                break;
            before = found;
            found.clear();
        }
        return found.isEmpty() ? QString() : QString::fromLatin1(found);
    }

    // Closes the program with Alt+F4 through the window manager and waits until it has ended.
    void close(QProcess& program, const QString& window)
    {
        for (int attempt = 0; attempt < 3 && program.state() != QProcess::NotRunning; ++attempt) {
            xdotool({u"windowactivate"_qs, u"--sync"_qs, window});
            xdotool({u"key"_qs, u"--clearmodifiers"_qs, u"alt+F4"_qs});
            program.waitForFinished(5000);
        }
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
            QFAIL("Alt+F4 did not close the program");
        }
        QCOMPARE(program.exitCode(), 0);
    }

    void startAndClose()
    {
        QProcess program;
        const QString window = start(program, environment());
        QVERIFY2(!window.isEmpty(), "the main window did not appear");
        close(program, window);
    }

    // The client area of a window on the screen, as the window manager placed it.
    QRect geometryOf(const QString& window) const
    {
        const QByteArray shell = xdotool({u"getwindowgeometry"_qs, u"--shell"_qs, window}).value_or(QByteArray());
        QRect r;
        for (const QByteArray& line : shell.split('\n')) {
            const QList<QByteArray> pair = line.split('=');
            if (pair.size() != 2)
                continue;
            const int value = pair[1].toInt();
            if (pair[0] == "X")
                r.moveLeft(value);
            else if (pair[0] == "Y")
                r.moveTop(value);
            else if (pair[0] == "WIDTH")
                r.setWidth(value);
            else if (pair[0] == "HEIGHT")
                r.setHeight(value);
        }
        return r;
    }

    // The sample race day in the data folder, written by marovel-cli.
    void writeSampleDay()
    {
        QProcess cli;
        cli.setStandardOutputFile(QProcess::nullDevice());
        cli.start(marovel::test::cliProgramPath(), {u"sample"_qs, dir_.filePath(u"data"_qs)});
        QVERIFY(cli.waitForFinished(30000));
        QCOMPARE(cli.exitCode(), 0);
    }

private slots:
    void initTestCase()
    {
        for (const char* tool : {"Xvfb", "openbox", "xdotool"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP("Xvfb, openbox and xdotool are needed");
        QVERIFY(dir_.isValid());
        QDir(dir_.path()).mkpath(u"runtime"_qs);
        QFile::setPermissions(dir_.filePath(u"runtime"_qs), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        // Xvfb picks a free display number and writes it on the descriptor given.
        xvfb_.start(u"Xvfb"_qs, {u"-displayfd"_qs, u"1"_qs, u"-screen"_qs, u"0"_qs,
                                 u"%1x%2x24"_qs.arg(ScreenSize.width()).arg(ScreenSize.height()), u"-nolisten"_qs, u"tcp"_qs});
        QVERIFY(xvfb_.waitForStarted());
        QByteArray number;
        for (int i = 0; i < 100 && !number.contains('\n'); ++i)
            if (xvfb_.waitForReadyRead(100))
                number += xvfb_.readAllStandardOutput();
        QVERIFY2(number.contains('\n'), "Xvfb did not report its display");
        display_ = u":"_qs + QString::fromLatin1(number.trimmed());

        openbox_.setProcessEnvironment(environment());
        openbox_.start(u"openbox"_qs, {u"--sm-disable"_qs});
        QVERIFY(openbox_.waitForStarted());
        // The window manager is ready once it answers for the desktops.
        QTRY_VERIFY_WITH_TIMEOUT(xdotool({u"get_num_desktops"_qs}, 2000).value_or(QByteArray("0")).trimmed().toInt() > 0, 15000);
    }

    void cleanupTestCase()
    {
        for (QProcess* p : {&openbox_, &xvfb_}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(5000))
                p->kill();
            p->waitForFinished();
        }
    }

    void init()
    {
        for (const QString& sub : {u"config"_qs, u"data"_qs}) {
            QDir(dir_.filePath(sub)).removeRecursively();
            QDir(dir_.path()).mkpath(sub);
        }
    }

    void storedFrameStaysPut_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<bool>("sampleDay");
        QTest::addColumn<QRect>("expected");  // null: the fit of race 0
        QTest::newRow("first start, centred") << QString() << false << QRect(295, 162, 690, 700);
        QTest::newRow("stored size kept") << u"AutoResize=0\nWidth=900\nHeight=700\nTop=162\nLeft=100\n"_qs << false
                                          << QRect(100, 162, 900, 700);
        QTest::newRow("fitted race") << u"Show3Sou=1\nTop=300\nLeft=40\n"_qs << true << QRect();
    }

    // Three starts and closes leave the same outer frame as the first one stored.
    void storedFrameStaysPut()
    {
        QFETCH(QString, store);
        QFETCH(bool, sampleDay);
        QFETCH(QRect, expected);
        if (!store.isEmpty()) {
            QFile file(storeFile(dir_));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[frmMain]\n" + store.toUtf8());
        }
        if (sampleDay) {
            writeSampleDay();
            RaceDayData day;
            QVERIFY(LoadDataSet(day, dir_.filePath(u"data"_qs).toStdString()));
            const auto fit = FitWindowToRace(day.runnerRange(0)->count, true, true);
            expected = QRect(40, 300, fit->width, fit->height);
            // Moved up as far as it must to stay on the screen.
            expected.moveTop(std::min(300, ScreenSize.height() - fit->height));
        }
        QList<QRect> frames;
        for (int run = 0; run < 3; ++run) {
            startAndClose();
            if (QTest::currentTestFailed())
                return;
            frames << storedFrame();
        }
        QCOMPARE(frames[0], expected);
        QCOMPARE(frames[1], expected);
        QCOMPARE(frames[2], expected);
    }

    // A newsletter export hides the window for its walk over the races and shows it again where
    // it was: three exports in a row leave it in place, and so does the frame stored at the end.
    void exportsLeaveTheWindowInPlace()
    {
        writeSampleDay();
        QFile file(storeFile(dir_));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[frmMain]\nTop=109\nLeft=100\n");
        file.close();
        // The folder dialog opens in the documents folder, which the export takes as it stands.
        const QString documents = dir_.filePath(u"home/Documents"_qs);
        QVERIFY(QDir().mkpath(documents));
        QProcess program;
        auto env = environment();
        env.insert(u"HOME"_qs, dir_.filePath(u"home"_qs));
        const QString window = start(program, env);
        QVERIFY2(!window.isEmpty(), "the main window did not appear");
        QTRY_VERIFY_WITH_TIMEOUT(geometryOf(window).isValid(), 10000);
        QTest::qWait(500);  // the window manager has framed it
        const QRect before = geometryOf(window);
        const QString page = QDir(documents).filePath(u"mvm261213_a.html"_qs);
        // The program's windows on screen; the folder dialog is the one beside the main window.
        const auto shown = [&] {
            const QByteArray ids = xdotool({u"search"_qs, u"--onlyvisible"_qs, u"--pid"_qs,
                                            QString::number(program.processId()), u"--name"_qs, u"."_qs},
                                           2000)
                                       .value_or(QByteArray());
            QStringList list;
            for (const QByteArray& id : ids.split('\n'))
                if (!id.trimmed().isEmpty())
                    list << QString::fromLatin1(id.trimmed());
            return list;
        };
        for (int round = 0; round < 3; ++round) {
            QFile::remove(page);
            xdotool({u"windowactivate"_qs, u"--sync"_qs, window});
            xdotool({u"key"_qs, u"--clearmodifiers"_qs, u"ctrl+h"_qs});
            QString dialog;
            for (QDeadlineTimer deadline(15000); dialog.isEmpty() && !deadline.hasExpired(); QTest::qWait(200))
                for (const QString& id : shown())
                    if (id != window)
                        dialog = id;
            QVERIFY2(!dialog.isEmpty(), "the folder dialog did not appear");
            QTest::qWait(300);
            xdotool({u"windowactivate"_qs, u"--sync"_qs, dialog});
            xdotool({u"key"_qs, u"--clearmodifiers"_qs, u"Return"_qs});
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(page), 30000);
            // Back on screen alone, framed again.
            QTRY_VERIFY_WITH_TIMEOUT(shown() == QStringList{window}, 15000);
            QTest::qWait(500);
            QCOMPARE(geometryOf(window), before);
        }
        close(program, window);
        QCOMPARE(storedFrame().top(), 109);
        QCOMPARE(storedFrame().left(), 100);
    }
};

QTEST_GUILESS_MAIN(WindowPlacementTest)
#include "WindowPlacementTest.moc"
