// The companion windows on the sample day: one map window that follows the race and toggles its
// mode by right click, its printout in a PDF; the horse detail window opened by the horse link and
// following race changes without coming forward; the bet detail window with its text, save, copy
// and its hiding around a batch export. Screenshots of the three windows go to <build>/screenshots.

#include "OutputTestSupport.h"

#include "bets/KaimeText.h"
#include "ui/uniGraph.h"
#include "ui/uniKaime.h"
#include "ui/uniSyosai.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace marovel;
using namespace marovel::test;

namespace {

QString squeezed(QString text)
{
    text.remove(QRegularExpression(u"\\s"_qs, QRegularExpression::UseUnicodePropertiesOption));
    return text;
}

QString pdfText(const QString& pdf)
{
    QProcess tool;
    tool.start(u"pdftotext"_qs, {pdf, u"-"_qs});
    tool.waitForFinished(30000);
    return QString::fromUtf8(tool.readAllStandardOutput());
}

QString joined(const std::vector<std::string>& lines)
{
    QStringList shown;
    for (const std::string& line : lines)
        shown << QString::fromStdString(line);
    return shown.join(u'\n');
}

void rightClick(QWidget* widget)
{
    QTest::mousePress(widget, Qt::RightButton, Qt::NoModifier, QPoint(5, 15));
    QTest::mouseRelease(widget, Qt::RightButton, Qt::NoModifier, QPoint(5, 15));
}

int visibleLegendRows(ui::TfrmGraph& map)
{
    int shown = 0;
    for (const QLabel* label : map.findChildren<QLabel*>())
        if (label->objectName().startsWith(u"lblBamei"_qs) && label->isVisible())
            ++shown;
    return shown;
}

}  // namespace

class CompanionsTest : public QObject {
    Q_OBJECT

private slots:
    // Ctrl+M twice leaves one map window; it follows the race, right clicks on chart, panel and
    // check box toggle the mode, and the mode and position survive closing and opening again.
    void mapWindowIsSingleAndToggles()
    {
        auto window = openWindowOnSampleDay(4);
        TfrmMarovel& w = *window->w;
        QAction* map = w.command(u"mnuMap"_qs);
        QCOMPARE(map->shortcut(), QKeySequence(u"Ctrl+M"_qs));
        map->trigger();
        QPointer<ui::TfrmGraph> first = w.mapWindow();
        QVERIFY(first && first->isVisible());
        map->trigger();
        QCOMPARE(w.mapWindow(), first.data());
        QCOMPARE(w.findChildren<ui::TfrmGraph*>().size(), 1);
        QCOMPARE(visibleLegendRows(*first), static_cast<int>(w.plannedRace()->race.runners.size()));
        QCOMPARE(first->model().mode, MapMode::Point);

        auto* check = first->findChild<QCheckBox*>(u"radPattern"_qs);
        rightClick(first->findChild<QWidget*>(u"Chart1"_qs));
        QVERIFY(check->isChecked());
        QCOMPARE(first->model().mode, MapMode::Pattern);
        rightClick(first->findChild<QWidget*>(u"pnlRight"_qs));
        QVERIFY(!check->isChecked());
        rightClick(check);
        QVERIFY(check->isChecked());

        w.ShowRace(1);
        QCOMPARE(first->model().legend.size(), w.plannedRace()->race.runners.size());
        QCOMPARE(visibleLegendRows(*first), static_cast<int>(w.plannedRace()->race.runners.size()));

        first->move(40, 50);
        first->close();
        QTRY_VERIFY(!first);
        QVERIFY(!w.mapWindow());
        map->trigger();
        ui::TfrmGraph* second = w.mapWindow();
        QVERIFY(second);
        QVERIFY(second->findChild<QCheckBox*>(u"radPattern"_qs)->isChecked());
        QCOMPARE(second->pos(), QPoint(40, 50));
        second->close();
    }

