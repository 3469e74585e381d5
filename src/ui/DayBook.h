#pragma once

// The day book on paper or in one PDF: a contents page, then every race in race order as the
// race print shows it, followed by its development map. Every page carries a header line with
// date, course and race number and a page number "n/N" over the whole book.

#include "export/BatchWalk.h"
#include "export/DayBook.h"
#include "ui/MapPainter.h"
#include "ui/RacePrinter.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <vector>

class QPagedPaintDevice;

namespace marovel::ui {

// What the window would show for every race: its modes, the grid's sort key and the third run.
struct DayBookSettings {
    RaceModes modes;
    int sortKey = HorseNumberKey;
    bool showThirdRun = false;
};

struct DayBookRace {
    BookRaceEntry entry;
    PrintJob print;
    MapPrintJob map;
};

DayBookRace DayBookRaceOf(const PlannedRace& planned, const RaceDayData& day, const DayBookSettings& settings);

// Race rows on one contents page of the device.
int BookContentsRows(const QPagedPaintDevice& device);

// Walks the day (first half of the progress) and paints the book on the device (second half),
// serving the hooks between races. A cancel at any point stops before the next race and returns
// with `cancelled` set; once painting has begun, `abandon` runs before the painter ends, so that a
// printer can drop its job (a PDF writer's partial book is simply thrown away by its caller). The
// bookmarks of a finished book are returned through `outline`.
Result<BatchOutcome> PaintDayBook(QPagedPaintDevice& device, const RaceDayData& day,
                                  const std::filesystem::path& dataFolder, const DayBookSettings& settings,
                                  const BatchHooks& hooks, std::vector<OutlineEntry>* outline = nullptr,
                                  const std::function<void()>& abandon = {});

// The book as one PDF file with a bookmark per race. The file is replaced only when the book is
// complete: a cancelled walk leaves whatever was there before untouched.
Result<BatchOutcome> WriteDayBookPdf(const std::filesystem::path& file, const RaceDayData& day,
                                     const std::filesystem::path& dataFolder, const DayBookSettings& settings,
                                     const BatchHooks& hooks);

} // namespace marovel::ui
