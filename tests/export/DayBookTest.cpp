// The day book's page plan: contents first, every race on its own pages, page numbers over the
// whole book, contents rows and bookmarks pointing at the page each race starts on; and what the
// contents and the page headers say about a race of the sample day.

#include "SampleDayFixture.h"

#include "export/DayBook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace marovel;

namespace {

struct PlanCase {
    const char* name;
    std::vector<int> racePages;
    int contentsRows;
    int contentsPages;
    std::vector<int> firstPage; // 0-based
    int pageCount;
};

class DayBookPlanCase : public testing::TestWithParam<PlanCase> {};

TEST_P(DayBookPlanCase, PagesOfTheBook)
{
    const PlanCase& c = GetParam();
    const DayBookPlan plan = PlanDayBook(c.racePages, c.contentsRows);
    EXPECT_EQ(plan.contentsPages, c.contentsPages);
    EXPECT_EQ(plan.firstPage, c.firstPage);
    EXPECT_EQ(plan.pageCount, c.pageCount);
}

INSTANTIATE_TEST_SUITE_P(Cases, DayBookPlanCase,
                         testing::Values(PlanCase{"NoRacesStillHasItsContentsPage", {}, 40, 1, {}, 1},
                                         PlanCase{"OnePrintPageAndTheMap", {2, 2, 2}, 40, 1, {1, 3, 5}, 7},
                                         PlanCase{"ALongRaceTakesMorePages", {2, 3, 2}, 40, 1, {1, 3, 6}, 8},
                                         PlanCase{"ContentsOverTwoPages", {2, 2, 2}, 2, 2, {2, 4, 6}, 8},
                                         PlanCase{"ContentsExactlyFull", {2, 2}, 2, 1, {1, 3}, 5},
                                         PlanCase{"ARaceNeverTakesLessThanOnePage", {0, 2}, 40, 1, {1, 2}, 4},
                                         PlanCase{"RowsBelowOneCountAsOne", {2, 2}, 0, 2, {2, 4}, 6}),
                         [](const testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.name); });

BookRaceEntry entry(const std::string& label)
{
    BookRaceEntry e;
    e.label = label;
    return e;
}

// The second contents page lists the races after the first page's rows, each with the 1-based page
// it starts on; the bookmarks point at the same pages, 0-based.
TEST(DayBook, ContentsRowsAndBookmarksAgreeOnTheStartPages)
{
    const std::vector<BookRaceEntry> entries{entry("A"), entry("B"), entry("C")};
    const DayBookPlan plan = PlanDayBook({2, 3, 2}, 2);
    const auto second = BookContentsPage(plan, entries, 2, 1);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].entry->label, "C");
    EXPECT_EQ(second[0].startPage, 8); // 2 contents pages, A on 3-4, B on 5-7
    EXPECT_TRUE(BookContentsPage(plan, entries, 2, 2).empty());
    const auto outline = BookOutline(plan, entries);
    ASSERT_EQ(outline.size(), 3u);
    EXPECT_EQ(outline[0].page, 2);
    EXPECT_EQ(outline[1].page, 4);
    EXPECT_EQ(outline[2].page, 7);
    EXPECT_EQ(BookPageNumber(7, plan.pageCount), "8/9");
}

class DayBookSample : public test::SampleDayTest {};

// A race of the sample day in the contents, the page header and the bookmark: course and race
// number, start time, class and surface with distance, as the race line holds them.
TEST_F(DayBookSample, RaceEntryFromTheRaceLine)
{
    for (int k : {0, day().raceCount - 1}) {
        const RaceInfo& info = day().races[static_cast<size_t>(k)];
        const BookRaceEntry e = BookEntryOf(day(), k);
        EXPECT_EQ(e.race, k);
        EXPECT_EQ(e.label, info.courseName + " " + std::to_string(std::stoi(info.raceNumberText)) + "R");
        ASSERT_EQ(e.startTime.size(), 5u) << e.startTime;
        EXPECT_NE(info.title1.find("発走" + e.startTime), std::string::npos);
        EXPECT_EQ(e.distance, info.surfaceName + std::to_string(std::stoi(info.distanceText)) + "m");
        EXPECT_FALSE(e.className.empty());
        EXPECT_EQ(e.header, info.dateText + "  " + info.courseName + "  " + e.label.substr(info.courseName.size() + 1));
        EXPECT_EQ(BookOutlineTitle(e), e.label + " " + e.startTime + " " + e.className);
    }
    EXPECT_EQ(BookContentsHeader(day()), day().races[0].dateText + "  目次");
}

} // namespace