    // The printout holds the title lines, the front-runner text and every legend name.
    void mapPrintout()
    {
        SampleWindow s;
        QVERIFY(s.showRaceWithPicks());
        s.window->OpenMap();
        ui::TfrmGraph* map = s.window->mapWindow();
        const QString pdf = QString::fromUtf8(MAROVEL_BINARY_DIR) + u"/print-map.pdf"_qs;
        QFile::remove(pdf);
        map->printerSource = [pdf] {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            return printer;
        };
        map->findChild<QPushButton*>(u"btnPrint"_qs)->click();
        const QString text = squeezed(pdfText(pdf));
        const ComputedRace& race = s.window->plannedRace()->race;
        for (const std::string& line : {race.info.title1, race.info.title2, race.frontRunnerText})
            QVERIFY2(text.contains(squeezed(QString::fromStdString(line))), line.c_str());
        for (const MapLegendEntry& entry : map->model().legend)
            QVERIFY2(text.contains(squeezed(QString::fromStdString(entry.text))), entry.text.c_str());
        QVERIFY(text.contains(u"勝利ポイント"_qs));

        // The same page through the PDF button, written whole.
        const QString saved = s.file(u"map.pdf"_qs);
        map->pdfFileDialog = [saved](QWidget*) { return saved; };
        map->findChild<QPushButton*>(u"btnPdf"_qs)->click();
        QVERIFY(readAll(saved).startsWith("%PDF"));
        QVERIFY(squeezed(pdfText(saved)).contains(squeezed(QString::fromStdString(race.info.title1))));
        QVERIFY(s.prompter.errors.isEmpty());
    }

    // The horse link opens the detail window on that horse; a race change refills it with horse 1
    // of the new race while it stays behind the main window; a hidden window is left alone.
    void detailFollowsRaceWithoutComingForward()
    {
        auto window = openWindowOnSampleDay(4);
        TfrmMarovel& w = *window->w;
        ui::TfrmSyosai* detail = w.detailWindow();
        QVERIFY(detail && !detail->isVisible());
        w.ShowRace(1);
        QVERIFY(!detail->isVisible());

        emit w.horseRequested(3);
        QVERIFY(detail->isVisible());
        QCOMPARE(detail->shownHorse(), 3);
        auto* combo = detail->findChild<QComboBox*>(u"cmbBamei"_qs);
        QCOMPARE(combo->count(), static_cast<int>(w.plannedRace()->race.runners.size()));
        QCOMPARE(combo->currentIndex(), 2);
        QVERIFY(window->prompter.errors.isEmpty());

        QApplication::setActiveWindow(&w);
        w.raise();
        w.ShowRace(2);
        QCOMPARE(detail->shownHorse(), 1);
        QCOMPARE(combo->itemText(0).toStdString(), " 1 " + w.plannedRace()->race.runners[0].horseName);
        QVERIFY(QApplication::activeWindow() != detail);

        // Choosing another runner in the list fills the window for it.
        combo->activated(1);
        QCOMPARE(detail->shownHorse(), 2);
        auto* grid = detail->findChild<QTableWidget*>(u"Grid2"_qs);
        QCOMPARE(grid->item(4, 0)->text(), u"1走前"_qs);
        QCOMPARE(grid->horizontalHeaderItem(15)->text(), u"着差　"_qs);
    }

