#pragma once

// The printout of the race on display: the title block (race titles, front-runner count, tickets)
// at the top left of every page, then the race view with its print colours, its header row repeated
// on every page, shrunk to the page width when wider, and "n/m" page numbers at the foot.

#include "index/RaceView.h"

#include <functional>
#include <string>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace marovel::ui {

// Page geometry of the grid's print settings, in tenths of a millimetre.
inline constexpr int PrintHeaderSize = 80;  // band above the title
inline constexpr int PrintFooterSize = 80;  // band holding the page number
inline constexpr int PrintLeftMargin = 50;
inline constexpr int PrintRightMargin = 50;
inline constexpr double GridPixelsPerInch = 96.0;  // the race view's widths are screen pixels
inline constexpr int PrintTitleFontPixels = 15;
inline constexpr int PrintCellFontPixels = 12;
inline constexpr int PrintFooterFontPixels = 12;
inline constexpr int PrintTitleGap = 6;  // grid pixels between the title block and the grid

// The paintable area of a page in device dots and the device's resolution.
struct PrintPage {
    double width = 0;
    double height = 0;
    double dotsPerInch = 0;
};

struct PrintPlan {
    int columnCount = 0;     // printed columns, from the first
    double gridWidth = 0;    // grid pixels
    double scale = 0;        // device dots per grid pixel
    double left = 0;         // device dots: left edge of the content
    double top = 0;          // device dots: top of the title block
    double footerTop = 0;    // device dots: top of the page-number band
    int rowsPerPage = 1;     // data rows under the repeated header row
    int pageCount = 1;
};

// Columns through "3走前" when the third run is shown, else through "2走前".
int PrintedColumnCount(bool showThirdRun);
double PrintedGridWidth(bool showThirdRun);
// Page layout: shrink only (a grid narrower than the page keeps its natural size), title block on
// every page, at least one data row per page and one page for a race without runners.
PrintPlan PlanPrintPages(const PrintPage& page, bool showThirdRun, int dataRows, double titleHeight);
// The data rows on a 0-based page: first row and count.
struct PageRows {
    int first;
    int count;
};
PageRows RowsOfPage(const PrintPlan& plan, int page, int dataRows);
std::string PageNumberText(int page, int pageCount);  // 0-based page: "1/2"

struct PrintJob {
    std::vector<std::string> titleLines;  // UTF-8
    RaceView view;                        // rows in display order
    bool showThirdRun = true;
};

// Paints every page of the job on a printer or PDF writer. Returns false when the device could not
// be opened for painting.
bool PrintRace(QPagedPaintDevice& device, const PrintJob& job);

// The page plan of the job on the device.
PrintPlan PlanRacePrint(const QPagedPaintDevice& device, const PrintJob& job);

// For printing a race inside a longer document: the page-number text of each page of the race
// (default "n/m" of the race alone) and a decoration painted over each page in device dots.
struct RacePageHooks {
    std::function<std::string(int page)> pageNumber;
    std::function<void(QPainter&, int page)> decorate;
};
// Paints the race's pages on an open painter, starting a new page on the device before each one
// but the first (and before the first too when newPageFirst).
void PaintRacePages(QPainter& painter, QPagedPaintDevice& device, const PrintJob& job, const PrintPlan& plan,
                    const RacePageHooks& hooks, bool newPageFirst);

}  // namespace marovel::ui
