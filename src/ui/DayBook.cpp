/*
 * Builds the day book. It walks the day's planned races into print and map jobs, plans the pages,
 * then paints the contents pages, each race's pages and each race's map page onto one paged
 * device. BookPageFrame turns tenths of a millimetre into device dots and scales grid pixels to
 * the device, for the contents and the race pages alike. Every race's page count must be known
 * before anything is painted, because the contents names each race's first page. WriteDayBookPdf
 * paints into memory and replaces the file only after the outline has been appended.
 */
#include "ui/DayBook.h"

#include "export/PrintTitle.h"
#include "racedata/FileIo.h"
#include "ui/RaceGridModel.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <array>
#include <cmath>

namespace marovel::ui {
namespace {

constexpr double MillimetresPerInch = 25.4;
constexpr int HeaderFontPixels = 12;
constexpr int ContentsFontPixels = 13;
constexpr double ContentsRowHeight = 22; // grid pixels
constexpr double ContentsGap = 8;
// Left edges of the contents columns in grid pixels; the page column is right-aligned to its end.
constexpr double ContentsColumnX[] = {0, 110, 170, 340, 440};
// Right edge of the page column and length of the rule under the heading row.
constexpr double ContentsWidth = 500;

// Reported when the painter cannot begin or cannot end on the device.
const QString noPrinterMessage = u"プリンタが取得できません。処理を中止します。"_qs;

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

QFont bookFont(int pixels)
{
    QFont font = gridCellFont();
    font.setPixelSize(pixels);
    return font;
}

// The page bands around every page's content, drawn in grid pixels scaled to the device, like the
// race print: the header line in the top band, the page number in the foot band.
class BookPageFrame {
public:
    explicit BookPageFrame(const QPagedPaintDevice& device)
        : width_(device.width()), height_(device.height()), dpi_(device.logicalDpiY()),
          scale_(dpi_ / GridPixelsPerInch), font_(bookFont(HeaderFontPixels))
    {
    }

    // For example, 100 tenths (10 mm) at 600 dpi gives 10 / 25.4 * 600, about 236 dots.
    double dots(int tenthsOfMillimetre) const { return tenthsOfMillimetre / 10.0 / MillimetresPerInch * dpi_; }
    double scale() const { return scale_; }
    double contentTop() const { return dots(PrintHeaderSize); }
    double contentBottom() const { return height_ - dots(PrintFooterSize); }

    void header(QPainter& p, const std::string& text) const
    {
        // Saving and restoring keeps the caller's transform, so the header can be drawn after a
        // page's own content.
        p.save();
        p.translate(dots(PrintLeftMargin), 0);
        p.scale(scale_, scale_);
        p.setFont(font_);
        p.setPen(Qt::black);
        // After the scale, coordinates are grid pixels, so the top band's dot height is divided
        // back by the scale.
        const double band = contentTop() / scale_;
        p.drawText(QRectF(0, 0, (width_ - 2 * dots(PrintLeftMargin)) / scale_, band), Qt::AlignLeft | Qt::AlignVCenter,
                   qs(text));
        p.restore();
    }

