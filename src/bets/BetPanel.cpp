/*
 * Builds the bet panel from a plan. The Labels table fixes each label's banner and either its
 * fixed text or the pick positions it shows. MakeBetPanel turns banners on by layout, then keeps
 * only the labels whose banner is on, in table order.
 */
#include "bets/BetPanel.h"

#include <algorithm>

namespace marovel {
namespace {

// A label shows either a fixed text or the picks named by their 1-based positions ("13456").
struct LabelDef {
    std::string_view name;
    int banner;
    std::string_view fixedText;
    std::string_view picks;
};

// The second field is an index into banners, kai0 to kai5. A label with empty picks shows its
// fixed text.
constexpr std::array<LabelDef, 25> Labels{{
    {"lblKai0", 0, "9点", ""},
    {"lblKai1", 0, "", "1"},
    {"lblKai2", 0, "", "23456"},
    {"lblKai3", 0, "", "2"},
    {"lblKai4", 0, "", "3456"},
    {"lblKai5", 1, "10点", ""},
    {"lblKai6", 1, "", "1"},
    {"lblKai7", 1, "", "23456"},
    {"lblKai8", 1, "", "2"},
    {"lblKai9", 1, "", "13456"},
    {"lblKai10", 2, "40点", ""},
    {"lblKai11", 2, "", "12"},
    {"lblKai12", 2, "", "123456"},
    {"lblKai13", 2, "", "123456"},
    {"lblkai14", 3, "20点", ""},
    {"lblKai15", 3, "", "1"},
    {"lblKai16", 3, "", "23456"},
    {"lblKai17", 3, "", "23456"},
    {"lblKai18", 2, "3連単", ""},
    {"lblKai19", 4, "", "1"},
    {"lblKai20", 4, "", "23456"},
    {"lblKai21", 4, "", "1"},
    {"lblKai22", 4, "", "23456"},
    {"lblKai23", 5, "", "1"},
    {"lblKai24", 5, "", "23456"},
}};

}  // namespace

std::string BetPanel::text(std::string_view labelName) const
{
    // A linear search by name. A label that was not kept gives an empty text.
    const auto it = std::ranges::find(labels, labelName, &PanelLabel::name);
    return it == labels.end() ? std::string() : it->text;
}

std::string JoinPicks(const BetPlan& plan, std::string_view pickNumbers)
{
    std::string text;
    // Picks {5,12,3,8,1,7} with "23456" give "12・3・8・1・7".
    for (const char position : pickNumbers) {
        if (!text.empty())
            text += "・";
        text += std::to_string(plan.picks[position - '1']);
    }
    return text;
}

BetPanel MakeBetPanel(const BetPlan& plan)
{
    BetPanel panel;
    // Without picks every banner stays off and no label is added, so visible() is false.
    if (!plan.hasPicks())
        return panel;
    const bool single = plan.layout == BetLayout::SingleAxis;
    for (int b = 0; b < static_cast<int>(panel.banners.size()); ++b)
        panel.banners[b] = single ? b >= 4 : b < 4;
    for (const LabelDef& def : Labels) {
        if (panel.banners[def.banner])
            panel.labels.push_back({def.name, def.picks.empty() ? std::string(def.fixedText) : JoinPicks(plan, def.picks)});
    }
    return panel;
}

}  // namespace marovel
