/*
 * Turns a plan's codes into the bet detail window's text. PlanKaimeSections passes each code list
 * to addSection. addSection converts the codes with TicketText, drops empty and repeated tickets,
 * and leaves out a section with no tickets. KaimeLines lays the sections out as a header line
 * followed by rows of KaimeTicketsPerLine tickets. SampleKaimeSections builds fixed sections of
 * the same shape.
 */
#include "bets/KaimeText.h"

#include "racedata/ZypHen.h"

#include <algorithm>
#include <span>

namespace marovel {
namespace {

template <std::size_t N>
void addSection(std::vector<KaimeSection>& sections, std::string betName, int horses,
                const std::array<std::string, N>& codes)
{
    KaimeSection section{std::move(betName), {}};
    for (const std::string& code : codes) {
        // The trifecta blocks share four tickets; a punter buys each once.
        std::string ticket = TicketText(code, horses);
        // Each ticket is kept at its first place in code order.
        if (!ticket.empty() && std::ranges::find(section.tickets, ticket) == section.tickets.end())
            section.tickets.push_back(std::move(ticket));
    }
    // A list of nothing but "000000" adds no section, so no "計0点" header is shown.
    if (!section.tickets.empty())
        sections.push_back(std::move(section));
}

std::vector<std::string> repeated(const std::string& ticket, int count) { return std::vector<std::string>(count, ticket); }

}  // namespace

std::vector<std::string> KaimeLines(const std::vector<KaimeSection>& sections)
{
    std::vector<std::string> lines;
    for (size_t s = 0; s < sections.size(); ++s) {
        const KaimeSection& section = sections[s];
        // The blank line goes before every section but the first.
        if (s > 0)
            lines.emplace_back();
        // The count is taken after repeats are dropped, so the standard 3連単 shows 56 rather than
        // 60.
        lines.push_back("[" + section.betName + "] 計" + std::to_string(section.tickets.size()) + "点");
        for (size_t t = 0; t < section.tickets.size(); t += KaimeTicketsPerLine) {
            std::string line;
            // Twenty tickets give rows of 6, 6, 6 and 2.
            for (size_t k = t; k < std::min(t + KaimeTicketsPerLine, section.tickets.size()); ++k)
                line += (k > t ? "  " : "") + section.tickets[k];
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

std::vector<KaimeSection> SampleKaimeSections()
{
    // The nineteen trios of horses 11 to 16 holding 11, 12 or 13.
    std::vector<std::string> trios;
    // With a < b < c each trio is listed once, its numbers in ascending order.
    for (int a = 11; a <= 16; ++a)
        for (int b = a + 1; b <= 16; ++b)
            for (int c = b + 1; c <= 16; ++c)
                if (a <= 13)
                    trios.push_back(std::to_string(a) + "-" + std::to_string(b) + "-" + std::to_string(c));
    return {
        {"単勝", {"12", "13", "14"}},
        {"複勝", {"12", "13", "14"}},
        {"馬連", repeated("12-13", 12)},
        {"馬単", repeated("12-13", 12)},
        {"3連複", trios},
        {"3連単", repeated("12-13-14", 36)},
    };
}

std::vector<KaimeSection> PlanKaimeSections(const BetPlan& plan)
{
    std::vector<KaimeSection> sections;
    if (!plan.hasPicks())
        return sections;
    // A SingleAxis plan gets no 馬連 section.
    if (plan.layout != BetLayout::SingleAxis)
        addSection(sections, "馬連", 2, plan.quinellaCodes);
    addSection(sections, "馬単", 2, plan.exactaCodes);
    addSection(sections, "3連単", 3, plan.trifectaCodes);
    return sections;
}

std::string TicketText(std::string_view code, int horses)
{
    std::string text;
    for (int k = 0; k < horses; ++k) {
        // The start is clamped, so a short code yields a short pair instead of throwing. "0512"
        // read for 3 horses gives an empty pair at k = 2 and so an empty ticket.
        const std::string_view pair = code.substr(std::min(code.size(), static_cast<size_t>(2 * k)), 2);
        if (pair.size() != 2 || pair == "00")
            return {};
        // Each pair goes through ZypHen::NumberText; "05" appears as "5" in "5-12-3".
        text += (k > 0 ? "-" : "") + ZypHen::NumberText(pair);
    }
    return text;
}

}  // namespace marovel
