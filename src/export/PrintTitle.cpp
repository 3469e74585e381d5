/*
 * Builds the text lines printed above the race view: two titles, a blank line, the front-runner
 * text and another blank line. For a plan with picks, a ticket block follows whose values come
 * from the labels of a BetPanel made from the plan. Block lines are one or two cells, each padded
 * by ZypHen::PadRight to PrintCellWidth so that columns line up.
 */
#include "export/PrintTitle.h"

#include "bets/BetPanel.h"
#include "racedata/ZypHen.h"

namespace marovel {
namespace {

// Half-width katakana keeps the long words inside the 32-byte cells.
constexpr std::string_view Formation = "ﾌｫｰﾒｰｼｮﾝ";

std::string cell(std::string_view text) { return ZypHen::PadRight(text, PrintCellWidth); }

// Two columns side by side: the left cells read lblKai0 to lblKai4, lblKai10 to lblKai13 and
// lblKai18, and the right cells read the rest, with the label names spelled as the panel holds
// them.
std::vector<std::string> twoAxisBlock(const BetPanel& panel)
{
    const auto L = [&panel](std::string_view label) { return panel.text(label); };
    // Pads the axis number on the left to width 2, so one- and two-digit numbers end in the same
    // column.
    const auto N = [&panel](std::string_view label) { return ZypHen::PadLeft(panel.text(label), 2); };
    const std::string formation(Formation);
    return {
        cell("馬連(流し) 買い目数" + L("lblKai0")) + cell("馬単(流し) 買い目数" + L("lblKai5")),
        cell(N("lblKai1") + "軸⇒" + L("lblKai2")) + cell(N("lblKai6") + "軸⇒" + L("lblKai7")),
        cell(N("lblKai3") + "軸⇒" + L("lblKai4")) + cell(N("lblKai8") + "軸⇒" + L("lblKai9")),
        "",
        cell(L("lblKai18") + "(" + formation + ") 買い目数" + L("lblKai10"))
            + cell("3連単(" + formation + ") 買い目数" + L("lblkai14")),
        cell("1着⇒" + L("lblKai11")) + cell("1着⇒" + L("lblKai16")),
        cell("2着⇒" + L("lblKai12")) + cell("2着⇒" + L("lblKai15")),
        cell("3着⇒" + L("lblKai13")) + cell("3着⇒" + L("lblKai17")),
    };
}

// A single column whose ticket counts are fixed text, not read from the panel.
std::vector<std::string> singleAxisBlock(const BetPanel& panel)
{
    const auto L = [&panel](std::string_view label) { return panel.text(label); };
    return {
        cell("馬単(" + std::string(Formation) + ") 買い目数10点"),
        cell("1着⇒" + L("lblKai19") + "  2着⇒" + L("lblKai20")),
        cell("2着⇒" + L("lblKai21") + "  1着⇒" + L("lblKai22")),
        "",
        cell("3連単(1頭軸ﾏﾙﾁ) 買い目数60点"),
        cell("　軸⇒" + L("lblKai23")),
        cell("相手⇒" + L("lblKai24")),
    };
}

}  // namespace

std::vector<std::string> PrintTitleLines(std::string_view title1, std::string_view title2,
                                         std::string_view frontRunnerText, const BetPlan& plan)
{
    std::vector<std::string> lines{std::string(title1), std::string(title2), "", std::string(frontRunnerText), ""};
    // Without picks only the five header lines are returned, and no panel is made.
    if (!plan.hasPicks())
        return lines;
    const BetPanel panel = MakeBetPanel(plan);
    const auto block = plan.layout == BetLayout::SingleAxis ? singleAxisBlock(panel) : twoAxisBlock(panel);
    lines.insert(lines.end(), block.begin(), block.end());
    return lines;
}

}  // namespace marovel