    // Before any race the bet window stays hidden; with a race Ctrl+W shows the plan's tickets,
    // select all and copy put the whole text on the clipboard, and saving replaces a file silently
    // with Shift-JIS lines ending in CR LF.
    void betWindowTextSaveAndCopy()
    {
        {
            Sandbox empty;
            RecordingPrompter prompter;
            int beeps = 0;
            TfrmMarovel w(empty.environment(prompter, beeps));
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.command(u"S2"_qs)->trigger();
            QVERIFY(!w.betWindow()->isVisible());
            QCOMPARE(w.betWindow()->text(), joined(KaimeLines(SampleKaimeSections())));
        }
        SampleWindow s;
        QVERIFY(s.showRaceWithPicks());
        QAction* open = s.window->command(u"S2"_qs);
        QCOMPARE(open->shortcut(), QKeySequence(u"Ctrl+W"_qs));
        open->trigger();
        ui::TfrmKaime* bets = s.window->betWindow();
        QVERIFY(bets->isVisible());
        const std::vector<std::string> lines = KaimeLines(PlanKaimeSections(s.window->plannedRace()->bets.plan));
        QCOMPARE(bets->text(), joined(lines));

        bets->mnuAllClick();
        bets->mnuCopyClick();
        QCOMPARE(QApplication::clipboard()->text(), joined(lines));

        const QString target = s.file(u"kaime.txt"_qs);
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old contents that are longer than nothing");
        old.close();
        QString offered, title;
        bets->saveDialog = [&](QWidget*, const QString& caption, const QString& name, const QString&) {
            title = caption;
            offered = name;
            return target;
        };
        bets->mnuSaveClick();
        QCOMPARE(offered, u".txt"_qs);
        QCOMPARE(title, u"買い目をテキストファイルとして保存"_qs);
        QVERIFY(s.prompter.questions.isEmpty());
        const QByteArray bytes = readAll(target);
        QVERIFY(bytes.startsWith("[\x94\x6e\x98\x41] \x8c\x76"));  // "[馬連] 計" in Shift-JIS
        QVERIFY(bytes.endsWith("\r\n"));
        QCOMPARE(bytes.count("\r\n"), static_cast<qsizetype>(lines.size()));
        bets->mnuCloseClick();
        QVERIFY(!bets->isVisible());
    }

    // A batch export hides the open bet window and shows it again at the end.
    void betWindowHiddenDuringBatchExport()
    {
        SampleWindow s;
        s.window->command(u"S2"_qs)->trigger();
        ui::TfrmKaime* bets = s.window->betWindow();
        QVERIFY(bets->isVisible());
        s.answer = s.file(u"day.idx"_qs);
        bool shownDuringWalk = true;
        QTimer::singleShot(0, [&] { shownDuringWalk = bets->isVisible(); });
        s.outputs().popGaibuShisuClick();
        QVERIFY(!shownDuringWalk);
        QVERIFY(bets->isVisible());
    }

    // Closing the main window stores where the detail and bet windows stand; the next start puts
    // them there again.
    void positionsSurviveARestart()
    {
        auto window = openWindowOnSampleDay(2);
        window->w->detailWindow()->move(30, 40);
        window->w->betWindow()->move(50, 60);
        window->w->close();
        const auto store = AppSettings::openStore();
        QCOMPARE(store->value(u"frmDetail/Left"_qs).toString(), u"30"_qs);
        QCOMPARE(store->value(u"frmKaime/Top"_qs).toString(), u"60"_qs);
        TfrmMarovel again(window->box.environment(window->prompter, window->beeps));
        QCOMPARE(again.detailWindow()->pos(), QPoint(30, 40));
        QCOMPARE(again.betWindow()->pos(), QPoint(50, 60));
    }

    // Pictures of the three windows on the sample day.
    void screenshots()
    {
        SampleWindow s;
        QVERIFY(s.showRaceWithPicks());
        TfrmMarovel& w = *s.window;
        w.OpenMap();
        ui::TfrmGraph* map = w.mapWindow();
        QVERIFY(QTest::qWaitForWindowExposed(map));
        QVERIFY(map->grab().save(screenshotPath(u"map"_qs)));
        map->findChild<QCheckBox*>(u"radPattern"_qs)->setChecked(true);
        QVERIFY(map->grab().save(screenshotPath(u"map-pattern"_qs)));
        map->close();
        emit w.horseRequested(1);
        QVERIFY(QTest::qWaitForWindowExposed(w.detailWindow()));
        QVERIFY(w.detailWindow()->grab().save(screenshotPath(u"detail"_qs)));
        w.command(u"S2"_qs)->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(w.betWindow()));
        QVERIFY(w.betWindow()->grab().save(screenshotPath(u"bets"_qs)));
    }
};

QTEST_MAIN(CompanionsTest)
#include "CompanionsTest.moc"
