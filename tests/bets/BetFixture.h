#pragma once

// Runners for bet builder tests, given only the fields the builder reads.

#include "bets/BetBuilder.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace marovel::test {

struct RunnerSpec {
    std::string type;  // "SS", "S", "M", "D" or ""
    int popularity = 0;
    double win = 0;
    double recovery = 0;
    int rating = 0;
    bool nigeana = false;
};

// Horse k + 1 is the k-th runner given.
inline std::vector<TBachu> MakeRunners(std::initializer_list<RunnerSpec> specs)
{
    std::vector<TBachu> runners;
    for (const RunnerSpec& s : specs) {
        TBachu r;
        r.style = "先行";
        r.type = s.type;
        r.popularity = s.popularity;
        r.winPoints = s.win;
        r.recoveryPoints = s.recovery;
        r.totalPoints = s.win + s.recovery;
        r.rating = s.rating;
        r.nigeana = s.nigeana;
        runners.push_back(r);
    }
    return runners;
}

inline BetBuild Build(const std::vector<TBachu>& runners, bool filter = false, std::string_view classLabel = "500万")
{
    return BuildBets(BetInput{runners, true, classLabel, filter});
}

// A field where nobody meets the main-axis condition: popularity = horse number.
inline std::vector<TBachu> PlainField(int count)
{
    std::vector<TBachu> runners;
    for (int h = 1; h <= count; ++h) {
        TBachu r;
        r.type = "D";
        r.popularity = h;
        r.winPoints = 1;
        r.recoveryPoints = 5;
        r.totalPoints = 6;
        runners.push_back(r);
    }
    return runners;
}

}  // namespace marovel::test
