// The bet panel and the marks on the main window: banners and label texts of each layout, the
// marks and the bomb picture in the race grid, and the filter mode with and without a
// front-runner longshot in the race.

#include "UiTestSupport.h"
#include "ui/FitLabel.h"
#include "ui/FormFonts.h"

#include "app/HeaderPanel.h"
#include "ui/RaceGrid.h"

#include <QDir>
#include <QFont>
#include <QLabel>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

using namespace marovel;
using namespace marovel::test;

class BetPanelTest : public QObject {
    Q_OBJECT

private:
    using Window = OpenWindow;

    static std::unique_ptr<Window> open(int races = 12) { return openWindowOnSampleDay(races); }

    // Shows the first race whose plan has picks and the given layout; -1 when none has.
    static int findRace(TfrmMarovel& w, BetLayout layout)
    {
        for (int k = 0; k < w.raceDay().raceCount; ++k) {
            w.ShowRace(k);
            const PlannedRace& p = *w.plannedRace();
            if (p.bets.eligible && p.bets.plan.layout == layout)
                return k;
        }
        return -1;
    }

    static QStringList sortedMarks(std::initializer_list<const char16_t*> marks)
    {
        QStringList cells;
        for (const char16_t* mark : marks)
            cells << u"<BR><P ALIGN=\"center\">"_qs + QString::fromUtf16(mark) + u"</P>"_qs;
        cells.sort();
        return cells;
    }

    static QLabel* label(const TfrmMarovel& w, const QString& name) { return w.findChild<QLabel*>(name); }

    // The banners shown and every label's text agree with the core's panel.
    static void checkPanel(const TfrmMarovel& w)
    {
        const BetPanel& panel = w.plannedRace()->bets.panel;
        for (size_t b = 0; b < BannerNames.size(); ++b)
            QCOMPARE(label(w, u"kai%1"_qs.arg(b))->isVisibleTo(w.centralWidget()), panel.banners[b]);
        for (int n = 0; n < HeaderPanel::TicketLabelCount; ++n) {
            const std::string name = n == 14 ? "lblkai14" : "lblKai" + std::to_string(n);
            QCOMPARE(label(w, QString::fromStdString(name))->text(), QString::fromStdString(panel.text(name)));
        }
    }

    // The 印 cells show the builder's marks, the bomb where it says.
    static void checkMarks(const TfrmMarovel& w)
    {
        const RaceMarks marks = MarksOf(w.plannedRace()->bets);
        const auto* model = w.raceGrid()->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            const int horse = HorseNumberFromCell(w.raceView()->rows[static_cast<size_t>(r)].cells[ColHorse]);
            const RunnerMark& mark = marks.runners[static_cast<size_t>(horse - 1)];
            QCOMPARE(model->index(r, ColMark).data(ui::RaceGridModel::MiniHtmlRole).toString().toStdString(), mark.cell);
            QCOMPARE(model->index(r, ColMark).data(ui::RaceGridModel::BombRole).toBool(), mark.bomb);
        }
    }

    static QStringList markTexts(const TfrmMarovel& w)
    {
        QStringList marks;
        for (const RaceViewRow& row : w.raceView()->rows)
            if (!row.cells[ColMark].empty())
                marks << QString::fromStdString(row.cells[ColMark]);
        marks.sort();
        return marks;
    }

    // Every shown text of the panel stands at its own size: no label narrowed or lower than its
    // font, each inside its banner, banners apart, right of the buttons and clear of the titles.
    static void checkReadable(HeaderPanel& header, bool allRoomNeeded)
    {
        const QRect buttons = header.ImgBtn[0]->geometry().united(header.ImgBtn[9]->geometry());
        QList<QRect> banners;
        for (QLabel* banner : header.kai)
            if (banner->isVisibleTo(&header))
                banners << banner->geometry();
        QVERIFY(!banners.isEmpty());
        for (qsizetype i = 0; i < banners.size(); ++i) {
            QVERIFY(header.rect().contains(banners[i]));
            QVERIFY(banners[i].left() > buttons.right());
            for (qsizetype j = i + 1; j < banners.size(); ++j)
                QVERIFY(!banners[i].intersects(banners[j]));
        }
        const QRect title =
            header.lblTitle1->geometry().united(header.lblTitle2->geometry()).united(header.lblNige->geometry());
        for (const QRect& banner : banners)
            QVERIFY(!banner.intersects(title));
        QVERIFY(!title.intersects(buttons));
        if (!allRoomNeeded)
            return;
        for (QLabel* label : header.lblKai) {
            if (!label->parentWidget()->isVisibleTo(&header) || label->text().isEmpty())
                continue;
            const QFontMetrics metrics = label->fontMetrics();
            const QString what = label->objectName() + u" "_qs + label->text();
            QVERIFY2(metrics.horizontalAdvance(label->text()) <= label->width(), qPrintable(what));
            QVERIFY2(label->height() >= metrics.height(), qPrintable(what));
            QVERIFY2(label->parentWidget()->rect().contains(label->geometry()), qPrintable(what));
        }
        for (QLabel* line : {header.lblTitle1, header.lblTitle2, header.lblNige}) {
            const QFontMetrics metrics = line->fontMetrics();
            QVERIFY2(line->height() >= metrics.height(), qPrintable(line->objectName()));
            const int needed =
                line->wordWrap() ? line->heightForWidth(line->width()) : metrics.horizontalAdvance(line->text());
            QVERIFY2(needed <= (line->wordWrap() ? line->height() : line->width()), qPrintable(line->text()));
        }
        // The banners reach the right edge: no strip is left empty beside them.
        int right = 0;
        for (const QRect& banner : banners)
            right = std::max(right, banner.right());
        QVERIFY(header.width() - right <= 8);
    }

