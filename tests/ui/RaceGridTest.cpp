// The race grid in the main window on the sample day: painted colours and layoff borders where
// the core says, header sorting and its survival across races, the horse link, the third past
// run, and screenshots of the window.

#include "UiTestSupport.h"

#include "app/HeaderPanel.h"
#include "ui/FormFonts.h"
#include "ui/RaceGrid.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QAbstractTextDocumentLayout>

using namespace marovel;
using namespace marovel::test;

namespace {

QColor pixel(const QImage& image, QPoint at)
{
    return image.pixelColor(at);
}

QColor rgb(Rgb value)
{
    return QColor::fromRgb(static_cast<QRgb>(value));
}

// The shown cells' texts beside a screenshot, a row a line and a cell a field, so that the
// Windows build's grid can be compared with the Linux one's (scripts/test-windows).
void saveCellTexts(const ui::RaceGrid& grid, const QString& name)
{
    QString path = screenshotPath(name);
    path.replace(path.size() - 3, 3, u"tsv"_qs);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const QAbstractItemModel& model = *grid.model();
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column) {
            if (grid.isColumnHidden(column) || grid.horizontalHeader()->sectionSize(column) == 0)
                continue;
            QString text = model.index(row, column).data().toString();
            for (const QChar lineEnd : {QChar(u'\n'), QChar(QChar::ParagraphSeparator), QChar(QChar::LineSeparator)})
                text.replace(lineEnd, u"\\n"_qs);
            cells << text;
        }
        file.write(cells.join(u'\t').toUtf8() + '\n');
    }
}

// A point of the cell's background: the top right corner, away from every text and picture.
QPoint backgroundPoint(const QRect& cell)
{
    return {cell.right() - 2, cell.top() + 1};
}

}  // namespace

class RaceGridTest : public QObject {
    Q_OBJECT

private:
    using Window = OpenWindow;

    static std::unique_ptr<Window> open(int races = 6) { return openWindowOnSampleDay(races); }

