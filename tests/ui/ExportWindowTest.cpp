// The export commands of the main window: the files equal marovel-cli's byte for byte, the save
// dialogs offer the right names, an existing file is replaced only when the user says yes, the bulk
// file exists only in developer mode and write errors reach the user with the windows restored.

#include "OutputTestSupport.h"

#include "export/ExportNames.h"
#include "racedata/CourseTableFile.h"
#include "racedata/FileIo.h"

#include <QAction>
#include <QDir>
#include <QTest>

using namespace marovel;
using namespace marovel::test;

class ExportWindowTest : public QObject {
    Q_OBJECT

private slots:
    // The whole-day index file from the window is the CLI's file, and the dialog offered mvyymmdd.idx.
    void indexFileEqualsTheCli()
    {
        SampleWindow s;
        s.answer = s.file(u"window.idx"_qs);
        s.window->command(u"popGaibuShisu"_qs)->trigger();
        QCOMPARE(s.requests.size(), 1);
        const SaveRequest& offered = s.requests.front();
        QCOMPARE(offered.offeredName, QString::fromStdString(DayFileName(s.window->raceDay(), ".idx")));
        QVERIFY(offered.offeredName.startsWith(u"mv"_qs));
        QCOMPARE(offered.defaultSuffix, u"idx"_qs);
        QCOMPARE(offered.filter, u"外部指数ファイル(*.idx)"_qs);

        QCOMPARE(runCli(s.box, {u"export"_qs, u"index"_qs, s.file(u"cli.idx"_qs)}), 0);
        const QByteArray window = readAll(s.file(u"window.idx"_qs));
        QVERIFY(window.size() > 1000);
        QCOMPARE(window, readAll(s.file(u"cli.idx"_qs)));
        QVERIFY(s.prompter.errors.isEmpty());
        QVERIFY(s.window->isVisible());
        QCOMPARE(s.window->currentRace(), 0);
    }

    // The bet file of the race on display equals the CLI's for that race; Ctrl+G's item offers kaime.kmi.
    void betFileEqualsTheCli()
    {
        SampleWindow s;
        QVERIFY(s.showRaceWithPicks());
        const int race = s.window->currentRace();
        s.answer = s.file(u"window.kmi"_qs);
        s.window->command(u"NyxG1"_qs)->trigger();
        QCOMPARE(s.requests.size(), 1);
        QCOMPARE(s.requests.front().offeredName, u"kaime.kmi"_qs);
        QCOMPARE(s.requests.front().filter, u"コルヴァンNyxシリーズ 買い目ファイル(*.kmi)"_qs);
        QCOMPARE(runCli(s.box, {u"export"_qs, u"nyx"_qs, QString::number(race), s.file(u"cli.kmi"_qs)}), 0);
        const QByteArray window = readAll(s.file(u"window.kmi"_qs));
        QVERIFY(window.size() >= 70 * 21);
        QCOMPARE(window, readAll(s.file(u"cli.kmi"_qs)));
    }

    // An existing file answered with Cancel stays as it was, for the single-race and the whole-day files;
    // answered with Yes it is replaced.
    void overwriteQuestion()
    {
        SampleWindow s;
        s.answer = s.file(u"old.kmi"_qs);
        QFile old(s.answer);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("keep me");
        old.close();
        s.prompter.answer = ui::Prompter::Answer::Cancel;
        s.outputs().popNyxClick();
        s.outputs().popGaibuShisuClick();
        QCOMPARE(s.prompter.questions,
                 QStringList(2, u"同名のファイルが存在します。上書きしてもよろしいですか？"_qs));
        QCOMPARE(readAll(s.answer), QByteArray("keep me"));
        QVERIFY(!s.outputs().progressWindow());
        QVERIFY(s.window->isVisible());

        s.prompter.answer = ui::Prompter::Answer::Yes;
        s.outputs().popGaibuShisuClick();
        QVERIFY(readAll(s.answer).startsWith(QByteArray("\x93\x57\x8a\x4a\x82\x6f\r\n")));  // 展開Ｐ in CP932
    }