    void pageNumber(QPainter& p, const std::string& text) const
    {
        p.save();
        p.translate(0, contentBottom());
        p.scale(scale_, scale_);
        p.setFont(font_);
        p.setPen(Qt::black);
        // The number sits in the foot band, centred across the whole page width, in a box twice
        // the font's pixel size high.
        p.drawText(QRectF(0, 0, width_ / scale_, HeaderFontPixels * 2.0), Qt::AlignCenter, qs(text));
        p.restore();
    }

private:
    double width_;
    double height_;
    double dpi_;
    double scale_;
    QFont font_;
};

void paintContents(QPainter& p, const BookPageFrame& frame, const std::vector<BookContentsRow>& rows)
{
    p.save();
    // Origin at the content area's top-left corner, in grid pixels, the same frame that
    // BookContentsRows measures.
    p.translate(frame.dots(PrintLeftMargin), frame.contentTop());
    p.scale(frame.scale(), frame.scale());
    const QFont plain = bookFont(ContentsFontPixels);
    QFont bold = plain;
    bold.setBold(true);
    p.setPen(Qt::black);
    const auto cells = [&](double y, const std::array<QString, 5>& texts) {
        for (size_t c = 0; c < texts.size(); ++c) {
            const double x = ContentsColumnX[c];
            // Each cell reaches the next column's left edge; the last one ends at ContentsWidth
            // and is right-aligned, so page numbers line up.
            const double right = c + 1 < texts.size() ? ContentsColumnX[c + 1] : ContentsWidth;
            const Qt::Alignment align = c + 1 == texts.size() ? Qt::AlignRight : Qt::AlignLeft;
            p.drawText(QRectF(x, y, right - x, ContentsRowHeight), align | Qt::AlignVCenter, texts[c]);
        }
    };
    p.setFont(bold);
    std::array<QString, 5> heads;
    // Converted from UTF-8 with an explicit length, so the column names need no terminating null.
    for (size_t c = 0; c < heads.size(); ++c)
        heads[c] =
            QString::fromUtf8(BookContentsColumns[c].data(), static_cast<qsizetype>(BookContentsColumns[c].size()));
    cells(0, heads);
    p.setPen(QPen(Qt::black, 0.5));
    p.drawLine(QPointF(0, ContentsRowHeight), QPointF(ContentsWidth, ContentsRowHeight));
    p.setFont(plain);
    // The first race row starts below the heading row and the gap, matching what BookContentsRows
    // subtracts.
    double y = ContentsRowHeight + ContentsGap;
    for (const BookContentsRow& row : rows) {
        const BookRaceEntry& e = *row.entry;
        cells(y, {qs(e.label), qs(e.startTime), qs(e.className), qs(e.distance), QString::number(row.startPage)});
        y += ContentsRowHeight;
    }
    p.restore();
}

} // namespace

DayBookRace DayBookRaceOf(const PlannedRace& planned, const RaceDayData& day, const DayBookSettings& settings)
{
    const ComputedRace& race = planned.race;
    DayBookRace r;
    // The contents entry and header text come from the day's data for this race's index.
    r.entry = BookEntryOf(day, race.raceIndex);
    r.print.showThirdRun = settings.showThirdRun;
    r.print.titleLines = PrintTitleLines(race.info.title1, race.info.title2, race.frontRunnerText, planned.bets.plan);
    r.print.view = BuildRaceView(race, MarksOf(planned.bets), planned.modes);
    // The saved sort key puts the printed grid in the order the window shows.
    ApplySavedSortKey(r.print.view, settings.sortKey);
    // The map as it opens: coloured markers.
    r.map = {qs(race.info.title1), qs(race.info.title2), qs(race.frontRunnerText),
             BuildMapModel(race.runners, MapMode::Point)};
    return r;
}

int BookContentsRows(const QPagedPaintDevice& device)
{
    const BookPageFrame frame(device);
    // Usable height in grid pixels, less the heading row and the gap. A height of 1000 gives 1000
    // - 22 - 8 = 970, and 970 / 22 floors to 44 rows.
    const double space = (frame.contentBottom() - frame.contentTop()) / frame.scale() - ContentsRowHeight - ContentsGap;
    return std::max(1, static_cast<int>(std::floor(space / ContentsRowHeight)));
}

Result<BatchOutcome> PaintDayBook(QPagedPaintDevice& device, const RaceDayData& day,
                                  const std::filesystem::path& dataFolder, const DayBookSettings& settings,
                                  const BatchHooks& hooks, std::vector<OutlineEntry>* outline,
                                  const std::function<void()>& abandon)
{
    std::vector<DayBookRace> races;
    BatchHooks walkHooks = hooks;
    // The walk's 0 to 100 percent becomes 0 to 50; 60 reports as 30.
    walkHooks.progress = [&hooks](int percent) {
        if (hooks.progress)
            hooks.progress(percent / 2);
    };
    auto walked = RunBatchWalk(
        day, dataFolder, settings.modes,
        [&](const PlannedRace& planned) { races.push_back(DayBookRaceOf(planned, day, settings)); }, walkHooks);
    // A failed or cancelled walk returns before the painter begins, so abandon is not called.
    if (!walked || walked->cancelled)
        return walked;

    // Every race's page count first: the contents page names the page each race starts on.
    std::vector<PrintPlan> plans;
    std::vector<int> racePages;
    std::vector<BookRaceEntry> entries;
    for (const DayBookRace& race : races) {
        plans.push_back(PlanRacePrint(device, race.print));
        // A race's block is its grid pages plus the page for its map.
        racePages.push_back(plans.back().pageCount + 1); // and the map
        entries.push_back(race.entry);
    }
    const int contentsRows = BookContentsRows(device);
    // The plan gives the number of contents pages, each race's first page and the book's page
    // total.
    const DayBookPlan plan = PlanDayBook(racePages, contentsRows);

    QPainter painter;
    if (!painter.begin(&device))
        return fail(ErrorCode::Io, noPrinterMessage.toStdString());
    const BookPageFrame frame(device);
    const std::string contentsHeader = BookContentsHeader(day);
    for (int page = 0; page < plan.contentsPages; ++page) {
        // The device is already on its first page, so a new page is started only between pages.
        if (page > 0)
            device.newPage();
        paintContents(painter, frame, BookContentsPage(plan, entries, contentsRows, page));
        frame.header(painter, contentsHeader);
        frame.pageNumber(painter, BookPageNumber(page, plan.pageCount));
    }

    BatchOutcome outcome = *walked;
    // Counts only the races actually painted, so a cancel reports how many reached the book.
    outcome.racesDone = 0;
    const int count = static_cast<int>(races.size());
    for (int i = 0; i < count; ++i) {
        if (hooks.serveEvents)
            hooks.serveEvents();
        // Cancel is checked before each race; abandon runs before the painter ends.
        if (hooks.cancelRequested && hooks.cancelRequested()) {
            outcome.cancelled = true;
            if (abandon)
                abandon();
            painter.end();
            return outcome;
        }
        const DayBookRace& race = races[static_cast<size_t>(i)];
        const int first = plan.firstPage[static_cast<size_t>(i)];
        RacePageHooks pageHooks;
        // These hooks capture locals by reference and are used only during this PaintRacePages
        // call. Race page numbers are offsets from the race's first page.
        pageHooks.pageNumber = [&](int page) { return BookPageNumber(first + page, plan.pageCount); };
        pageHooks.decorate = [&](QPainter& p, int) { frame.header(p, race.entry.header); };
        PaintRacePages(painter, device, race.print, plans[static_cast<size_t>(i)], pageHooks, true);
        // The map always gets a page of its own after the race's grid pages.
        device.newPage();
        PaintMapPage(painter, device, race.map);
        frame.header(painter, race.entry.header);
        // The map's page comes right after the grid pages: a race starting at page index 3 with 2
        // grid pages has its map at index 5.
        frame.pageNumber(painter, BookPageNumber(first + plans[static_cast<size_t>(i)].pageCount, plan.pageCount));
        ++outcome.racesDone;
        if (hooks.progress)
            hooks.progress(50 + ProgressPercent(i + 1, count) / 2);
    }
    // A failure while ending the painter is reported with the same message as a failure to begin.
    if (!painter.end())
        return fail(ErrorCode::Io, noPrinterMessage.toStdString());
    if (outline)
        *outline = BookOutline(plan, entries);
    if (hooks.progress)
        hooks.progress(100);
    return outcome;
}

Result<BatchOutcome> WriteDayBookPdf(const std::filesystem::path& file, const RaceDayData& day,
                                     const std::filesystem::path& dataFolder, const DayBookSettings& settings,
                                     const BatchHooks& hooks)
{
    // The PDF is built in memory, so the target file is untouched while the book is painted.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    std::vector<OutlineEntry> outline;
    Result<BatchOutcome> outcome;
    {
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        // Zero margins let the page frame's own bands place everything on the full A4 page.
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        // The document title is the file name without its extension.
        pdf.setTitle(QString::fromStdU16String(file.stem().u16string()));
        pdf.setCreator(u"Marovel"_qs);
        outcome = PaintDayBook(pdf, day, dataFolder, settings, hooks, &outline);
    }
    // Nothing reaches the target unless the whole book is there.
    if (!outcome || outcome->cancelled)
        return outcome;
    const QByteArray& bytes = buffer.data();
    // The bookmarks are appended to the finished PDF bytes; a failure here leaves the target file
    // untouched.
    auto withOutline =
        AppendPdfOutline(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), outline);
    if (!withOutline)
        return std::unexpected(withOutline.error());
    // The file is replaced only now, in one atomic write.
    if (auto written = writeFileAtomic(file, *withOutline); !written)
        return std::unexpected(written.error());
    return outcome;
}

} // namespace marovel::ui
