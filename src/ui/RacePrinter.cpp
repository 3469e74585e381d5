/*
 * Plans and paints the printed race. PlanPrintPages turns a page's size and resolution into a
 * scale, margins and rows per page, and RowsOfPage slices the data rows by page index. PagePainter
 * draws one page at a time in grid pixels under a translate-and-scale transform: the title lines,
 * the gradient header row repeated on each page, that page's rows, then the page number, with an
 * optional decoration afterwards in device dots. Cell texts come from a private RaceGridModel fed
 * the same view, so printed cells use the documents that model lays out for the screen grid.
 * PrintRace opens its own painter, while PaintRacePages draws onto one the caller has already
 * begun.
 */
#include "ui/RacePrinter.h"

#include "ui/Artwork.h"
#include "ui/RaceGridModel.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace marovel::ui {
namespace {

constexpr double MillimetresPerInch = 25.4;
constexpr QSizeF BadgeSize(35, 15);
constexpr QSizeF BombSize(21, 21);
constexpr int ArtworkOversampling = 8;  // pictures rendered finer than the screen's for paper
const QColor GridLineColour(0x80, 0x80, 0x80);
const QColor HeaderTop(0xCB, 0xE1, 0xFC);
const QColor HeaderBottom(0x7D, 0xA5, 0xE0);

// Converts tenths of a millimetre to device dots: the 50 of a side margin (5 mm) at 600 dpi gives
// 50 / 10 / 25.4 * 600 ≈ 118.1 dots.
double dots(int tenthsOfMillimetre, double dotsPerInch)
{
    return tenthsOfMillimetre / 10.0 / MillimetresPerInch * dotsPerInch;
}

// The grid's fixed-pitch face keeps the 32-byte title cells and the past-run pieces in columns.
QFont fixedFont(int pixels)
{
    QFont font = gridCellFont();
    font.setPixelSize(pixels);
    return font;
}

QImage picture(const QString& name, QSizeF size)
{
    // Asks for an image eight times the drawn size in each direction, so a 35×15 badge is made at
    // 280×120 and shrunk by drawImage into its 35×15 target, keeping detail at printer resolution.
    return svgImage(name, (size * ArtworkOversampling).toSize());
}

QRectF centred(const QRectF& cell, QSizeF size)
{
    // Gives a rectangle of the given size with the cell's centre, so a picture larger than the
    // cell overhangs equally on both sides.
    return QRectF(cell.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

QColor colourOf(std::optional<Rgb> rgb, QColor fallback)
{
    // A set Rgb is used as a QRgb; an unset one gives the caller's default, which paintRow sets to
    // white for the fill and black for the text.
    return rgb ? QColor::fromRgb(static_cast<QRgb>(*rgb)) : fallback;
}

// Builds the fonts, pictures and cell model once per job and reuses them for every page; it holds
// references to the painter, job and plan, so those must outlive it.
class PagePainter {
public:
    PagePainter(QPainter& painter, const PrintJob& job, const PrintPlan& plan, RacePageHooks hooks = {})
        : p_(painter), job_(job), plan_(plan), hooks_(std::move(hooks)), titleFont_(fixedFont(PrintTitleFontPixels)),
          cellFont_(fixedFont(PrintCellFontPixels)), footerFont_(fixedFont(PrintFooterFontPixels)),
          badges_{picture(u"badge-d"_qs, BadgeSize), picture(u"badge-m"_qs, BadgeSize),
                  picture(u"badge-s"_qs, BadgeSize), picture(u"badge-ss"_qs, BadgeSize)},
          bomb_(picture(u"mark-bomb"_qs, BombSize))
    {
        // The screen grid's laid-out cell texts, so that paper shows what the window shows.
        cells_.setView(job.view);
    }

    // Everything is drawn in grid pixels; the painter maps them to device dots.
    void paint(int page)
    {
        // The save/restore pair around the grid transform means the decorate hook below works in
        // plain device dots again.
        p_.save();
        // The margin offset is applied in dots before the scale, so every later coordinate is in
        // grid pixels measured from the content's top-left corner.
        p_.translate(plan_.left, plan_.top);
        p_.scale(plan_.scale, plan_.scale);
        double y = paintTitle();
        y += PrintTitleGap;
        paintHeaderRow(y);
        y += Grid1HeaderHeight;
        // Only the rows differ between pages; the title and header above repeat, which is why
        // PlanPrintPages reserves their height on every page.
        const PageRows rows = RowsOfPage(plan_, page, static_cast<int>(job_.view.rows.size()));
        for (int r = rows.first; r < rows.first + rows.count; ++r, y += Grid1RowHeight)
            paintRow(r, y);
        paintPageNumber(page);
        p_.restore();
        // The hook runs after the restore, and its own save/restore keeps any pen or font it sets
        // away from the next page.
        if (hooks_.decorate) {
            p_.save();
            hooks_.decorate(p_, page);
            p_.restore();
        }
    }

private:
    double paintTitle()
    {
        p_.setFont(titleFont_);
        p_.setPen(Qt::black);
        const QFontMetricsF metrics(titleFont_);
        double y = 0;
        // Each baseline sits one ascent below the line's top, and the total returned is lines ×
        // lineSpacing, the same height PlanRacePrint reserves with the same font.
        for (const std::string& line : job_.titleLines) {
            p_.drawText(QPointF(0, y + metrics.ascent()), QString::fromStdString(line));
            y += metrics.lineSpacing();
        }
        return y;
    }

    void paintHeaderRow(double y)
    {
        double x = 0;
        p_.setFont(cellFont_);
        // Loops only to plan_.columnCount, so the last column is left out when the third run is
        // hidden.
        for (int c = 0; c < plan_.columnCount; ++c) {
            const QRectF cell(x, y, Grid1ColumnWidth(c, job_.showThirdRun), Grid1HeaderHeight);
            QLinearGradient fill(cell.topLeft(), cell.bottomLeft());
            fill.setColorAt(0, HeaderTop);
            fill.setColorAt(1, HeaderBottom);
            p_.fillRect(cell, fill);
            p_.setPen(Qt::black);
            p_.drawText(cell, Qt::AlignCenter, QString::fromUtf8(Grid1Columns[static_cast<size_t>(c)].header));
            drawLines(cell);
            x += cell.width();
        }
    }

    // Print colours, the badge, the text and the bomb; the layoff border stays off paper.
    void paintRow(int row, double y)
    {
        const RaceViewRow& cells = job_.view.rows[static_cast<size_t>(row)];
        double x = 0;
        for (int c = 0; c < plan_.columnCount; ++c) {
            const QRectF cell(x, y, Grid1ColumnWidth(c, job_.showThirdRun), Grid1RowHeight);
            const CellColour colour = Grid1GetCellPrintColor(job_.view, row, c);
            p_.fillRect(cell, colourOf(colour.background, Qt::white));
            // The badge is drawn before the text so the text lies over it; an index outside the
            // four loaded pictures, such as -1 for none, draws no badge.
            if (c == ColType && cells.typeBadge >= 0 && cells.typeBadge < static_cast<int>(badges_.size()))
                p_.drawImage(centred(cell, BadgeSize), badges_[static_cast<size_t>(cells.typeBadge)]);
            paintText(cell, cells_.document(cells_.index(row, c)), colourOf(colour.text, Qt::black));
            // The bomb is drawn after the text, so it lies on top of it.
            if (c == ColMark && cells.bomb)
                p_.drawImage(centred(cell, BombSize), bomb_);
            drawLines(cell);
            x += cell.width();
        }
    }

    // Three lines stand in the middle of the row, as on screen.
    void paintText(const QRectF& cell, const QTextDocument* document, const QColor& text)
    {
        // A missing or empty document leaves the cell with just its fill and lines.
        if (!document || document->isEmpty())
            return;
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, text);
        context.palette.setColor(QPalette::Link, Qt::blue);
        p_.save();
        // Clips to the cell so long text cannot spill into its neighbours; IntersectClip keeps any
        // clip already in force.
        p_.setClipRect(cell, Qt::IntersectClip);
        p_.translate(cell.left() + GridCellPadding,
                     cell.top() + std::max(0.0, (cell.height() - 3 * GridLineHeight) / 2));
        document->documentLayout()->draw(&p_, context);
        p_.restore();
    }

    void drawLines(const QRectF& cell)
    {
        // The 0.5 width is in grid pixels and scales with the painter; lines are drawn last in
        // each cell so fills and pictures never cover them.
        p_.setPen(QPen(GridLineColour, 0.5));
        p_.setBrush(Qt::NoBrush);
        p_.drawRect(cell);
    }

    void paintPageNumber(int page)
    {
        // footerTop is in device dots, so removing the top offset and dividing by the scale brings
        // it into the grid-pixel space of paint: (6800 − 189) / 6.25 ≈ 1057.8.
        const double top = (plan_.footerTop - plan_.top) / plan_.scale;
        const double bandHeight = PrintFooterFontPixels * 2.0;
        p_.setFont(footerFont_);
        p_.setPen(Qt::black);
        // The band spans the grid width and is two footer-font heights tall; a pageNumber hook
        // replaces the default "n/m" text.
        p_.drawText(QRectF(0, top, plan_.gridWidth, bandHeight), Qt::AlignCenter,
                    QString::fromStdString(hooks_.pageNumber ? hooks_.pageNumber(page)
                                                             : PageNumberText(page, plan_.pageCount)));
    }

    QPainter& p_;
    const PrintJob& job_;
    const PrintPlan& plan_;
    RacePageHooks hooks_;  // a copy: the single-race print passes a temporary
    QFont titleFont_;
    QFont cellFont_;
    QFont footerFont_;
    std::array<QImage, 4> badges_;  // by TypeCode
    QImage bomb_;
    RaceGridModel cells_;
};

}  // namespace

// Printed columns run from the first, so dropping one leaves out the last column.
int PrintedColumnCount(bool showThirdRun)
{
    return showThirdRun ? Grid1ColumnCount : Grid1ColumnCount - 1;
}

double PrintedGridWidth(bool showThirdRun)
{
    double width = 0;
    for (int c = 0; c < PrintedColumnCount(showThirdRun); ++c)
        width += Grid1ColumnWidth(c, showThirdRun);
    return width;
}

PrintPlan PlanPrintPages(const PrintPage& page, bool showThirdRun, int dataRows, double titleHeight)
{
    PrintPlan plan;
    plan.columnCount = PrintedColumnCount(showThirdRun);
    plan.gridWidth = PrintedGridWidth(showThirdRun);
    // Dots per grid pixel at full size, for example 600 / 96 = 6.25.
    const double natural = page.dotsPerInch / GridPixelsPerInch;
    plan.left = dots(PrintLeftMargin, page.dotsPerInch);
    const double available = page.width - plan.left - dots(PrintRightMargin, page.dotsPerInch);
    // A page narrower than its margins still gets a drawing, however small.
    plan.scale = std::clamp(available / plan.gridWidth, natural * 0.01, natural);
    plan.top = dots(PrintHeaderSize, page.dotsPerInch);
    plan.footerTop = page.height - dots(PrintFooterSize, page.dotsPerInch);
    // The title block, gap and header row, converted from grid pixels to dots, sit above the rows
    // on every page.
    const double above = (titleHeight + PrintTitleGap + Grid1HeaderHeight) * plan.scale;
    const double rowSpace = plan.footerTop - plan.top - above;
    // Gives at least one row per page, even when the space left cannot hold one.
    plan.rowsPerPage = std::max(1, static_cast<int>(std::floor(rowSpace / (Grid1RowHeight * plan.scale))));
    // Ceiling division: 25 rows at 10 per page give (25 + 9) / 10 = 3 pages; no rows give 0,
    // raised to 1.
    plan.pageCount = std::max(1, (dataRows + plan.rowsPerPage - 1) / plan.rowsPerPage);
    return plan;
}

PageRows RowsOfPage(const PrintPlan& plan, int page, int dataRows)
{
    // With 25 rows at 10 per page, page 2 gives first 20 and count 5. A page past the end, or page
    // 0 of an empty race, gives count 0, so no rows are painted.
    const int first = std::min(page * plan.rowsPerPage, std::max(dataRows, 0));
    return {first, std::min(plan.rowsPerPage, dataRows - first)};
}

std::string PageNumberText(int page, int pageCount)
{
    return std::to_string(page + 1) + "/" + std::to_string(pageCount);
}

PrintPlan PlanRacePrint(const QPagedPaintDevice& device, const PrintJob& job)
{
    // Uses the same font as paintTitle, so the reserved title height matches what is drawn.
    const double titleHeight =
        QFontMetricsF(fixedFont(PrintTitleFontPixels)).lineSpacing() * static_cast<double>(job.titleLines.size());
    const PrintPage page{static_cast<double>(device.width()), static_cast<double>(device.height()),
                         static_cast<double>(device.logicalDpiY())};
    return PlanPrintPages(page, job.showThirdRun, static_cast<int>(job.view.rows.size()), titleHeight);
}

void PaintRacePages(QPainter& painter, QPagedPaintDevice& device, const PrintJob& job, const PrintPlan& plan,
                    const RacePageHooks& hooks, bool newPageFirst)
{
    // One painter object for all pages, so fonts, pictures and laid-out cells are made once per
    // race.
    PagePainter pages(painter, job, plan, hooks);
    for (int p = 0; p < plan.pageCount; ++p) {
        // Adds no new page before the first unless the caller's document already has a page in
        // progress.
        if (p > 0 || newPageFirst)
            device.newPage();
        pages.paint(p);
    }
}

bool PrintRace(QPagedPaintDevice& device, const PrintJob& job)
{
    const PrintPlan plan = PlanRacePrint(device, job);
    QPainter painter;
    // When the device cannot be opened, nothing is drawn and the result is false.
    if (!painter.begin(&device))
        return false;
    PagePainter pages(painter, job, plan);
    for (int p = 0; p < plan.pageCount; ++p) {
        if (p > 0)
            device.newPage();
        pages.paint(p);
    }
    // Returns the result of end(), so a failure to finish the output is also reported as false.
    return painter.end();
}

}  // namespace marovel::ui
