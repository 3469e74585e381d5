#pragma once

// The day book: every race of the day printed in race order (the race print, then its development
// map), behind a contents page. This holds what needs no drawing: the page plan, the page numbers,
// the header line of each page, the contents rows and the bookmark titles.

#include "export/PdfOutline.h"
#include "racedata/RaceDay.h"

#include <string>
#include <string_view>
#include <vector>

namespace marovel {

inline constexpr std::string_view BookContentsHeading = "目次";
inline constexpr std::string_view BookFileExtension = ".pdf"; // mv090607.pdf, like the other day files
// Contents columns: race, start time, class, distance, first page.
inline constexpr std::string_view BookContentsColumns[] = {"レース", "発走", "クラス", "距離", "頁"};

// One race as the contents page and the bookmarks show it.
struct BookRaceEntry {
    int race = 0;          // index in the race day
    std::string label;     // 東京 1R
    std::string startTime; // 10:05, empty when the race line has none
    std::string className; // the class text of the race line
    std::string distance;  // 芝1600m
    std::string header;    // the header line of its pages
};

BookRaceEntry BookEntryOf(const RaceDayData& day, int race);

// The header line of a race's pages: date, course and race number.
std::string BookHeaderLine(const RaceInfo& info);
// The header line of the contents pages: the date of the first race and the heading.
std::string BookContentsHeader(const RaceDayData& day);
// The bookmark of a race: 東京 1R 10:05 3歳未勝利
std::string BookOutlineTitle(const BookRaceEntry& entry);
// 0-based page of pageCount: "n/N".
std::string BookPageNumber(int page, int pageCount);

// Where every race starts. Pages are 0-based over the whole book; the contents come first.
struct DayBookPlan {
    int contentsPages = 1;
    std::vector<int> firstPage; // per race, in the order given
    int pageCount = 0;
};

// racePages: the pages of each race (its print and its map page), at least one each.
// contentsRowsPerPage: race rows on one contents page, at least one.
DayBookPlan PlanDayBook(const std::vector<int>& racePages, int contentsRowsPerPage);

// The contents rows of one contents page (0-based), each race with the 1-based page it starts on.
struct BookContentsRow {
    const BookRaceEntry* entry;
    int startPage; // 1-based, as printed
};
std::vector<BookContentsRow> BookContentsPage(const DayBookPlan& plan, const std::vector<BookRaceEntry>& entries,
                                              int contentsRowsPerPage, int page);

// One bookmark per race at its first page.
std::vector<OutlineEntry> BookOutline(const DayBookPlan& plan, const std::vector<BookRaceEntry>& entries);

} // namespace marovel