    static void clickHeader(ui::RaceGrid* grid, int column)
    {
        QHeaderView* header = grid->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    static std::vector<int> horseOrder(const RaceView& view)
    {
        std::vector<int> horses;
        for (const RaceViewRow& row : view.rows)
            horses.push_back(HorseNumberFromCell(row.cells[ColHorse]));
        return horses;
    }

private slots:
    void initTestCase()
    {
        // As the program does at start: the forms' font names stand for the system's fonts.
        ui::substituteFormFonts();
        QFont font(u"ＭＳ Ｐゴシック"_qs);
        font.setPixelSize(12);
        QApplication::setFont(font);
    }

    // Every cell's background is painted in the core's colour; the frame cells' text in theirs.
    void paintsTheCoreColours()
    {
        auto window = open();
        ui::RaceGrid* grid = window->w->raceGrid();
        const RaceView& view = *window->w->raceView();
        const QImage image = grid->viewport()->grab().toImage();
        int compared = 0;
        for (int r = 0; r < static_cast<int>(view.rows.size()); ++r) {
            for (int c = 0; c < ColRun3; ++c) {
                const auto expected = Grid1GetCellColor(view, r, c).background;
                const QRect cell = grid->visualRect(grid->model()->index(r, c));
                QVERIFY(expected.has_value());
                QCOMPARE(pixel(image, backgroundPoint(cell)), rgb(*expected));
                ++compared;
            }
            // The frame number is drawn in the frame's text colour (give or take the smoothing).
            const QRect frame = grid->visualRect(grid->model()->index(r, ColFrame));
            const QColor text = rgb(*Grid1GetCellColor(view, r, ColFrame).text);
            const auto near = [&](QColor c) {
                return std::abs(c.red() - text.red()) + std::abs(c.green() - text.green()) + std::abs(c.blue() - text.blue()) < 120;
            };
            bool found = false;
            for (int y = frame.top(); y <= frame.bottom() && !found; ++y)
                for (int x = frame.left(); x <= frame.right() && !found; ++x)
                    found = near(pixel(image, {x, y}));
            QVERIFY2(found, qPrintable(u"frame text colour in row %1"_qs.arg(r)));
        }
        QVERIFY(compared > 100);
    }

    // The header's gradient and colours, the #0080FF grid lines and the selected cell's gradient.
    void drawsHeaderLinesAndSelection()
    {
        auto window = open();
        ui::RaceGrid* grid = window->w->raceGrid();
        const auto near = [](QColor actual, QColor expected) {
            return std::abs(actual.red() - expected.red()) + std::abs(actual.green() - expected.green()) +
                       std::abs(actual.blue() - expected.blue()) <= 30;
        };
        QHeaderView* header = grid->horizontalHeader();
        QVERIFY(header->font().bold());
        QCOMPARE(header->font().pixelSize(), 12);
        const QImage top = header->grab().toImage();
        const int x = header->sectionViewportPosition(ColName) + 4;
        QVERIFY(near(pixel(top, {x, 1}), QColor(0xCB, 0xE1, 0xFC)));
        QVERIFY(near(pixel(top, {x, header->height() - 3}), QColor(0x7D, 0xA5, 0xE0)));
        bool headerText = false;
        const int from = header->sectionViewportPosition(ColName);
        for (int px = from; px < from + header->sectionSize(ColName) && !headerText; ++px)
            for (int py = 0; py < header->height() && !headerText; ++py)
                headerText = near(pixel(top, {px, py}), QColor(0x00, 0x4E, 0x9B));
        QVERIFY(headerText);

        const QRect cell = grid->visualRect(grid->model()->index(0, ColPattern));
        QImage image = grid->viewport()->grab().toImage();
        const QColor gridLine(0x00, 0x80, 0xFF);
        QCOMPARE(pixel(image, {cell.right() + 1, cell.center().y()}), gridLine);
        QCOMPARE(pixel(image, {cell.center().x(), cell.bottom() + 1}), gridLine);

        grid->setCurrentIndex(grid->model()->index(0, ColPattern));
        image = grid->viewport()->grab().toImage();
        QVERIFY(near(pixel(image, {cell.right() - 1, cell.top()}), Qt::white));
        QVERIFY(near(pixel(image, {cell.right() - 1, cell.bottom()}), QColor(0xCE, 0xE7, 0xFF)));
    }

    // The sort arrow points up for ascending and down for descending, stands inside its cell and
    // covers no header text, even in the 20-pixel 馬 column; the header paints it where it is laid out.
    void sortArrowCoversNoText()
    {
        auto window = open();
        ui::RaceGrid* grid = window->w->raceGrid();
        QHeaderView* header = grid->horizontalHeader();
        for (int c = 0; c < Grid1ColumnCount; ++c) {
            const QRect cell(0, 0, Grid1ColumnWidth(c, true), Grid1HeaderHeight);
            const QString text = grid->model()->headerData(c, Qt::Horizontal).toString();
            for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
                const ui::HeaderCellLayout layout = ui::layOutHeaderCell(cell, header->font(), text, order);
                const QRectF arrow = layout.arrow.boundingRect();
                const QString what = text + (order == Qt::AscendingOrder ? u" ascending"_qs : u" descending"_qs);
                QVERIFY2(!arrow.intersects(QRectF(layout.textInk)), qPrintable(what));
                QVERIFY2(QRectF(cell.adjusted(0, 0, -1, -1)).contains(arrow), qPrintable(what));
                QVERIFY2(cell.adjusted(0, 0, 0, -1).contains(layout.textInk), qPrintable(what));  // above the grid line
                // An upward triangle has its centre of mass below the middle of its box.
                const qreal centroid = (layout.arrow[0].y() + layout.arrow[1].y() + layout.arrow[2].y()) / 3;
                QVERIFY2((centroid > arrow.center().y()) == (order == Qt::AscendingOrder), qPrintable(what));
            }
            QVERIFY(ui::layOutHeaderCell(cell, header->font(), text, std::nullopt).arrow.isEmpty());
        }

        clickHeader(grid, ColPopularity);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        const QImage image = header->grab().toImage();
        const int left = header->sectionViewportPosition(ColPopularity);
        const QRect cell(left, 0, header->sectionSize(ColPopularity), header->height());
        const QRectF arrow =
            ui::layOutHeaderCell(cell, header->font(), u"人気"_qs, Qt::AscendingOrder).arrow.boundingRect();
        const QColor base = pixel(image, QPoint(int(arrow.center().x()), int(arrow.bottom()) - 1));
        QVERIFY2(base.blue() < 0xC0 && base.red() < 0x40, qPrintable(base.name()));  // the header text's dark blue
    }

    // The 2-pixel #0080FF left border stands exactly on the past-run cells the core marks.
    void paintsTheLayoffBorder()
    {
        auto window = open(12);
        ui::RaceGrid* grid = window->w->raceGrid();
        int withBorder = 0;
        int without = 0;
        for (int race = 0; race < 12 && (withBorder == 0 || without == 0); ++race) {
            window->w->ShowRace(race);
            const RaceView& view = *window->w->raceView();
            const QImage image = grid->viewport()->grab().toImage();
            for (int r = 0; r < static_cast<int>(view.rows.size()); ++r) {
                for (int c : {ColRun1, ColRun2}) {
                    const QRect cell = grid->visualRect(grid->model()->index(r, c));
                    const bool border = HasLayoffBorder(view, r, c);
                    const QPoint inside(cell.left() + 1, cell.bottom() - 1);
                    QCOMPARE(pixel(image, inside) == rgb(LayoffBorderColour), border);
                    QCOMPARE(pixel(image, {cell.left(), cell.bottom() - 1}) == rgb(LayoffBorderColour), border);
                    ++(border ? withBorder : without);
                }
            }
        }
        QVERIFY(withBorder > 0);
        QVERIFY(without > 0);
    }

