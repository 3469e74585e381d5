/*
 * Chooses a race's six picks from a ranked table of the runners and derives the marks and panel
 * from them. Builder wraps a RankTable, re-sorts it with the key lists above and copies the horse
 * at a 1-based row into each pick. It then deletes the row or marks it taken. The standard path
 * takes two axes and four partners. The filter path takes one axis, plus a longshot second axis
 * when one qualifies. BuildBets checks eligibility, runs one path, then fills the codes, the
 * per-runner marks and the panel.
 */
#include "bets/BetBuilder.h"

#include "bets/BetCodes.h"
#include "bets/RankTable.h"

#include <algorithm>
#include <array>

namespace marovel {
namespace {

using enum RankColumn;
constexpr Direction Asc = Direction::Ascending;
constexpr Direction Desc = Direction::Descending;

constexpr std::array<SortKey, 4> InitialOrder{{{MainAxis, Desc}, {Total, Desc}, {Popularity, Asc}, {Rating, Desc}}};
constexpr std::array<SortKey, 3> PopularityOrder{{{Popularity, Asc}, {Rating, Desc}, {Horse, Asc}}};
constexpr std::array<SortKey, 6> SecondAxisOrder{
    {{MainAxis, Desc}, {Win, Desc}, {Recovery, Desc}, {Popularity, Asc}, {Rating, Desc}, {Horse, Asc}}};
constexpr std::array<SortKey, 4> PartnerOrder{{{MainAxis, Desc}, {Popularity, Asc}, {Rating, Desc}, {Horse, Asc}}};
constexpr std::array<SortKey, 2> RestOrder{{{Popularity, Asc}, {Horse, Asc}}};
constexpr std::array<SortKey, 4> LongshotOrder{{{Longshot, Desc}, {Total, Desc}, {Popularity, Asc}, {Rating, Desc}}};

// These are the cell texts that the condition columns are compared against.
constexpr std::string_view Yes = "1";
constexpr std::string_view No = "0";

class Builder {
public:
    explicit Builder(std::span<const TBachu> runners)
        : table_(RankTable::fromRunners(runners)), runnerCount_(static_cast<int>(runners.size()))
    {
        // Every path starts from this order, so row 1 is the best main-axis candidate.
        table_.orderBy(InitialOrder);
    }

    void standardAxes()
    {
        // Only row 1 is tested: if the best-ranked row fails the main-axis condition, no row is
        // expected to meet it.
        if (table_.text(1, MainAxis) != Yes) {
            // Nobody meets the condition: the two most popular are the axes.
            table_.orderBy(PopularityOrder);
            takeBoth();
        } else if (table_.text(1, Total) == table_.text(2, Total) && table_.text(2, MainAxis) == Yes) {
            // Equal totals as shown: the second is not re-ranked by win points.
            takeBoth();
        } else {
            // The first axis leaves the table before the rest is re-ranked, so it cannot be chosen
            // twice.
            take(1, 1);
            table_.deleteRow(1);
            table_.orderBy(SecondAxisOrder);
            // The second axis falls back to popularity when no remaining row meets the condition.
            if (table_.text(1, MainAxis) != Yes)
                table_.orderBy(PopularityOrder);
            take(2, 1);
            table_.deleteRow(1);
        }
        // After two deletions, 18 runners should leave 17... rather 16 rows; any other count flags
        // the build for the consistency message.
        checkRowsLeft(2);
        partners(3, 3);
    }

    void filterAxes()
    {
        // The axis goes to the most popular runner when none meets the main-axis condition.
        if (table_.text(1, MainAxis) != Yes)
            table_.orderBy(PopularityOrder);
        take(1, 1);
        table_.deleteRow(1);
        table_.orderBy(LongshotOrder);
        // A second axis is taken only when the top longshot row qualifies.
        if (table_.text(1, Longshot) == Yes) {
            take(2, 1);
            table_.deleteRow(1);
        }
        // A second axis gives picks 3 to 6 with a split at 3 leading rows. One axis gives picks 2
        // to 6 with a split at 4.
        if (plan_.picks[1] != 0) {
            plan_.layout = BetLayout::LongshotAxis;
            checkRowsLeft(2);
            partners(3, 3);
        } else {
            plan_.layout = BetLayout::SingleAxis;
            checkRowsLeft(1);
            partners(2, 4);
        }
    }

    BetPlan& plan() { return plan_; }
    bool consistencyFailed() const { return consistencyFailed_; }

private:
    void take(int pick, int row) { plan_.picks[pick - 1] = table_.horseAt(row); }

