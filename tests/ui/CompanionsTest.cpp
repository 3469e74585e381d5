// The companion windows on the sample day: one map window that follows the race and toggles its
// mode by right click, its printout in a PDF; the horse detail window opened by the horse link and
// following race changes without coming forward; the bet detail window with its text, save, copy
// and its hiding around a batch export. Screenshots of the three windows go to <build>/screenshots.

#include "OutputTestSupport.h"

#include "bets/KaimeText.h"
#include "ui/MapPainter.h"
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
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#ifdef MAROVEL_TEST_QT_SVG
#include <QSvgRenderer>
#endif
#include <QTableWidget>
#include <QTemporaryDir>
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

QString joined(const std::vector<std::string>& lines)
{
    QStringList shown;
    for (const std::string& line : lines)
        shown << QString::fromStdString(line);
    return shown.join(u'\n');
}

// The offscreen platform leaves activation to the program: made active as a window manager would.
void activate(QWidget* window)
{
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QApplication::setActiveWindow(window);
    QTRY_COMPARE(QApplication::activeWindow(), window);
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
        const QString pdf = testBuildFolder() + u"/print-map.pdf"_qs;
        QFile::remove(pdf);
        map->printerSource = [pdf] {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            return printer;
        };
        map->findChild<QPushButton*>(u"btnPrint"_qs)->click();
        const auto printed = pdfText(pdf);
        if (!printed)
            QSKIP("pdftotext cannot be started here");
        const QString text = squeezed(*printed);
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
        QVERIFY(squeezed(pdfText(saved).value_or(QString())).contains(squeezed(QString::fromStdString(race.info.title1))));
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

    // While a companion window is active its own keys act and the main window's do not reach
    // through it: no key is claimed twice (Qt would log an ambiguous overload and do nothing),
    // and Ctrl+B, Ctrl+N or Ctrl+A there leave the race and the modes alone.
    void companionKeysActInTheirOwnWindow()
    {
        QTest::failOnWarning(QRegularExpression(u"Ambiguous shortcut"_qs));
        SampleWindow s;
        TfrmMarovel& w = *s.window;
        w.ShowRace(1);
        const bool filter = w.filterMode();
        const auto raceStaysPut = [&](QWidget* active) {
            QCOMPARE(QApplication::activeWindow(), active->window());
            for (const Qt::Key key : {Qt::Key_B, Qt::Key_N, Qt::Key_R})
                QTest::keyClick(active, key, Qt::ControlModifier);
            QCOMPARE(w.currentRace(), 1);
            QCOMPARE(w.filterMode(), filter);
            QVERIFY(!w.userOddsMode());
            QVERIFY(!w.raceMenu()->isVisible());
        };

        // The bet detail window: save, select all, copy and close.
        w.command(u"S2"_qs)->trigger();
        ui::TfrmKaime* bets = w.betWindow();
        activate(bets);
        auto* memo = child<QPlainTextEdit>(*bets, "Memo1");
        memo->setFocus();
        raceStaysPut(memo);
        int saves = 0;
        bets->saveDialog = [&](QWidget*, const QString&, const QString&, const QString&) {
            ++saves;
            return QString();
        };
        QTest::keyClick(memo, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(saves, 1);
        QVERIFY(!w.raceMenu()->isVisible());
        QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(w.filterMode(), filter);
        QCOMPARE(memo->textCursor().selectionStart(), 0);
        QCOMPARE(memo->textCursor().selectionEnd(), memo->document()->characterCount() - 1);
        QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), bets->text());
        // The same keys with the focus on the tool bar.
        auto* tools = child<QWidget>(*bets, "ToolBar1");
        tools->setFocus();
        QTest::keyClick(tools, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(saves, 2);
        raceStaysPut(tools);
        QTest::keyClick(memo, Qt::Key_F4, Qt::ControlModifier);
        QVERIFY(!bets->isVisible());

        // The map: Ctrl+P prints, Alt+P switches the mode, Escape closes.
        w.OpenMap();
        QPointer<ui::TfrmGraph> map = w.mapWindow();
        activate(map);
        int printed = 0;
        map->printerSource = [&printed] {
            ++printed;
            return std::unique_ptr<QPrinter>();
        };
        raceStaysPut(map);
        QTest::keyClick(map, Qt::Key_P, Qt::ControlModifier);
        QTRY_COMPARE(printed, 1);  // a button's key clicks it after a moment
        QCOMPARE(s.prompter.errors.size(), 1);  // no printer
        QVERIFY(!map->findChild<QCheckBox*>(u"radPattern"_qs)->isChecked());
        QTest::keyClick(map, Qt::Key_P, Qt::AltModifier);
        QTRY_VERIFY(map->findChild<QCheckBox*>(u"radPattern"_qs)->isChecked());
        QCOMPARE(map->model().mode, MapMode::Pattern);
        QTest::keyClick(map, Qt::Key_Escape);
        QTRY_VERIFY(!map);

        // The horse detail window: the main window's keys stay out, Escape hides it.
        emit w.horseRequested(2);
        ui::TfrmSyosai* detail = w.detailWindow();
        activate(detail);
        raceStaysPut(detail);
        QCOMPARE(detail->shownHorse(), 2);
        QTest::keyClick(detail, Qt::Key_Escape);
        QVERIFY(!detail->isVisible());

        // Back in the main window its keys act again.
        activate(&w);
        QTest::keyClick(&w, Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(w.currentRace(), 0);
    }

    // The legend shows horse names as they are, mark-up characters and all, 12 pixels apart.
    void mapLegendIsPlainText()
    {
        auto window = openWindowOnSampleDay(2);
        window->w->OpenMap();
        ui::TfrmGraph* map = window->w->mapWindow();
        std::vector<TBachu> runners(3);
        runners[0].horseName = "A&B<i>\"X";
        runners[1].horseName = "<b>ボールド</b>";
        runners[2].horseName = "ふつう";
        map->setRace({runners, {}, {}, {}});
        auto* first = child<QLabel>(*map, "lblBamei0");
        auto* second = child<QLabel>(*map, "lblBamei1");
        QCOMPARE(first->text(), u" 1 A&B<i>\"X"_qs);
        // Read as mark-up, the tags would vanish and the label would need less room than the text.
        for (QLabel* label : {first, second})
            QVERIFY2(label->sizeHint().width() >= label->fontMetrics().horizontalAdvance(label->text()),
                     qPrintable(label->text()));
        QCOMPARE(second->y() - first->y(), 12);
        QCOMPARE(child<QLabel>(*map, "lblIro1")->y() - child<QLabel>(*map, "lblIro0")->y(), 12);
        QCOMPARE(child<QLabel>(*map, "lblBamei17")->y() - first->y(), 17 * 12);
        map->close();
    }

    // The detail grid shows each horse from its first column, however far the last one was
    // scrolled.
    void detailGridStartsAtItsFirstColumn()
    {
        auto window = openWindowOnSampleDay(2);
        TfrmMarovel& w = *window->w;
        emit w.horseRequested(1);
        ui::TfrmSyosai* detail = w.detailWindow();
        QVERIFY(QTest::qWaitForWindowExposed(detail));
        auto* grid = child<QTableWidget>(*detail, "Grid2");
        QScrollBar* across = grid->horizontalScrollBar();
        QVERIFY(across->maximum() > 0);
        across->setValue(across->maximum());
        child<QComboBox>(*detail, "cmbBamei")->activated(1);
        QCOMPARE(detail->shownHorse(), 2);
        QCOMPARE(across->value(), 0);
        across->setValue(across->maximum());
        emit w.horseRequested(3);
        QCOMPARE(across->value(), 0);
        across->setValue(across->maximum());
        w.ShowRace(1);
        QCOMPARE(detail->shownHorse(), 1);
        QCOMPARE(across->value(), 0);
    }

    // Runners beyond the plane are drawn on its edge with their arrow, in the PNG and the SVG
    // file alike, and nothing of the chart reaches the legend: the SVG file shows what the
    // clipped PNG shows.
    void mapImagesKeepRunnersOnTheChart()
    {
        std::vector<TBachu> runners(6);
        const std::pair<double, double> figures[] = {{5, 5}, {6, 5}, {13, 6}, {7, 14}, {15, 15}, {10.4, 10.4}};
        for (size_t k = 0; k < runners.size(); ++k) {
            runners[k].winPoints = figures[k].first;
            runners[k].recoveryPoints = figures[k].second;
            runners[k].style = "逃げ";
            runners[k].pattern = "同距離";
            runners[k].horseName = "ウマ" + std::to_string(k + 1);
        }
        QTemporaryDir dir;
        for (const MapMode mode : {MapMode::Point, MapMode::Pattern}) {
            const MapModel model = BuildMapModel(runners, mode);
            QImage png, svg(ui::MapImageSize(), QImage::Format_RGB32);
            QString message;
            QVERIFY(ui::WriteMapImage(dir.filePath(u"map.png"_qs), model, &message));
            QVERIFY(ui::WriteMapImage(dir.filePath(u"map.svg"_qs), model, &message));
            QVERIFY(png.load(dir.filePath(u"map.png"_qs)));
            std::vector<const QImage*> images{&png};
#ifdef MAROVEL_TEST_QT_SVG  // to draw the SVG file back
            svg.fill(Qt::white);
            {
                QSvgRenderer renderer(dir.filePath(u"map.svg"_qs));
                QVERIFY(renderer.isValid());
                QPainter painter(&svg);
                renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(ui::MapImageSize())));
            }
            images.push_back(&svg);
#endif
            for (const QImage* image : images) {
                // The gap between the chart and the legend stays white.
                for (int y = 0; y < image->height(); y += 2)
                    for (int x = ui::MapChartSide + 1; x < ui::MapChartSide + 9; ++x)
                        QVERIFY2(image->pixel(x, y) == qRgb(255, 255, 255), qPrintable(u"%1,%2"_qs.arg(x).arg(y)));
                if (mode != MapMode::Point)
                    continue;
                // Horse 3 (red) above the top at recovery 6, its arrow above it; horse 4 (blue)
                // right of the edge at win 7.
                const MapPixel red = MapToPixel(6, MapShownMax, ui::MapChartSide);
                QCOMPARE(QColor(image->pixel(int(red.x), int(red.y))).name(), u"#ff0000"_qs);
                QVERIFY(QColor(image->pixel(int(red.x), int(red.y) - 10)).lightness() < 100);
                const MapPixel blue = MapToPixel(MapShownMax, 7, ui::MapChartSide);
                QCOMPARE(QColor(image->pixel(int(blue.x), int(blue.y))).name(), u"#0000ff"_qs);
                QVERIFY(QColor(image->pixel(int(blue.x) + 10, int(blue.y))).lightness() < 100);
                // Horse 1's white marker has a grey outline, so that it shows on white paper.
                QVERIFY(QColor(QString::fromStdString(model.points[0].colour)).lightness() >= 200);
                const MapPixel white = MapToPixel(model.points[0].x, model.points[0].y, ui::MapChartSide);
                int outline = 0;
                for (int y = int(white.y) - 7; y <= int(white.y) + 7; ++y)
                    for (int x = int(white.x) - 7; x <= int(white.x) + 7; ++x) {
                        const QColor c(image->pixel(x, y));
                        outline += std::abs(c.red() - c.green()) < 12 && std::abs(c.green() - c.blue()) < 12 &&
                                   c.lightness() > 70 && c.lightness() < 170;
                    }
                QVERIFY2(outline >= 12, qPrintable(QString::number(outline)));
            }
        }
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
