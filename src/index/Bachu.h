#pragma once

// The computed record of one runner of the race on display.

#include <array>
#include <chrono>
#include <string>

namespace marovel {

using Date = std::chrono::year_month_day;

struct TBachu {
    std::array<std::string, 3> cells;     // past-run cells of 前走, 2走前, 3走前 (mini-HTML)
    std::array<int, 3> runSurfaces{};     // 1 芝, 2 ダ, 3 障, 0 none
    std::array<int, 3> runDistances{};
    std::array<bool, 3> runCounted{};     // the run is a valid run
    Date raceDate{};
    std::array<Date, 3> runDates{};
    int rating = 0;
    double winPoints = 0;
    double recoveryPoints = 0;
    double totalPoints = 0;
    std::string style;    // running style text or empty
    std::string pattern;  // distance pattern text or empty
    std::string type;     // "SS", "S", "M", "D" or empty
    int popularity = 0;   // 1 = favourite, 0 = none
    std::string weight;   // "#0.0" kg
    std::string jockey;
    std::string horseName;
    bool nigeana = false;  // front-runner longshot flag
};

// SS 3, S 2, M 1, D 0; no type: -1 with a style, -2 without.
int TypeCode(const TBachu& runner);

// The date plus calendar months, the day clamped to the month's end (Jan 31 + 1 = Feb 28).
Date AddMonths(Date date, int months);

}  // namespace marovel
