/*
 * Ranks a runner's type as a number and adds calendar months to a date.
 */
#include "index/Bachu.h"

namespace marovel {

int TypeCode(const TBachu& runner)
{
    if (runner.type == "SS") return 3;
    if (runner.type == "S") return 2;
    if (runner.type == "M") return 1;
    if (runner.type == "D") return 0;
    return runner.style.empty() ? -2 : -1;
}

Date AddMonths(Date date, int months)
{
    using namespace std::chrono;
    // Month overflow carries into the year: November plus 3 months gives February of the next
    // year.
    const year_month ym = year_month(date.year(), date.month()) + std::chrono::months(months);
    const day last = year_month_day_last(ym.year(), month_day_last(ym.month())).day();
    return Date(ym.year(), ym.month(), date.day() > last ? last : date.day());
}

}  // namespace marovel
