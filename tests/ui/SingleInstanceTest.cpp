// Two copies of the built program: the second asks the first to come forward and ends at once,
// with no window and nothing written; while the first is still starting the second ends silently
// and nothing comes forward later.

#include "UiTestPaths.h"
#include "app/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using marovel::SingleInstance;

class SingleInstanceTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    QProcessEnvironment environment() const
    {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
        for (const QString& name : {u"TMPDIR"_qs, u"TMP"_qs, u"TEMP"_qs})  // the lock lives here (Windows: TMP)
            env.insert(name, dir_.path());
        env.insert(u"XDG_CONFIG_HOME"_qs, dir_.filePath(u"config"_qs));
        env.insert(u"MAROVEL_DATA_DIR"_qs, dir_.filePath(u"data"_qs));
        return env;
    }
    void startProgram(QProcess& p, const QStringList& args = {}) const
    {
        p.setProcessEnvironment(environment());
        p.start(marovel::test::appProgramPath(), args);
        QVERIFY(p.waitForStarted());
    }
    static bool answers()
    {
        QLocalSocket socket;
        socket.connectToServer(SingleInstance::serverName());
        if (!socket.waitForConnected(200))
            return false;
        socket.write(SingleInstance::ActivateRequest.data(), SingleInstance::ActivateRequest.size());
        return socket.waitForReadyRead(2000) && socket.readAll() == SingleInstance::ActivatedReply.toByteArray();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        for (const char* name : {"TMPDIR", "TMP", "TEMP"})  // this process talks to the same server
            qputenv(name, dir_.path().toUtf8());
        QDir(dir_.path()).mkpath(u"data"_qs);
    }

    // The first copy answers requests to come forward; a second start ends at once without a trace.
    void secondStartHandsOverAndEnds()
    {
        QProcess first;
        startProgram(first);
        QTRY_VERIFY_WITH_TIMEOUT(answers(), 10000);

        QProcess second;
        startProgram(second, {dir_.filePath(u"some.lzh"_qs)});
        QVERIFY(second.waitForFinished(5000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(second.readAllStandardOutput().isEmpty());
        QCOMPARE(first.state(), QProcess::Running);
        QVERIFY(!QDir(dir_.filePath(u"config"_qs)).exists());  // nothing written while running

#ifdef Q_OS_WIN
        first.kill();  // no signal there, and windows of the offscreen platform take no WM_CLOSE
#else
        first.terminate();
#endif
        QVERIFY(first.waitForFinished(5000));
    }

    // A start while the first copy is still starting (it has the lock but no main window yet)
    // ends at once, and the first copy is not asked to come forward when it gets going.
    void startDuringStartUpBringsNothingForwardLater()
    {
        SingleInstance first;
        QVERIFY(first.claim());
        QVERIFY(!answers());
        QProcess second;
        startProgram(second);
        QVERIFY(second.waitForFinished(5000));
        QCOMPARE(second.exitCode(), 0);

        int comeForward = 0;
        first.listen([&comeForward] { ++comeForward; });
        QTest::qWait(300);  // the first copy's event loop runs
        QCOMPARE(comeForward, 0);
        QProcess third;  // listening now: a later start reaches it
        startProgram(third);
        QTRY_COMPARE_WITH_TIMEOUT(comeForward, 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(third.state(), QProcess::NotRunning, 10000);
    }

    // While another copy holds the lock but does not answer yet, a start ends silently.
    void startWhileFirstIsStartingEndsSilently()
    {
        SingleInstance first;  // claimed, not listening
        QVERIFY(first.claim());
        QProcess second;
        startProgram(second);
        QVERIFY(second.waitForFinished(5000));
        QCOMPARE(second.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
