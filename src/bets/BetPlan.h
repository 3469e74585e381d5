#pragma once

// The bets of one race: six picks in order of importance, the layout of the bet panel and the
// ticket codes the export files write.

#include <array>
#include <string>
#include <string_view>

namespace marovel {

enum class BetLayout {
    Standard = 0,      // two axes: pick 1 and pick 2
    SingleAxis = 1,    // filter mode, no front-runner longshot: pick 1 with five partners
    LongshotAxis = 2,  // filter mode, pick 2 is a front-runner longshot
};

inline constexpr std::string_view UnusedCode = "000000";

struct BetPlan {
    std::array<int, 6> picks{};  // horse numbers of pick 1 to 6; 0 where none was picked
    BetLayout layout = BetLayout::Standard;
    // Six-character codes: two-digit horse numbers, "00" filling.
    std::array<std::string, 9> quinellaCodes = filled<9>();
    std::array<std::string, 10> exactaCodes = filled<10>();
    std::array<std::string, 60> trifectaCodes = filled<60>();

    bool hasPicks() const { return picks[0] > 0; }

private:
    template <std::size_t N>
    static std::array<std::string, N> filled()
    {
        std::array<std::string, N> codes;
        codes.fill(std::string(UnusedCode));
        return codes;
    }
};

std::string_view layoutName(BetLayout layout);  // "Standard", "SingleAxis", "LongshotAxis"

// "rank=" + the picks from pick 1 up to the first 0, joined by ","; empty when pick 1 is 0.
std::string rankText(const BetPlan& plan);

}  // namespace marovel
