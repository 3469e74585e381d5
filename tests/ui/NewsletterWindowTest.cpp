// The newsletter command of the main window: Ctrl+H asks for a folder and writes the CLI's pages
// there behind the progress window; its menu items stay hidden; a cancelled dialog writes nothing
// and a write error reaches the user once the window is back.

#include "OutputTestSupport.h"

#include "export/NewsletterPages.h"
#include "racedata/Cp932.h"
#include "ui/uniProgress.h"

#include <QAction>
#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace marovel;
using namespace marovel::test;

// Each test builds a SampleWindow, routes its folder dialog to a FolderChoice through
// answerFolders, then runs the newsletter command by shortcut or by popHtmlClick and checks the
// written pages, the progress window and the main window's state.
class NewsletterWindowTest : public QObject {
    Q_OBJECT

    struct FolderChoice {
        QStringList prompts;  // every folder dialog opened
        QString answer;       // empty: cancelled
    };

    // The lambda holds choice by reference and reads answer only when the dialog opens, so answer
    // may be set after this call but choice must outlive every dialog the window opens.
    static void answerFolders(SampleWindow& s, FolderChoice& choice)
    {
        s.outputs().setFolderDialog([&choice](QWidget*, const QString& prompt) {
            choice.prompts << prompt;
            return choice.answer;
        });
    }

    // Only top-level .html files, sorted by name, so two folders' lists can be compared item by
    // item.
    static QStringList pages(const QString& folder)
    {
        return QDir(folder).entryList({u"*.html"_qs}, QDir::Files, QDir::Name);
    }

private slots:
    void ctrlHWritesTheCliPages()
    {
        SampleWindow s;
        FolderChoice choice;
        answerFolders(s, choice);
        // Both folders are made first: writing into a folder that does not exist reports an error,
        // as writeErrorShownAfterRestore shows.
        QVERIFY(QDir().mkpath(s.file(u"window"_qs)));
        QVERIFY(QDir().mkpath(s.file(u"cli"_qs)));
        choice.answer = s.file(u"window"_qs);
        s.window->ShowRace(4);
        QVERIFY(!s.window->command(u"mnuHtml"_qs)->isVisible());
        QVERIFY(!s.window->command(u"popHtml"_qs)->isVisible());

        QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
        // The shortcut must reach the command even though its menu items are hidden, and it needs
        // the window active first.
        QTest::keyClick(s.window.get(), Qt::Key_H, Qt::ControlModifier);
        QCOMPARE(choice.prompts, QStringList{u"HTMLの出力先フォルダを選択してください"_qs});
        QVERIFY(s.prompter.errors.isEmpty());
        QVERIFY(s.window->isVisible());
        QTRY_VERIFY(!s.outputs().progressWindow());  // discarded once closed
        QCOMPARE(s.window->currentRace(), 4);

        // The CLI writes the same export into its own folder, so the window's pages must match its
        // names and bytes exactly.
        QCOMPARE(runCli(s.box, {u"export"_qs, u"html"_qs, s.file(u"cli"_qs)}), 0);
        const QStringList names = pages(s.file(u"window"_qs));
        QCOMPARE(names.size(), 3);
        QCOMPARE(names, pages(s.file(u"cli"_qs)));
        for (const QString& name : names) {
            const QByteArray page = readAll(s.file(u"window/"_qs + name));
            QVERIFY(page.startsWith("<HTML>\r\n"));
            QCOMPARE(page, readAll(s.file(u"cli/"_qs + name)));
        }
    }

    // The abort button during the walk: every page is written, the first with the races done,
    // and the main window comes back on its race.
    void abortWritesThePagesSoFar()
    {
        SampleWindow s;
        FolderChoice choice;
        answerFolders(s, choice);
        choice.answer = s.file(u"pages"_qs);
        QVERIFY(QDir().mkpath(choice.answer));
        s.window->ShowRace(6);
        bool mainHidden = false;
        // The walk serves the event queue before its first race: the timer fires then.
        QTimer::singleShot(0, s.window.get(), [&s, &mainHidden] {
            ui::TfrmProgress* progress = s.outputs().progressWindow();
            // With no progress window, mainHidden stays false and the check after the click fails.
            if (!progress)
                return;
            mainHidden = !s.window->isVisible();
            auto* gauge = progress->findChild<QProgressBar*>(u"Gauge1"_qs);
            auto* abort = progress->findChild<QPushButton*>(u"btnAbort"_qs);
            // The abort is clicked from the gauge's own signal once it reaches ProgressPercent(3,
            // 36), so the walk stops partway.
            QObject::connect(gauge, &QProgressBar::valueChanged, progress, [abort](int value) {
                if (value >= ProgressPercent(3, 36))
                    abort->click();
            });
        });
        s.outputs().popHtmlClick();
        QVERIFY(mainHidden);
        QVERIFY(s.outputs().cancelRequested());
        QVERIFY(s.prompter.errors.isEmpty());
        const QStringList names = pages(choice.answer);
        QCOMPARE(names.size(), 3);
        // The footer is matched as CP932 bytes because the pages are read as raw bytes; its count
        // on each page gives that page's sections.
        const QByteArray footer = QByteArray::fromStdString(toCp932("トップメニュー"));
        QList<int> sections;
        for (const QString& name : names) {
            const QByteArray page = readAll(choice.answer + u"/"_qs + name);
            QVERIFY(page.endsWith("</HTML>\r\n\r\n"));
            sections << static_cast<int>(page.count(footer));
        }
        // Only the first page holds sections (three), yet all three files exist and each ends with
        // its closing tag.
        QCOMPARE(sections, (QList<int>{3, 0, 0}));
        QTRY_VERIFY(!s.outputs().progressWindow());
        QVERIFY(s.window->isVisible());
        QCOMPARE(s.window->currentRace(), 6);
    }

    // The answer is left empty, which counts as cancelling: one prompt, no progress window and no
    // .html file at the sandbox root.
    void cancelledDialogWritesNothing()
    {
        SampleWindow s;
        FolderChoice choice;
        answerFolders(s, choice);
        s.outputs().popHtmlClick();
        QCOMPARE(choice.prompts.size(), 1);
        QVERIFY(!s.outputs().progressWindow());
        QVERIFY(s.window->isVisible());
        QVERIFY(pages(s.box.path()).isEmpty());
    }

    void writeErrorShownAfterRestore()
    {
        SampleWindow s;
        FolderChoice choice;
        answerFolders(s, choice);
        s.window->ShowRace(2);
        // The folder is never created, so the write fails; exactly one error is shown, the window
        // is visible again and still on race 2.
        choice.answer = s.file(u"missing-folder"_qs);
        s.outputs().popHtmlClick();
        QCOMPARE(s.prompter.errors.size(), 1);
        QVERIFY(s.prompter.errors.front().contains(u"mvm"_qs));
        QVERIFY(s.window->isVisible());
        QCOMPARE(s.window->currentRace(), 2);
    }
};

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(NewsletterWindowTest)
#include "NewsletterWindowTest.moc"
