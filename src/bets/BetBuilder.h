#pragma once

// The bet builder: ranks the runners of a computed race, picks six horses, marks them and
// fills the plan's ticket codes. A pure function of the runners and the two race facts it
// needs, so a mode switch can rerun it alone.

#include "bets/BetPanel.h"
#include "bets/BetPlan.h"
#include "index/Bachu.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace marovel {

inline constexpr int NotPicked = 99;
// The message box text when the ranking table lost a different number of rows than picked.
inline constexpr std::string_view ConsistencyMessage = "×";

struct BetInput {
    std::span<const TBachu> runners;  // horse-number order
    bool courseTableLoaded = false;
    std::string_view classLabel;      // the race's class text
    bool nigeanaFilter = false;       // front-runner longshot filter mode
};

struct PickMark {
    std::string mark;             // "◎", "○", "△", "●~" or empty
    int pickPosition = NotPicked;  // 1 to 6, NotPicked when the runner is not picked
    bool bomb = false;            // the 印 cell also shows the bomb picture

    // The race view's 印 cell: "<BR><P ALIGN="center">◎</P>", or empty.
    std::string cellText() const;
};

struct BetBuild {
    bool eligible = false;
    BetPlan plan;
    std::vector<PickMark> marks;  // one per runner, horse-number order
    BetPanel panel;
    bool consistencyFailed = false;  // the front end shows ConsistencyMessage; the build went on
};

// The race gets a plan when horse 1 has a popularity, the course table is loaded, the class is
// not "新馬" and some runner has total points.
bool IsEligible(const BetInput& input);

BetBuild BuildBets(const BetInput& input);

}  // namespace marovel
