// grdHtml: the newsletter copy of the race view, one row per runner in horse-number order.

#include "index/RaceView.h"

#include "racedata/Cp932.h"
#include "racedata/Numbers.h"
#include "racedata/ZypHen.h"

namespace marovel {

// One entry per HtmlCol, in the same order, so HtmlGridColumns[HtmlTotal] is the 合計P column.
const std::array<HtmlGridColumn, HtmlColumnCount> HtmlGridColumns{{
    {"印", 23}, {"枠", 20}, {"馬", 20}, {"馬　名", 110}, {"斤量", 38}, {"騎手", 60},
    {"展開パターン", 80}, {"タイプ", 44}, {"人気", 40}, {"勝利P", 40}, {"回収P", 40}, {"合計P", 45},
}};

namespace {

std::string Paragraph(std::string_view align, std::string_view text)
{
    return "<P ALIGN=\"" + std::string(align) + "\">" + std::string(text) + "</P>";
}

// The two-byte mark character after the 22-character prefix of a 印 cell ("●~" gives "●").
std::string MarkCharacter(std::string_view markCell)
{
    // The cell is converted to CP932 so that the count is in bytes: the prefix is 22 single bytes
    // and the mark takes two. So "●~" keeps only "●", and a cell no longer than the prefix gives
    // an empty mark.
    constexpr size_t prefix = 22;
    const std::string raw = toCp932(markCell);
    return raw.size() > prefix ? toUtf8(raw.substr(prefix, 2)) : std::string();
}

std::string PointsParagraph(double value, std::string_view colour)
{
    return Paragraph("right", "<font color=\"" + std::string(colour) + "\">" + FormatOneDecimal(value) + "</font>");
}

// Type and the three points columns stay empty until the course table is loaded. Points of 0 and a
// popularity of 0 or below also leave their cells empty, so the newsletter shows gaps instead of
// zeros.
std::vector<std::string> HtmlRow(const TBachu& runner, const RunnerCard& card, const RunnerMark& mark, bool loaded)
{
    std::vector<std::string> row(HtmlColumnCount);
    if (!mark.cell.empty())
        row[0] = Paragraph("center", MarkCharacter(mark.cell));
    row[1] = Paragraph("center", ZypHen::NumberText(card.frameNumber));
    row[2] = Paragraph("right", std::to_string(card.horseNumber));
    row[3] = runner.horseName;
    row[4] = Paragraph("center", runner.weight);
    row[5] = runner.jockey;
    // The pattern is passed through ZypHen::ToFullWidth before DevelopmentPatternText builds the
    // cell.
    row[6] = DevelopmentPatternText(runner.style, ZypHen::ToFullWidth(runner.pattern));
    if (loaded)
        row[7] = TypeText(runner.type);
    if (runner.popularity > 0)
        row[8] = Paragraph("right", std::to_string(runner.popularity) + "位");
    if (loaded && runner.winPoints != 0)
        row[9] = PointsParagraph(runner.winPoints, "#663399");
    if (loaded && runner.recoveryPoints != 0)
        row[10] = PointsParagraph(runner.recoveryPoints, "#006600");
    if (loaded && runner.totalPoints != 0)
        row[11] = Paragraph("right", TotalText(runner.totalPoints));
    return row;
}

}  // namespace

TextTable BuildNewsletterGrid(const ComputedRace& race, const RaceMarks& marks)
{
    TextTable grid;
    const RunnerMark unmarked;
    for (size_t k = 0; k < race.runners.size(); ++k) {
        // Runners beyond the cards get a default card. The horse number is always the position
        // plus one, whatever the card holds, so the fifth runner is horse 5.
        RunnerCard card = k < race.cards.size() ? race.cards[k] : RunnerCard{};
        card.horseNumber = static_cast<int>(k) + 1;
        // A runner without an entry in marks uses a default RunnerMark, whose empty cell leaves
        // the 印 column blank.
        const RunnerMark& mark = k < marks.runners.size() ? marks.runners[k] : unmarked;
        grid.push_back(HtmlRow(race.runners[k], card, mark, race.courseTable.loaded));
    }
    return grid;
}

}  // namespace marovel
