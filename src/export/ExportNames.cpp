#include "export/ExportNames.h"

namespace marovel {
namespace {

// Characters at a 1-based position of the date text ("2009/06/07(日)"); nothing past its end.
std::string_view part(std::string_view text, std::size_t pos, std::size_t width)
{
    return pos - 1 < text.size() ? text.substr(pos - 1, width) : std::string_view();
}

}  // namespace

std::string DayFileName(const RaceDayData& day, std::string_view extension)
{
    const std::string_view date = day.raceCount > 0 ? std::string_view(day.races[0].dateText) : std::string_view();
    std::string name = "mv";
    name += part(date, 3, 2);
    name += part(date, 6, 2);
    name += part(date, 9, 2);
    name += extension;
    return name;
}

}  // namespace marovel
