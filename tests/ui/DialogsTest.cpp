// The program's dialogs: Qt's standard buttons, file and print preview dialogs in Japanese whatever the system
// language, a message naming the file or address when nothing can open it, and the folder the
// save and open dialogs start in.

#include "OutputTestSupport.h"
#include "UiTestSupport.h"

#include "ui/Translations.h"

#include <QAction>
#include <QApplication>
#include <QLocale>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QUrl>

using namespace marovel;
using namespace marovel::test;

class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The machine's language is English here (see main): the catalogue must be loaded anyway.
        QCOMPARE(QLocale::system().language() == QLocale::Japanese, false);
        QVERIFY(ui::installJapaneseTranslations(*QCoreApplication::instance()));
    }

    // Question boxes and file dialogs show Japanese buttons and labels.
    void standardTextsAreJapanese()
    {
        QMessageBox box(QMessageBox::Question, u"マロベル2"_qs, u"上書きしますか？"_qs,
                        QMessageBox::Yes | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), u"はい(&Y)"_qs);
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), u"キャンセル"_qs);
        QMessageBox abort(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::Abort);
        QCOMPARE(abort.button(QMessageBox::Abort)->text(), u"中止"_qs);

        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        const auto* lookIn = dialog.findChild<QLabel*>(u"lookInLabel"_qs);
        const auto* fileName = dialog.findChild<QLabel*>(u"fileNameLabel"_qs);
        QVERIFY(lookIn && fileName);
        for (const QLabel* label : {lookIn, fileName}) {
            QVERIFY2(!label->text().contains(u"Look in"_qs) && !label->text().contains(u"File name"_qs),
                     qPrintable(label->text()));
            QVERIFY2(label->text().toUtf8().size() > label->text().size(), qPrintable(label->text()));  // not ASCII
        }
        const auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), u"キャンセル"_qs);

        QPrinter printer;
        QPrintPreviewDialog preview(&printer);
        QVERIFY2(!preview.windowTitle().contains(u"Print Preview"_qs), qPrintable(preview.windowTitle()));
        QVERIFY(!preview.windowTitle().isEmpty());
    }

    // Help, the two web pages and the logo: when the address cannot be opened the user is told
    // where it is; when it opens, nothing is said.
    void unopenableAddressIsNamed()
    {
        Sandbox box;
        RecordingPrompter prompter;
        int beeps = 0;
        ShellEnvironment env = box.environment(prompter, beeps);
        QList<QUrl> asked;
        bool opens = false;
        env.openUrl = [&](const QUrl& url) {
            asked << url;
            return opens;
        };
        TfrmMarovel w(std::move(env));
        w.show();
        QTRY_VERIFY(w.hasStarted());

        w.command(u"mnuHelp"_qs)->trigger();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.back(), QUrl::fromLocalFile(box.path(u"program/help/index.html"_qs)));
        QCOMPARE(prompter.errors.size(), 1);
        QVERIFY2(prompter.errors.back().contains(QDir::toNativeSeparators(box.path(u"program/help/index.html"_qs))),
                 qPrintable(prompter.errors.back()));

        w.command(u"popURL1"_qs)->trigger();
        QCOMPARE(prompter.errors.size(), 2);
        QVERIFY(prompter.errors.back().contains(asked.back().toString()));
        QVERIFY(asked.back().scheme() == u"https"_qs && asked.back().host().endsWith(u"example.jp"_qs));

        QTest::mouseClick(w.findChild<QLabel*>(u"imgLogo"_qs), Qt::LeftButton);
        QCOMPARE(asked.size(), 3);
        QCOMPARE(prompter.errors.size(), 3);
        QVERIFY(prompter.errors.back().contains(asked.back().toString()));

        opens = true;
        w.command(u"mnuHelp"_qs)->trigger();
        w.command(u"popURL2"_qs)->trigger();
        QCOMPARE(asked.size(), 5);
        QCOMPARE(prompter.errors.size(), 3);
    }

    // A dialog starts in the preferred folder, else the documents folder, else the data folder;
    // a missing folder is passed over.
    void dialogStartFolder()
    {
        Sandbox box;
        QDir(box.path()).mkpath(u"docs"_qs);
        QDir(box.path()).mkpath(u"zyp"_qs);
        AppFolders folders;
        folders.dataFolder = box.dataFolder();
        const QString data = fromPath(box.dataFolder());
        struct Case {
            const char* name;
            QString documents;
            QString preferred;
            QString expected;
        };
        const Case cases[] = {
            {"preferred folder", box.path(u"docs"_qs), box.path(u"zyp"_qs), box.path(u"zyp"_qs)},
            {"no preferred folder", box.path(u"docs"_qs), QString(), box.path(u"docs"_qs)},
            {"preferred folder missing", box.path(u"docs"_qs), box.path(u"gone"_qs), box.path(u"docs"_qs)},
            {"documents missing", box.path(u"no-docs"_qs), QString(), data},
            {"both missing", box.path(u"no-docs"_qs), box.path(u"gone"_qs), data},
            {"documents unknown", QString(), QString(), data},
        };
        for (const Case& c : cases) {
            folders.documentsFolder = c.documents;
            QVERIFY2(folders.dialogFolder(c.preferred) == c.expected, c.name);
        }
    }

    // Without a documents folder the save dialog of an export opens in the data folder.
    void saveDialogStartsInTheDataFolder()
    {
        SampleWindow sample;
        sample.outputs().popNyxClick();
        QCOMPARE(sample.requests.size(), 1);
        QCOMPARE(sample.requests.front().folder, fromPath(sample.box.dataFolder()));
    }
};

int main(int argc, char** argv)
{
    // An English desktop: Qt would pick English texts from these.
    qputenv("LANG", "en_US.UTF-8");
    qputenv("LANGUAGE", "en_US:en");
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    DialogsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "DialogsTest.moc"
