/*
 * Turns a plan's six picks into ticket codes. Each formation table names, for each place, the pick
 * positions that may fill it. writeTickets expands the formations in order into tickets with no
 * repeated position and writes them into consecutive slots. FillCodes first resets every slot to
 * UnusedCode, then applies either the SingleAxis tables or the standard ones, so any slot left
 * unwritten reads "000000".
 */
#include "bets/BetCodes.h"

#include "racedata/ZypHen.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

namespace marovel {
namespace {

// A formation: for each place, the picks it runs over, named by their 1-based positions. A
// later place skips the picks already placed.
using Formation = std::array<std::string_view, 3>;

// Pick 1 with five partners plus pick 2 with four gives 9 tickets, the size of quinellaCodes.
constexpr std::array<Formation, 2> StandardQuinella{{{"1", "23456", ""}, {"2", "3456", ""}}};
// 5 + 1 + 4 = 10 tickets, the size of exactaCodes.
constexpr std::array<Formation, 3> StandardExacta{{{"1", "23456", ""}, {"2", "1", ""}, {"2", "3456", ""}}};
constexpr std::array<Formation, 2> SingleExacta{{{"1", "23456", ""}, {"23456", "1", ""}}};
// Each block gives 5 × 4 = 20 tickets, 60 in all. The third block with pick 2 first repeats the
// four 2-1-x tickets of the second block.
constexpr std::array<Formation, 3> StandardTrifecta{
    {{"1", "23456", "23456"}, {"2", "13456", "13456"}, {"23456", "1", "23456"}}};
// Pick 1 sits in a different place in each block, so its 60 tickets are all distinct.
constexpr std::array<Formation, 3> SingleTrifecta{
    {{"1", "23456", "23456"}, {"23456", "1", "23456"}, {"23456", "23456", "1"}}};

// Horse 5 gives "05", so every horse takes two characters of a six-character code.
std::string twoDigits(int horse) { return ZypHen::ZeroPad(std::to_string(horse), 2); }

// Every ticket of the formations in order, written into the code slots. A formation with an
// empty third list has two places.
template <std::size_t N, class MakeCode>
void writeTickets(std::span<const Formation> formations, const BetPlan& plan, std::array<std::string, N>& codes,
                  MakeCode makeCode)
{
    std::size_t slot = 0;
    // The position character indexes the picks, so '1' reads picks[0] and '6' reads picks[5].
    const auto horse = [&plan](char position) { return plan.picks[position - '1']; };
    // Tickets beyond the N slots are dropped rather than written past the array.
    const auto put = [&](std::string code) {
        if (slot < N)
            codes[slot++] = std::move(code);
    };
    for (const Formation& f : formations) {
        for (const char a : f[0]) {
            for (const char b : f[1]) {
                if (b == a)
                    continue;
                // For a two-place formation, the third horse is passed as 0 and ignored. The inner
                // loop over the empty list then adds nothing.
                if (f[2].empty())
                    put(makeCode(horse(a), horse(b), 0));
                for (const char c : f[2]) {
                    if (c != a && c != b)
                        put(makeCode(horse(a), horse(b), horse(c)));
                }
            }
        }
    }
}

// Adapters give the two-horse codes the three-int shape that writeTickets calls.
std::string quinella(int a, int b, int) { return QuinellaCode(a, b); }
std::string exacta(int a, int b, int) { return ExactaCode(a, b); }

}  // namespace

// Sorting the pair makes 5-12 and 12-5 the same quinella code.
std::string QuinellaCode(int a, int b) { return twoDigits(std::min(a, b)) + twoDigits(std::max(a, b)) + "00"; }

std::string ExactaCode(int first, int second) { return twoDigits(first) + twoDigits(second) + "00"; }

std::string TrifectaCode(int first, int second, int third)
{
    return twoDigits(first) + twoDigits(second) + twoDigits(third);
}

void FillCodes(BetPlan& plan)
{
    // Resetting first means a switch to SingleAxis leaves no stale quinella codes from an earlier
    // Standard plan.
    plan.quinellaCodes.fill(std::string(UnusedCode));
    plan.exactaCodes.fill(std::string(UnusedCode));
    plan.trifectaCodes.fill(std::string(UnusedCode));
    if (plan.layout == BetLayout::SingleAxis) {
        writeTickets(SingleExacta, plan, plan.exactaCodes, exacta);
        writeTickets(SingleTrifecta, plan, plan.trifectaCodes, TrifectaCode);
        return;
    }
    writeTickets(StandardQuinella, plan, plan.quinellaCodes, quinella);
    writeTickets(StandardExacta, plan, plan.exactaCodes, exacta);
    writeTickets(StandardTrifecta, plan, plan.trifectaCodes, TrifectaCode);
}

}  // namespace marovel