private slots:
    void initTestCase()
    {
        // As the program does at start: the forms' font names stand for the system's fonts.
        ui::substituteFormFonts();
    }

    // The widest case at the width the window takes with the 3走前 column: two-digit picks in every
    // list and the longest titles, for both banner sets. Without the column the fitted window
    // widens as far as the lists need; a window kept narrow still keeps the banners apart and
    // clear of the titles and buttons, and a narrowed list shows whole as its hint.
    void widestCaseIsReadable()
    {
        auto window = open();
        TfrmMarovel& w = *window->w;
        w.SetShowThirdRun(true);
        auto& header = *static_cast<HeaderPanel*>(w.findChild<QWidget*>(u"pnlHeader"_qs));
        QTRY_VERIFY2(header.width() >= 1140, qPrintable(u"header %1 wide in a frame of %2 x %3"_qs.arg(header.width())
                                                            .arg(w.frameGeometry().width()).arg(w.frameGeometry().height())));
        header.lblTitle1->setText(u"10回中山12日目12R　第100回　スプリングステークス記念 (Jpn(G1))  発走15:40"_qs);
        header.lblTitle2->setText(
            u"2009年12月27日(日) サラ障害4歳以上オープン (特指) (市)(抽)関西配布馬 ハンデ 芝右外内A1 3900m 18頭"_qs);
        header.lblNige->setText(u"逃げ頭数⇒18頭"_qs);
        BetPlan plan;
        plan.picks = {18, 17, 16, 15, 14, 13};
        for (const BetLayout layout : {BetLayout::Standard, BetLayout::SingleAxis}) {
            plan.layout = layout;
            header.showBetPanel(MakeBetPanel(plan));
            checkReadable(header, true);
            if (layout == BetLayout::Standard) {
                QVERIFY(header.grab().save(screenshotPath(u"bet-panel-widest"_qs)));
            }
        }

        plan.layout = BetLayout::Standard;
        header.showBetPanel(MakeBetPanel(plan));
        w.SetShowThirdRun(false);
        QTRY_VERIFY(header.width() < 1140);
        QVERIFY(header.width() > FitWidth);
        checkReadable(header, true);
        // One-digit lists need less: the fit is narrower but still whole.
        plan.picks = {1, 2, 3, 4, 5, 6};
        header.showBetPanel(MakeBetPanel(plan));
        const int wide = header.width();
        w.SetShowThirdRun(false);
        QTRY_VERIFY(header.width() < wide);
        checkReadable(header, true);

        w.settings().main.autoResize = false;
        w.resize(FitWidth, w.height());
        QTRY_COMPARE(header.width(), FitWidth);
        checkReadable(header, false);
        plan.picks = {18, 17, 16, 15, 14, 13};
        header.showBetPanel(MakeBetPanel(plan));
        int narrowed = 0;
        for (QLabel* label : header.lblKai) {
            auto* fit = dynamic_cast<ui::TFitLabel*>(label);
            if (!fit || !fit->isVisible() || !fit->isNarrowed())
                continue;
            ++narrowed;
            QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), fit->mapToGlobal(QPoint(2, 2)));
            QCoreApplication::sendEvent(fit, &hover);
            QTRY_VERIFY(QToolTip::isVisible());
            QCOMPARE(QToolTip::text(), fit->text());
            QToolTip::hideText();
        }
        QVERIFY(narrowed > 0);
    }

    // Standard layout: kai0 to kai3 with the picks, ◎ ○ and four △ in the grid.
    void standardPanel()
    {
        auto window = open();
        TfrmMarovel& w = *window->w;
        QVERIFY(findRace(w, BetLayout::Standard) >= 0);
        checkPanel(w);
        checkMarks(w);
        QCOMPARE(label(w, u"lblKai0"_qs)->text(), u"9点"_qs);
        QCOMPARE(label(w, u"lblKai18"_qs)->text(), u"3連単"_qs);
        QCOMPARE(markTexts(w), sortedMarks({u"◎", u"○", u"△", u"△", u"△", u"△"}));
    }

    // Filter mode with a flagged runner: ●~ and the bomb on pick 2, the standard banners, the
    // long-shot row highlighted; switching back restores the standard plan.
    void filterModeWithALongshot()
    {
        auto window = open();
        TfrmMarovel& w = *window->w;
        w.ToggleFilterMode();
        QVERIFY(findRace(w, BetLayout::LongshotAxis) >= 0);
        w.ToggleFilterMode();
        const BetPlan standard = w.plannedRace()->bets.plan;
        w.ToggleFilterMode();
        const BetPlan& plan = w.plannedRace()->bets.plan;
        QCOMPARE(plan.layout, BetLayout::LongshotAxis);
        // Pick 2 is the longshot, so the codes change unless it was pick 2 already.
        QVERIFY(plan.quinellaCodes != standard.quinellaCodes || plan.picks[1] == standard.picks[1]);
        checkPanel(w);
        checkMarks(w);
        QVERIFY(markTexts(w).contains(u"<BR><P ALIGN=\"center\">●~</P>"_qs));
        const RaceView& view = *w.raceView();
        bool highlighted = false;
        for (int r = 0; r < static_cast<int>(view.rows.size()); ++r)
            highlighted |= Grid1GetCellColor(view, r, ColName).background == Rgb{0xFFFF99};
        QVERIFY(highlighted);
        w.ToggleFilterMode();
        QCOMPARE(w.plannedRace()->bets.plan.quinellaCodes, standard.quinellaCodes);
        QCOMPARE(w.plannedRace()->bets.plan.layout, BetLayout::Standard);
        checkPanel(w);
    }

    // Filter mode without a flagged runner: one axis, kai4 and kai5, ◎ and five △, no quinella.
    void filterModeWithoutALongshot()
    {
        auto window = open();
        TfrmMarovel& w = *window->w;
        w.ToggleFilterMode();
        QVERIFY(findRace(w, BetLayout::SingleAxis) >= 0);
        const BetPlan& plan = w.plannedRace()->bets.plan;
        QCOMPARE(plan.layout, BetLayout::SingleAxis);
        for (const std::string& code : plan.quinellaCodes)
            QCOMPARE(code, std::string(UnusedCode));
        checkPanel(w);
        checkMarks(w);
        QVERIFY(label(w, u"kai4"_qs)->isVisibleTo(w.centralWidget()));
        QVERIFY(!label(w, u"kai0"_qs)->isVisibleTo(w.centralWidget()));
        QCOMPARE(markTexts(w), sortedMarks({u"◎", u"△", u"△", u"△", u"△", u"△"}));
    }

    // A race without a plan hides every banner and leaves the 印 column empty.
    void raceWithoutPlanHidesThePanel()
    {
        auto window = open();
        TfrmMarovel& w = *window->w;
        int race = -1;
        for (int k = 0; k < w.raceDay().raceCount && race < 0; ++k) {
            w.ShowRace(k);
            if (!w.plannedRace()->bets.eligible)
                race = k;
        }
        if (race < 0)
            QSKIP("every race of the sample day has a plan");
        checkPanel(w);
        QVERIFY(markTexts(w).isEmpty());
    }
};

QTEST_MAIN(BetPanelTest)
#include "BetPanelTest.moc"
