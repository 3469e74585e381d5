// The page arithmetic of the printout: which columns, the shrink-only scale, rows per page with the
// header row repeated, page count and the "n/m" page numbers.

#include "ui/RacePrinter.h"

#include <QTest>

#include <cmath>

using namespace marovel;
using namespace marovel::ui;

namespace {

constexpr double MillimetresPerInch = 25.4;

double dotsOf(double millimetres, double dpi)
{
    return millimetres / MillimetresPerInch * dpi;
}

}  // namespace

class PrintLayoutTest : public QObject {
    Q_OBJECT

private slots:
    // The third run prints only while shown; the printed width is the sum of the column widths.
    void printedColumns()
    {
        QCOMPARE(PrintedColumnCount(true), 13);
        QCOMPARE(PrintedColumnCount(false), 12);
        QCOMPARE(PrintedGridWidth(true), 1138.0);
        QCOMPARE(PrintedGridWidth(true) - PrintedGridWidth(false), 217.0);
    }

    void pagePlan_data()
    {
        QTest::addColumn<double>("widthMm");
        QTest::addColumn<double>("heightMm");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<bool>("thirdRun");
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("titleHeight");
        QTest::addColumn<bool>("shrunk");
        QTest::addColumn<int>("pages");

        // A4 portrait: the full grid is wider than the page and shrinks; 18 runners fit one page.
        QTest::newRow("A4 portrait, 18 runners") << 200.0 << 287.0 << 600.0 << true << 18 << 230.0 << true << 1;
        QTest::newRow("A4 portrait, no third run") << 200.0 << 287.0 << 600.0 << false << 18 << 230.0 << true << 1;
        // A wide page keeps the natural size: never enlarged.
        QTest::newRow("A3 landscape, natural size") << 410.0 << 287.0 << 300.0 << true << 18 << 230.0 << false << 1;
        // A short page spreads the rows over several pages.
        QTest::newRow("short page") << 200.0 << 120.0 << 600.0 << true << 18 << 230.0 << true << 3;
        QTest::newRow("no runners") << 200.0 << 287.0 << 600.0 << true << 0 << 70.0 << true << 1;
        // Even when the title fills the page, every page takes one row.
        QTest::newRow("title fills the page") << 200.0 << 40.0 << 600.0 << true << 5 << 400.0 << true << 5;
    }

    // Scale is the page width over the grid width, capped at the natural size; rows per page fill the
    // space under the title and the repeated header row; the pages hold every row once.
    void pagePlan()
    {
        QFETCH(double, widthMm);
        QFETCH(double, heightMm);
        QFETCH(double, dpi);
        QFETCH(bool, thirdRun);
        QFETCH(int, rows);
        QFETCH(double, titleHeight);
        QFETCH(bool, shrunk);
        QFETCH(int, pages);

        const PrintPage page{dotsOf(widthMm, dpi), dotsOf(heightMm, dpi), dpi};
        const PrintPlan plan = PlanPrintPages(page, thirdRun, rows, titleHeight);
        const double natural = dpi / GridPixelsPerInch;
        QCOMPARE(plan.columnCount, PrintedColumnCount(thirdRun));
        QCOMPARE(plan.scale < natural, shrunk);
        QVERIFY(plan.scale <= natural);
        // The grid never runs past the right margin.
        QVERIFY(plan.left + plan.gridWidth * plan.scale <= page.width - dotsOf(5, dpi) + 1e-6);
        if (shrunk)
            QVERIFY(std::abs(plan.left + plan.gridWidth * plan.scale - (page.width - dotsOf(5, dpi))) < 1e-6);
        QCOMPARE(plan.pageCount, pages);

        const double rowsBottom = plan.top + (titleHeight + PrintTitleGap + Grid1HeaderHeight +
                                              plan.rowsPerPage * Grid1RowHeight) * plan.scale;
        QVERIFY(plan.rowsPerPage == 1 || rowsBottom <= plan.footerTop);
        QVERIFY(rowsBottom + Grid1RowHeight * plan.scale > plan.footerTop || plan.rowsPerPage >= rows);

        int covered = 0;
        for (int p = 0; p < plan.pageCount; ++p) {
            const PageRows slice = RowsOfPage(plan, p, rows);
            QCOMPARE(slice.first, covered);
            QVERIFY(slice.count <= plan.rowsPerPage);
            QVERIFY(slice.count > 0 || rows == 0);
            covered += slice.count;
        }
        QCOMPARE(covered, rows);
    }

    // Page numbers are 1-based with "/" between page and count.
    void pageNumbers()
    {
        QCOMPARE(PageNumberText(0, 1), std::string("1/1"));
        QCOMPARE(PageNumberText(2, 4), std::string("3/4"));
    }
};

QTEST_MAIN(PrintLayoutTest)
#include "PrintLayoutTest.moc"
