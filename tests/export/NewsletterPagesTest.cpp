/*
 * Tests the newsletter HTML export. Races are grouped by venue and each group is named after the
 * first race's date. The page pieces are compared byte for byte with fixture files, once those are
 * converted to Shift-JIS with CR LF line ends. The tests also cover the class chosen for each
 * runner cell, and the full export of the sample day: one page per venue group, the races left out
 * past the third course or the first date, cancellation part-way through, and the Japanese
 * messages for failed writes.
 */
#include "SampleDayFixture.h"

#include "export/NewsletterPages.h"
#include "racedata/Cp932.h"
#include "racedata/FileIo.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace marovel::test {
namespace {

std::string fixture(const std::string& name)
{
    // Fixtures are read from the source tree, not the build folder. A missing file fails the test
    // and gives an empty string, so the comparisons that follow fail too instead of crashing.
    const auto text = readFile(std::filesystem::path(MAROVEL_SOURCE_DIR) / "tests/export/fixtures" / name);
    EXPECT_TRUE(text) << name;
    return text ? *text : std::string();
}

// UTF-8 lines as the page file holds them: Shift-JIS, each line ended by CR LF.
std::string pageBytes(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += toCp932(line) + "\r\n";
    return bytes;
}

// A fixture written with LF line ends, as the page file holds it.
std::string fixtureBytes(const std::string& name)
{
    const std::string text = fixture(name);
    std::string bytes;
    // The fixture is stored in UTF-8 with LF line ends; each line is converted to Shift-JIS and
    // given CR LF, so it can be compared byte for byte with pageBytes.
    for (const std::string_view line : splitLines(text))
        bytes += toCp932(line) + "\r\n";
    return bytes;
}

std::string pageText(const std::filesystem::path& file)
{
    const auto bytes = readFile(file);
    EXPECT_TRUE(bytes) << file;
    // Decodes the whole written page from Shift-JIS to UTF-8, so tests can search it with UTF-8
    // literals.
    return bytes ? toUtf8(*bytes) : std::string();
}

std::size_t count(const std::string& text, std::string_view what)
{
    std::size_t n = 0;
    // Resumes after each match, so matches never overlap: "aaaa" holds "aa" twice, not three
    // times.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// ---- Venue groups ----------------------------------------------------------------------------

struct GroupCase {
    const char* name;
    // Each race as (date text, course name), in race order.
    std::vector<std::pair<std::string, std::string>> races;  // date, course
    // The expected groups as (course, number of races), in order.
    std::vector<std::pair<std::string, int>> groups;          // course, race count
};

TEST(NewsletterGroups, ConsecutiveCoursesOfTheFirstDateAtMostThree)
{
    const std::string d1 = "2009/06/07(日)";
    const std::string d2 = "2009/06/08(月)";
    // The fourth case shows that groups form only from consecutive races; Tokyo coming back after
    // Hanshin starts a third group instead of joining the first.
    const std::vector<GroupCase> cases{
        {"three courses", {{d1, "東京"}, {d1, "東京"}, {d1, "阪神"}, {d1, "札幌"}},
         {{"東京", 2}, {"阪神", 1}, {"札幌", 1}}},
        {"a fourth course and what follows is left out",
         {{d1, "東京"}, {d1, "阪神"}, {d1, "札幌"}, {d1, "函館"}, {d1, "東京"}},
         {{"東京", 1}, {"阪神", 1}, {"札幌", 1}}},
        {"the walk stops at the first race of another date",
         {{d1, "東京"}, {d1, "東京"}, {d2, "東京"}, {d1, "阪神"}},
         {{"東京", 2}}},
        {"a course that comes back starts a new group",
         {{d1, "東京"}, {d1, "阪神"}, {d1, "東京"}},
         {{"東京", 1}, {"阪神", 1}, {"東京", 1}}},
        {"no races", {}, {}},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.name);
        RaceDayData day;
        day.raceCount = static_cast<int>(c.races.size());
        for (size_t k = 0; k < c.races.size(); ++k) {
            day.races[k].dateText = c.races[k].first;
            day.races[k].courseName = c.races[k].second;
        }
        const auto groups = MakeVenueGroups(day);
        ASSERT_EQ(groups.size(), c.groups.size());
        int first = 0;
        for (size_t g = 0; g < groups.size(); ++g) {
            // A group takes its letter and header colour from VenueLooks by its position, not by
            // its course.
            EXPECT_EQ(groups[g].letter, VenueLooks[g].letter);
            EXPECT_EQ(groups[g].headerColour, VenueLooks[g].headerColour);
            EXPECT_EQ(groups[g].courseName, c.groups[g].first);
            EXPECT_EQ(groups[g].raceCount, c.groups[g].second);
            // firstRace is the running total of the earlier groups' races; in the first case that
            // gives 0, 2, 3.
            EXPECT_EQ(groups[g].firstRace, first);
            first += groups[g].raceCount;
        }
    }
}

TEST(NewsletterGroups, FileNameFromTheFirstRaceDate)
{
    RaceDayData day;
    day.raceCount = 1;
    day.races[0].dateText = "2009/06/07(日)";
    // The date "2009/06/07(日)" becomes 090607, and the page letter comes after the underscore.
    EXPECT_EQ(NewsletterFileName(day, 'a'), "mvm090607_a.html");
    EXPECT_EQ(NewsletterFileName(day, 'c'), "mvm090607_c.html");
}

// ---- Page pieces -----------------------------------------------------------------------------

TEST(NewsletterPage, HeadByteForByte)
{
    // The page head must match the fixture exactly, down to encoding and line ends.
    EXPECT_EQ(pageBytes(NewsletterHead()), fixtureBytes("newsletter_head.html"));
}

// Two runners: one picked with points in frame 3 and data that needs escaping, one without
// points in an unknown frame; a plan with quinella tickets.
PlannedRace handMadeRace()
{
    PlannedRace planned;
    ComputedRace& race = planned.race;
    // The "&" in the title, and the &, <, > and quotes in the runner fields below, check that text
    // is escaped in the race section.
    race.info.title1 = "3回東京2日目11R　R&B特別  発走15:40";
    race.info.title2 = "2009年6月07日(日) サラ3歳以上オープン 定量 芝左1600m 2頭";
    race.frontRunnerText = "逃げ頭数⇒1頭";
    race.courseTable.loaded = true;

    TBachu first;
    first.horseName = "A&B<ホース>";
    first.weight = "55.0";
    first.jockey = "騎手\"一\"";
    first.style = "逃げ";
    first.pattern = "同距離";
    first.type = "SS";
    first.popularity = 1;
    first.winPoints = 5.0;
    first.recoveryPoints = 8.0;
    first.totalPoints = 13.0;
    TBachu second;
    second.horseName = "ノーポイント";
    second.weight = "<56>";
    second.jockey = "乙";
    race.runners = {first, second};
    // One card for each runner; the second card's frame "0" falls outside 1 to 8.
    race.cards.resize(2);
    race.cards[0].frameNumber = "3";
    race.cards[1].frameNumber = "0";

    planned.bets.eligible = true;
    planned.bets.plan.picks = {5, 12, 3, 8, 1, 14};
    // A non-zero first quinella code is what makes the race section include bet tables; the next
    // test clears it to show they disappear.
    planned.bets.plan.quinellaCodes[0] = "051200";
    planned.bets.marks.resize(2);
    planned.bets.marks[0].mark = "◎";
    planned.bets.marks[0].pickPosition = 1;
    // Label name and text pairs, passed into the panel in this order.
    const std::vector<std::pair<std::string_view, std::string>> labels{
        {"lblKai0", "9点"}, {"lblKai1", "5"},      {"lblKai2", "12・3・8・1"}, {"lblKai3", "12"},
        {"lblKai4", "3・8・1"}, {"lblKai5", "10点"}, {"lblKai6", "6"},          {"lblKai7", "7・8"},
        {"lblKai8", "9"},   {"lblKai9", "10・11"}, {"lblKai10", "40点"},       {"lblKai11", "11-"},
        {"lblKai12", "12-"}, {"lblKai13", "13-"},  {"lblkai14", "20点"},       {"lblKai15", "15-"},
        {"lblKai16", "16-"}, {"lblKai17", "17-"},  {"lblKai18", "3連単"},
    };
    for (const auto& [name, text] : labels)
        planned.bets.panel.labels.push_back({name, text});
    return planned;
}

TEST(NewsletterPage, RaceSectionByteForByte)
{
    EXPECT_EQ(pageBytes(NewsletterRaceSection(handMadeRace(), "b2")), fixtureBytes("newsletter_race.html"));
}

TEST(NewsletterPage, NoBetTablesWithoutQuinellaTickets)
{
    PlannedRace planned = handMadeRace();
    // "000000" in the first quinella slot stands for no quinella tickets.
    planned.bets.plan.quinellaCodes[0] = "000000";  // no picks, or the single-axis layout
    const std::string block = pageBytes(NewsletterRaceBlock(planned));
    EXPECT_EQ(block.find(toCp932("馬連(流し)")), std::string::npos);
    // No </BR> either, which shows the tables' line breaks disappear along with the tables.
    EXPECT_EQ(block.find("</BR>"), std::string::npos);
    EXPECT_NE(block.find(toCp932("逃げ頭数⇒1頭")), std::string::npos);
    EXPECT_NE(block.find(toCp932("ノーポイント")), std::string::npos);
}

TEST(NewsletterPage, FrameClassesAndShadedCells)
{
    // Frame cell text -> class of column 1.
    const std::vector<std::pair<std::string, int>> frames{
        {"1", 1}, {"2", 3}, {"3", 4}, {"4", 5}, {"5", 6}, {"6", 7}, {"7", 8}, {"8", 9}, {"0", 1}, {"9", 1},
    };
    for (const auto& [frame, cls] : frames) {
        SCOPED_TRACE(frame);
        // One row with HtmlColumnCount empty cells, so that only the cells set here are filled.
        TextTable grid{std::vector<std::string>(HtmlColumnCount)};
        grid[0][1] = "<P ALIGN=\"center\">" + frame + "</P>";
        EXPECT_EQ(RunnerCellClass(grid, 0, 1), cls);
    }
    TextTable grid{std::vector<std::string>(HtmlColumnCount)};
    grid[0][7] = "type without a pattern";
    grid[0][10] = "8.0";
    EXPECT_EQ(RunnerCellClass(grid, -1, 3), 0);  // header row
    // An empty column 6 is shaded with class 2, and column 7 follows whatever column 6 gets, until
    // the pattern is filled in below.
    EXPECT_EQ(RunnerCellClass(grid, 0, 6), 2);
    EXPECT_EQ(RunnerCellClass(grid, 0, 7), 2);   // follows column 6
    // Column 10 has text and is white; column 8 is white even though it is empty.
    EXPECT_EQ(RunnerCellClass(grid, 0, 10), 1);
    EXPECT_EQ(RunnerCellClass(grid, 0, 8), 1);   // popularity: white even when empty
    grid[0][6] = "pattern";
    EXPECT_EQ(RunnerCellClass(grid, 0, 7), 1);
}

// ---- The whole export on the sample day ------------------------------------------------------

using NewsletterExportTest = SampleDayTest;

TEST_F(NewsletterExportTest, OnePagePerVenueWithEveryRace)
{
    const auto dir = output("pages");
    std::filesystem::create_directories(dir);
    const auto outcome = ExportNewsletterPages(dir, day(), folder(), RaceModes{});
    ASSERT_TRUE(outcome) << outcome.error().message;
    EXPECT_FALSE(outcome->cancelled);
    const auto groups = MakeVenueGroups(day());
    // The sample day has three venues on its first date, so three groups and three pages.
    ASSERT_EQ(groups.size(), 3u);

    int withTables = 0;
    int withoutTables = 0;
    for (const VenueGroup& group : groups) {
        SCOPED_TRACE(group.letter);
        const std::string page = pageText(dir / NewsletterFileName(day(), group.letter));
        EXPECT_TRUE(page.starts_with(toUtf8(pageBytes(NewsletterHead()))));
        EXPECT_TRUE(page.ends_with("</DIV>\r\n</BODY>\r\n</HTML>\r\n\r\n"));
        // Each page has one top anchor a0, and each race section has the only link back to it, so
        // the number of "#" links equals the number of races.
        EXPECT_EQ(count(page, "<a name=\"a0\">"), 1u);
        EXPECT_EQ(count(page, "<a href=\"#a0\">トップメニュー</a>"), static_cast<size_t>(group.raceCount));
        EXPECT_EQ(count(page, "<a href=\"#"), static_cast<size_t>(group.raceCount));  // only to a0
        for (int k = 1; k <= group.raceCount; ++k) {
            const std::string anchor = RaceAnchorName(group.letter, k);
            // Each race anchor has exactly one menu link and one target on the page.
            EXPECT_EQ(count(page, "<a HREF=\"#" + anchor + "\">"), 1u) << anchor;
            EXPECT_EQ(count(page, "<a name=\"" + anchor + "\">"), 1u) << anchor;
        }
        // Bet tables exactly for the races whose plan has quinella tickets.
        for (int k = 1; k <= group.raceCount; ++k) {
            const auto planned = ComputePlannedRace(day(), group.firstRace + k - 1, folder(), RaceModes{});
            ASSERT_TRUE(planned);
            const std::string start = "<a name=\"" + RaceAnchorName(group.letter, k) + "\">";
            const std::size_t from = page.find(start);
            // A race's section runs from its anchor to the next トップメニュー link, which closes that
            // section.
            const std::size_t to = page.find("トップメニュー", from);
            const bool tables = page.substr(from, to - from).find("馬連(流し)") != std::string::npos;
            EXPECT_EQ(tables, planned->bets.plan.quinellaCodes[0] != "000000") << start;
            ++(tables ? withTables : withoutTables);
        }
    }
    EXPECT_GT(withTables, 0);
    // The sample day has races both with and without quinella tickets, so both branches are
    // checked.
    EXPECT_GT(withoutTables, 0);
}

TEST_F(NewsletterExportTest, FourthCourseAndSecondDateLeftOut)
{
    // Races 30 to 32 are moved to a fourth course and races 33 to 35 to another date; both sets
    // are left out, which leaves the first 30 races.
    RaceDayData changed = day();
    // Races 30 to 32 at a fourth course, 33 to 35 on the next day.
    for (int k = 30; k < 33; ++k)
        changed.races[k].courseName = "函館";
    for (int k = 33; k < 36; ++k)
        changed.races[k].dateText = "2099/01/01(木)";
    const auto groups = MakeVenueGroups(changed);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[2].firstRace + groups[2].raceCount, 30);