    void takeBoth()
    {
        take(1, 1);
        take(2, 2);
        // Row 2 is deleted first, because deleting row 1 first would move the second horse up to
        // row 1.
        table_.deleteRow(2);
        table_.deleteRow(1);
    }

    void checkRowsLeft(int picked)
    {
        if (table_.rowCount() != runnerCount_ - picked)
            consistencyFailed_ = true;
    }

    // Picks from firstPick to 6. When exactly `condition` leading rows meet the main-axis
    // condition (and a row that does not follows), only condition - 1 of them are sure picks and
    // the last two picks go to the most popular of the rest.
    void partners(int firstPick, int condition)
    {
        table_.orderBy(PartnerOrder);
        int leading = 0;
        while (table_.text(leading + 1, MainAxis) == Yes)
            ++leading;
        const bool split = leading == condition && table_.text(leading + 1, MainAxis) == No;
        // For example, partners(3, 3) with exactly 3 leading rows marked "1" and row 4 marked "0"
        // gives 2 sure picks (3 and 4). Picks 5 and 6 then go to the most popular untaken rows.
        // Without that split, rows 1 to 4 become picks 3 to 6.
        const int sure = split ? condition - 1 : 7 - firstPick;
        for (int row = 1; row <= sure; ++row) {
            take(firstPick + row - 1, row);
            // Taken rows stay in the table, and the RestOrder pass below skips them by this mark.
            table_.markTaken(row);
        }
        if (!split)
            return;
        table_.orderBy(RestOrder);
        int pick = firstPick + sure;
        for (int row = 1; row <= table_.rowCount() && pick <= 6; ++row) {
            if (table_.text(row, Taken) != TakenText)
                take(pick++, row);
        }
    }

    RankTable table_;
    BetPlan plan_;
    int runnerCount_;
    bool consistencyFailed_ = false;
};

std::string_view markOf(BetLayout layout, int pickPosition)
{
    if (pickPosition == 1)
        return "◎";
    if (pickPosition == 2 && layout == BetLayout::Standard)
        return "○";
    if (pickPosition == 2 && layout == BetLayout::LongshotAxis)
        return "●~";
    return "△";
}

std::vector<PickMark> marksOf(const BetPlan& plan, int runnerCount)
{
    // The marks are indexed by horse number minus one. A plan whose first pick is horse 5 sets
    // marks[4] to position 1, "◎".
    std::vector<PickMark> marks(runnerCount);
    for (int k = 0; k < runnerCount; ++k) {
        const auto it = std::ranges::find(plan.picks, k + 1);
        if (it == plan.picks.end())
            continue;
        PickMark& m = marks[k];
        m.pickPosition = static_cast<int>(it - plan.picks.begin()) + 1;
        m.mark = markOf(plan.layout, m.pickPosition);
        // Only the second pick of a longshot layout is flagged as the bomb.
        m.bomb = m.mark == "●~" && plan.layout == BetLayout::LongshotAxis;
    }
    return marks;
}

}  // namespace

std::string PickMark::cellText() const
{
    // An empty mark gives an empty cell. Otherwise the mark is centred below a line break in the
    // grid's HTML.
    return mark.empty() ? std::string() : "<BR><P ALIGN=\"center\">" + mark + "</P>";
}

bool IsEligible(const BetInput& input)
{
    // Eligibility needs: at least one runner; a popularity on the first runner; a loaded course
    // table; a class other than "新馬"; and some runner with nonzero total points.
    return !input.runners.empty() && input.runners.front().popularity != 0 && input.courseTableLoaded
        && input.classLabel != "新馬"
        && std::ranges::any_of(input.runners, [](const TBachu& r) { return r.totalPoints != 0; });
}

BetBuild BuildBets(const BetInput& input)
{
    BetBuild build;
    const int runnerCount = static_cast<int>(input.runners.size());
    build.eligible = IsEligible(input);
    if (!build.eligible) {
        // An ineligible race still gets one empty mark per runner, so the grid can index the marks
        // by runner.
        build.marks.resize(runnerCount);
        return build;
    }
    Builder builder(input.runners);
    if (input.nigeanaFilter)
        builder.filterAxes();
    else
        builder.standardAxes();
    build.plan = builder.plan();
    build.consistencyFailed = builder.consistencyFailed();
    // Codes are filled only once every pick is final.
    FillCodes(build.plan);
    build.marks = marksOf(build.plan, runnerCount);
    build.panel = MakeBetPanel(build.plan);
    return build;
}

}  // namespace marovel
