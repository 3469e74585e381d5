// Printing the race on display: through the print command to a PDF printer, the page holds the
// title block and every runner, with the columns through 3走前 only while it is shown; no printer
// gives the message; the preview and the PDF command show and write the same pages. Pictures of the
// preview and of page 1 are left in the build folder for a look by eye.

#include "OutputTestSupport.h"

#include "export/PrintTitle.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace marovel;
using namespace marovel::test;

namespace {

const QString buildFolder = testBuildFolder();

QString squeezed(QString text)
{
    text.remove(QRegularExpression(u"\\s"_qs, QRegularExpression::UseUnicodePropertiesOption));  // also U+3000
    return text;
}

// The print command on a PDF printer writing to the given file; the PDF's text without white space
// (-layout keeps the two title cells on one line), nothing where pdftotext cannot run.
std::optional<QString> printThroughCommand(SampleWindow& s, const QString& pdf)
{
    s.outputs().setPrinterSource([pdf] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return printer;
    });
    s.window->command(u"P2"_qs)->trigger();
    return pdfText(pdf, {u"-layout"_qs}).transform(squeezed);
}

}  // namespace

class PrintRaceTest : public QObject {
    Q_OBJECT

private slots:
    // Every title block line, every runner's name, all headers through 3走前 and the page number are
    // on paper; page 1 is kept as a picture.
    void titleBlockAndRunners()
    {
        SampleWindow s;
        QVERIFY(s.showRaceWithPicks());
        s.window->SetShowThirdRun(true);
        const QString pdf = buildFolder + u"/print-race.pdf"_qs;  // kept for a look by eye
        const auto printed = printThroughCommand(s, pdf);
        QVERIFY(s.prompter.errors.isEmpty());
        if (!printed)
            QSKIP("pdftotext cannot be started here");
        const QString& text = *printed;

        const PlannedRace& planned = *s.window->plannedRace();
        const ComputedRace& race = planned.race;
        const auto lines = PrintTitleLines(race.info.title1, race.info.title2, race.frontRunnerText, planned.bets.plan);
        QVERIFY(lines.size() >= 12);
        for (const std::string& line : lines)
            QVERIFY2(text.contains(squeezed(QString::fromStdString(line))), line.c_str());
        for (const RunnerCard& card : race.cards)
            QVERIFY2(text.contains(squeezed(QString::fromStdString(card.entryHorseName))), card.entryHorseName.c_str());
        for (const Grid1Column& column : Grid1Columns) {
            const std::string header(column.header);
            QVERIFY2(text.contains(squeezed(QString::fromStdString(header))), header.c_str());
        }
        QVERIFY(text.endsWith(u"1/1"_qs));

        QProcess::execute(u"pdftoppm"_qs, {u"-png"_qs, u"-r"_qs, u"110"_qs, u"-f"_qs, u"1"_qs, u"-l"_qs, u"1"_qs,
                                           u"-singlefile"_qs, pdf, buildFolder + u"/print-page1"_qs});
        QVERIFY(QFile::exists(buildFolder + u"/print-page1.png"_qs));
    }

    // With 3走前 hidden the printout ends at 2走前: neither its header nor its cells are printed.
    void thirdRunHidden()
    {
        SampleWindow s;
        QVERIFY(s.showRaceWithPicks());
        s.window->SetShowThirdRun(false);
        const auto printed = printThroughCommand(s, s.file(u"two-runs.pdf"_qs));
        if (!printed)
            QSKIP("pdftotext cannot be started here");
        const QString& text = *printed;
        QVERIFY(text.contains(u"2走前"_qs));
        QVERIFY(!text.contains(u"3走前"_qs));
        QCOMPARE(s.outputs().printJob().showThirdRun, false);
    }

    // A race without picks prints the two titles and the front-runner count only.
    void raceWithoutPlan()
    {
        SampleWindow s;
        for (int k = 0; k < s.window->raceDay().raceCount; ++k) {
            s.window->ShowRace(k);
            if (!s.window->plannedRace()->bets.plan.hasPicks())
                break;
        }
        if (s.window->plannedRace()->bets.plan.hasPicks())
            QSKIP("every race of the sample day has picks");
        const ui::PrintJob job = s.outputs().printJob();
        QCOMPARE(job.titleLines.size(), size_t(5));
        const auto printed = printThroughCommand(s, s.file(u"no-plan.pdf"_qs));
        if (!printed)
            QSKIP("pdftotext cannot be started here");
        const QString& text = *printed;
        QVERIFY(text.contains(squeezed(QString::fromStdString(job.titleLines[0]))));
        QVERIFY(!text.contains(u"買い目数"_qs));
    }

    // Without a printer nothing is printed and the user is told.
    void noPrinter()
    {
        SampleWindow s;
        s.outputs().setPrinterSource([] { return std::unique_ptr<QPrinter>(); });
        s.window->command(u"popPrint"_qs)->trigger();
        QCOMPARE(s.prompter.errors, QStringList{u"プリンタが取得できません。処理を中止します。"_qs});
    }

    // The PDF command writes the same pages to the chosen file and asks before replacing one.
    void pdfCommand()
    {
        SampleWindow s;
        QVERIFY(s.showRaceWithPicks());
        s.answer = s.file(u"saved.pdf"_qs);
        s.window->command(u"popPdf"_qs)->trigger();
        QCOMPARE(s.requests.size(), 1);
        QVERIFY(s.requests.front().offeredName.endsWith(u".pdf"_qs));
        QVERIFY(readAll(s.answer).startsWith("%PDF"));
        const auto saved = pdfText(s.answer, {u"-layout"_qs});
        if (!saved)
            QSKIP("pdftotext cannot be started here");
        const QString text = squeezed(*saved);
        QVERIFY(text.contains(squeezed(QString::fromStdString(s.window->plannedRace()->race.info.title1))));

        s.prompter.answer = ui::Prompter::Answer::Cancel;
        const QByteArray before = readAll(s.answer);
        s.window->ShowRace(s.window->currentRace() + 1);
        s.window->command(u"popPdf"_qs)->trigger();
        QCOMPARE(s.prompter.questions.size(), 1);
        QCOMPARE(readAll(s.answer), before);
    }

    // The preview shows the pages; its picture is kept in the build folder.
    void previewPicture()
    {
        SampleWindow s;
        QVERIFY(s.showRaceWithPicks());
        bool grabbed = false;
        QTimer::singleShot(800, s.window.get(), [&grabbed] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* preview = qobject_cast<QPrintPreviewDialog*>(top); preview && preview->isVisible()) {
                    preview->resize(1000, 900);
                    QTest::qWait(300);
                    grabbed = preview->grab().save(buildFolder + u"/print-preview.png"_qs);
                    preview->reject();
                }
            }
        });
        s.window->command(u"popPreview"_qs)->trigger();
        QVERIFY(grabbed);
    }
};

QTEST_MAIN(PrintRaceTest)
#include "PrintRaceTest.moc"