    // Clicking 合計P sorts by total points, heaviest first, and marks the column; the next race
    // keeps the key; a second click returns to horse order; 枠 does nothing.
    void headerSortingSurvivesRaces()
    {
        auto window = open();
        TfrmMarovel& w = *window->w;
        ui::RaceGrid* grid = w.raceGrid();
        QCOMPARE(w.sortKey(), HorseNumberKey);
        const auto totalsDescending = [&] {
            const RaceView& view = *w.raceView();
            for (size_t r = 1; r < view.kurai.size(); ++r)
                if (std::stod(view.kurai[r - 1][5]) < std::stod(view.kurai[r][5]))
                    return false;
            return true;
        };
        clickHeader(grid, ColTotal);
        QCOMPARE(w.sortKey(), 6);
        QVERIFY(totalsDescending());
        QCOMPARE(grid->horizontalHeader()->sortIndicatorSection(), int(ColTotal));
        QCOMPARE(grid->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

        w.NextRace();
        QCOMPARE(w.sortKey(), 6);
        QVERIFY(totalsDescending());
        QCOMPARE(grid->horizontalHeader()->sortIndicatorSection(), int(ColTotal));

        const std::vector<int> sorted = horseOrder(*w.raceView());
        clickHeader(grid, ColFrame);
        QCOMPARE(w.sortKey(), 6);
        QCOMPARE(horseOrder(*w.raceView()), sorted);
        QCOMPARE(grid->horizontalHeader()->sortIndicatorSection(), int(ColTotal));

        clickHeader(grid, ColTotal);
        QCOMPARE(w.sortKey(), HorseNumberKey);
        std::vector<int> ascending(sorted.size());
        std::iota(ascending.begin(), ascending.end(), 1);
        QCOMPARE(horseOrder(*w.raceView()), ascending);
        QCOMPARE(grid->horizontalHeader()->sortIndicatorSection(), int(ColHorse));

        clickHeader(grid, ColPopularity);
        QCOMPARE(w.sortKey(), 5);
        QCOMPARE(grid->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    }

    // A click on the horse's name asks for that horse; the lines around it do not.
    void horseNameIsALink()
    {
        auto window = open();
        TfrmMarovel& w = *window->w;
        ui::RaceGrid* grid = w.raceGrid();
        QSignalSpy spy(&w, &TfrmMarovel::horseRequested);
        const int row = 2;
        const QModelIndex name = grid->model()->index(row, ColName);
        const QRect cell = grid->visualRect(name);
        const QTextDocument* document = grid->raceModel()->document(name);
        const QRectF line2 = document->documentLayout()->blockBoundingRect(document->findBlockByNumber(1));
        const int top = cell.top() + (cell.height() - 3 * ui::GridLineHeight) / 2;
        const QPoint onName(cell.left() + ui::GridCellPadding + 6, top + static_cast<int>(line2.center().y()));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, onName);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.front().front().toInt(), HorseNumberFromCell(w.raceView()->rows[row].cells[ColHorse]));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, onName - QPoint(0, ui::GridLineHeight));
        QCOMPARE(spy.size(), 1);
    }

    // The third past run: column 12 is 217 wide and the window 1154 wide, or 0 and the narrow fit.
    void thirdRunSwitch()
    {
        auto window = open();
        TfrmMarovel& w = *window->w;
        QHeaderView* header = w.raceGrid()->horizontalHeader();
        const int rows = static_cast<int>(w.raceView()->rows.size());
        QCOMPARE(header->sectionSize(ColRun3), 0);
        w.SetShowThirdRun(true);
        QCOMPARE(header->sectionSize(ColRun3), 217);
        QCOMPARE(w.frameGeometry().size(), QSize(1154, (rows + 1) * 41 + 156));
        w.SetShowThirdRun(false);
        QCOMPARE(header->sectionSize(ColRun3), 0);
        QCOMPARE(w.frameGeometry().width(), fittedWidth(w));
    }

    // Screenshots of the window on the sample day: standard, filter mode on a race with a
    // front-runner longshot, the third past run shown, manual popularity mode.
    void screenshots()
    {
        auto window = open(12);
        TfrmMarovel& w = *window->w;
        for (int race = 1; race < 12 && !w.plannedRace()->bets.eligible; ++race)
            w.ShowRace(race);
        const int standard = w.currentRace();
        QVERIFY(w.grab().save(screenshotPath(u"standard"_qs)));
        saveCellTexts(*w.raceGrid(), u"standard"_qs);
        w.ToggleFilterMode();
        for (int race = 0; race < 12 && w.plannedRace()->bets.plan.layout != BetLayout::LongshotAxis; ++race)
            w.ShowRace(race);
        QCOMPARE(w.plannedRace()->bets.plan.layout, BetLayout::LongshotAxis);
        QVERIFY(w.grab().save(screenshotPath(u"filter-mode"_qs)));
        w.ToggleFilterMode();
        w.ShowRace(standard);
        w.SetShowThirdRun(true);
        QVERIFY(w.grab().save(screenshotPath(u"third-run"_qs)));
        w.SetShowThirdRun(false);
        w.ToggleUserOddsMode();
        QVERIFY(w.grab().save(screenshotPath(u"manual-popularity"_qs)));
    }
};

MAROVEL_DESKTOP_TEST_MAIN(RaceGridTest)
#include "RaceGridTest.moc"