    // A cancelled save dialog writes nothing and asks nothing.
    void cancelledDialog()
    {
        SampleWindow s;
        s.answer.clear();
        s.outputs().popGaibuShisuClick();
        s.outputs().popNyxClick();
        QCOMPARE(s.requests.size(), 2);
        QVERIFY(s.prompter.questions.isEmpty());
        QCOMPARE(QDir(s.box.path()).entryList({u"*.idx"_qs, u"*.kmi"_qs}), QStringList());
    }

    // Without developer mode the bulk command is silent; with it, Ctrl+K writes the CLI's bulk file.
    void bulkFileOnlyInDeveloperMode()
    {
        {
            SampleWindow s;
            s.answer = s.file(u"bulk.kmi"_qs);
            QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
            QTest::keyClick(s.window.get(), Qt::Key_K, Qt::ControlModifier);
            s.outputs().popFennecClick();
            QVERIFY(s.requests.isEmpty());
            QVERIFY(!QFile::exists(s.answer));
            QVERIFY(!s.window->command(u"popFennec"_qs)->isVisible());
        }
        SampleWindow s(true);
        s.answer = s.file(u"bulk.kmi"_qs);
        QVERIFY(s.window->command(u"popFennec"_qs)->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
        QTest::keyClick(s.window.get(), Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(s.requests.size(), 1);
        QCOMPARE(s.requests.front().filter, u"買い目一括ファイル(*.kmi)"_qs);
        QVERIFY(s.requests.front().offeredName.endsWith(u".kmi"_qs));
        QCOMPARE(runCli(s.box, {u"export"_qs, u"bulk"_qs, s.file(u"cli.kmi"_qs)}), 0);
        QVERIFY(readAll(s.answer).startsWith("'rank="));
        QCOMPARE(readAll(s.answer), readAll(s.file(u"cli.kmi"_qs)));
    }

    // A malformed course table is told once after the walk, naming the file and its races, not in
    // a box per race while the progress window runs.
    void malformedTableToldOnceAfterTheWalk()
    {
        SampleWindow s;
        const auto table = s.box.dataFolder() / "Data" / "05D1800.dat";
        QVERIFY(writeFileAtomic(table, EncodeCourseTable(std::vector<std::string>(8, "1,2"))));
        QCOMPARE(s.window->currentRace(), 0);
        s.answer = s.file(u"bad.idx"_qs);
        s.outputs().popGaibuShisuClick();
        QVERIFY(s.prompter.errors.isEmpty());
        QCOMPARE(s.prompter.informations.size(), 1);
        const QString report = s.prompter.informations.front();
        QVERIFY2(report.startsWith(QString::fromUtf8(BatchReportHeading.data(), BatchReportHeading.size())),
                 qPrintable(report));
        QVERIFY2(report.contains(u"05D1800.datが不正です。処理を中止します。（中山"_qs), qPrintable(report));
        QCOMPARE(report.count(u"05D1800.dat"_qs), 1);
        QVERIFY(s.window->isVisible());
        QCOMPARE(s.window->currentRace(), 0);
    }

    // A file that cannot be written reports the writer's message once the main window is back.
    void writeErrorShownAfterRestore()
    {
        SampleWindow s;
        s.window->ShowRace(3);
        s.answer = s.file(u"missing-folder/x.idx"_qs);
        s.outputs().popGaibuShisuClick();
        QCOMPARE(s.prompter.errors.size(), 1);
        QVERIFY(!s.prompter.errors.front().isEmpty());
        QVERIFY(s.window->isVisible());
        QCOMPARE(s.window->currentRace(), 3);
        s.answer = s.file(u"missing-folder/x.kmi"_qs);
        s.outputs().popNyxClick();
        QCOMPARE(s.prompter.errors.size(), 2);
    }
};

QTEST_MAIN(ExportWindowTest)
#include "ExportWindowTest.moc"
