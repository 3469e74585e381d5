/*
 * Builds the text and the page layout of the day book without drawing anything. BookEntryOf turns
 * one race into the strings that the contents and the bookmarks show. PlanDayBook gives each race
 * its first page after the contents pages. BookContentsPage and BookOutline then pair entries with
 * that plan by position, so the entries and racePages must be given in the same race order.
 */
#include "export/DayBook.h"

#include "racedata/Cp932.h"
#include "racedata/RecordLayout.h"
#include "racedata/ZypHen.h"

#include <algorithm>

namespace marovel {
namespace {

std::string raceNumberLabel(const RaceInfo& info)
{
    // The number text goes through SafeInt and back to text, so the label is the number followed
    // by R, as in 1R.
    return std::to_string(ZypHen::SafeInt(info.raceNumberText)) + "R";
}

} // namespace

BookRaceEntry BookEntryOf(const RaceDayData& day, int race)
{
    const RaceInfo& info = day.races[static_cast<size_t>(race)];
    const RecordView line(day.raceLines[static_cast<size_t>(race)]);
    BookRaceEntry e;
    e.race = race;
    e.label = info.courseName + " " + raceNumberLabel(info);
    e.startTime = line.trimmed(layout::race::StartTime);
    e.className = trimText(info.classLabel);
    const int metres = ZypHen::SafeInt(info.distanceText);
    // A distance of 0 or less leaves only the surface name, with no number and no unit.
    e.distance = metres > 0 ? info.surfaceName + std::to_string(metres) + "m" : info.surfaceName;
    e.header = BookHeaderLine(info);
    return e;
}

std::string BookHeaderLine(const RaceInfo& info)
{
    return info.dateText + "  " + info.courseName + "  " + raceNumberLabel(info);
}

std::string BookContentsHeader(const RaceDayData& day)
{
    // A day with no races has no date, and the header is then the heading alone.
    const std::string date = day.raceCount > 0 ? day.races[0].dateText : std::string();
    return date.empty() ? std::string(BookContentsHeading) : date + "  " + std::string(BookContentsHeading);
}

std::string BookOutlineTitle(const BookRaceEntry& entry)
{
    std::string title = entry.label;
    // Empty parts are skipped, so no doubled or trailing spaces appear in the title.
    for (const std::string* part : {&entry.startTime, &entry.className})
        if (!part->empty())
            title += " " + *part;
    return title;
}

std::string BookPageNumber(int page, int pageCount)
{
    // The page is 0-based, so page 0 of 12 prints as 1/12.
    return std::to_string(page + 1) + "/" + std::to_string(pageCount);
}

DayBookPlan PlanDayBook(const std::vector<int>& racePages, int contentsRowsPerPage)
{
    DayBookPlan plan;
    // Clamped to at least one row, which keeps the division below from dividing by zero.
    const int rows = std::max(1, contentsRowsPerPage);
    const int races = static_cast<int>(racePages.size());
    // A day without races still gets its (empty) contents page.
    plan.contentsPages = std::max(1, (races + rows - 1) / rows);
    int page = plan.contentsPages;
    for (const int pages : racePages) {
        plan.firstPage.push_back(page);
        // A race given 0 or fewer pages still takes one page, so no two races share a first page.
        page += std::max(1, pages);
    }
    plan.pageCount = page;
    return plan;
}

std::vector<BookContentsRow> BookContentsPage(const DayBookPlan& plan, const std::vector<BookRaceEntry>& entries,
                                              int contentsRowsPerPage, int page)
{
    const int rows = std::max(1, contentsRowsPerPage);
    // Only races that have both an entry and a planned page are listed.
    const int count = static_cast<int>(std::min(entries.size(), plan.firstPage.size()));
    std::vector<BookContentsRow> out;
    // Contents page 1 at 12 rows lists races 12 to 23. A page past the last race gives no rows.
    for (int i = page * rows; i < std::min(count, (page + 1) * rows); ++i)
        out.push_back({&entries[static_cast<size_t>(i)], plan.firstPage[static_cast<size_t>(i)] + 1});
    return out;
}

std::vector<OutlineEntry> BookOutline(const DayBookPlan& plan, const std::vector<BookRaceEntry>& entries)
{
    std::vector<OutlineEntry> outline;
    for (size_t i = 0; i < entries.size() && i < plan.firstPage.size(); ++i)
        outline.push_back({BookOutlineTitle(entries[i]), plan.firstPage[i]});
    return outline;
}

} // namespace marovel