    const auto dir = output("pages-four");
    std::filesystem::create_directories(dir);
    int walked = 0;
    BatchHooks hooks;
    hooks.progress = [&walked](int) { ++walked; };
    const auto outcome = ExportNewsletterPages(dir, changed, folder(), RaceModes{}, hooks);
    ASSERT_TRUE(outcome) << outcome.error().message;
    EXPECT_EQ(outcome->racesDone, 30);
    const std::string last = pageText(dir / NewsletterFileName(changed, 'c'));
    EXPECT_EQ(count(last, "トップメニュー"), static_cast<size_t>(groups[2].raceCount));
    // No race at the fourth course reaches the third page, and no fourth page is written.
    EXPECT_EQ(count(last, "函館"), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir / NewsletterFileName(changed, 'd')));
}

TEST_F(NewsletterExportTest, CancelWritesEveryPageWithTheRacesDone)
{
    const auto dir = output("pages-cancel");
    std::filesystem::create_directories(dir);
    int done = 0;
    BatchHooks hooks;
    // Cancel is asked for once five progress reports have come in, so the walk stops after the
    // fifth race, inside group a.
    hooks.cancelRequested = [&done] { return done == 5; };
    hooks.progress = [&done](int) { ++done; };
    const auto outcome = ExportNewsletterPages(dir, day(), folder(), RaceModes{}, hooks);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->cancelled);
    EXPECT_EQ(outcome->racesDone, 5);
    const auto groups = MakeVenueGroups(day());
    for (const VenueGroup& group : groups) {
        SCOPED_TRACE(group.letter);
        const std::string page = pageText(dir / NewsletterFileName(day(), group.letter));
        // Head, the whole menu and the end, but only the sections done.
        EXPECT_EQ(count(page, "<a HREF=\"#"), static_cast<size_t>(group.raceCount));
        // Each page still gets its full menu and its closing tags; only group a has race sections,
        // five of them.
        EXPECT_EQ(count(page, "トップメニュー"), group.letter == 'a' ? 5u : 0u);
        EXPECT_TRUE(page.ends_with("</HTML>\r\n\r\n"));
    }
}

// The message names the file and gives the reason in Japanese only, with no system text after it.
TEST_F(NewsletterExportTest, FailedWriteNamesTheFileAndTheReasonInJapanese)
{
    const auto missing = output("no-such-folder");
    auto outcome = ExportNewsletterPages(missing, day(), folder(), RaceModes{});
    ASSERT_FALSE(outcome);
    // An output folder that does not exist fails on the first page, 'a', with the Japanese reason
    // alone.
    EXPECT_EQ(outcome.error().message,
              "ファイルを書き込めません: " + utf8Name(missing / NewsletterFileName(day(), 'a')) + "（見つかりません）");

#ifndef _WIN32  // Windows refuses to rename over a folder as access denied
    const auto taken = output("page-is-a-folder");
    // A folder sitting where page 'a' should go makes the write fail with the reason that it is a
    // folder.
    std::filesystem::create_directories(taken / NewsletterFileName(day(), 'a'));
    outcome = ExportNewsletterPages(taken, day(), folder(), RaceModes{});
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().message,
              "ファイルを書き込めません: " + utf8Name(taken / NewsletterFileName(day(), 'a')) + "（フォルダです）");
#endif
}

}  // namespace
}  // namespace marovel::test
