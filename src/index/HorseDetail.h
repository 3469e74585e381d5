#pragma once

// The texts of the horse detail window for one runner of the race on display: the runner list,
// the upper panel (profile, connections, pedigree, prize money, running-style counts, records) and
// the table of the last five runs with the kind of every row, which decides its colour.

#include "index/RaceComputation.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace marovel {

inline constexpr int DetailGridColumns = 17;
inline constexpr int DetailGridRows = 5;  // data rows: the oldest run first

struct DetailColumn {
    std::string_view header;
    int width;  // pixels before the columns are fitted
    bool rightAligned;
};
// Grid2's columns; the headers of 体重, 馬番 and 着差 end in a full-width space.
extern const std::array<DetailColumn, DetailGridColumns> DetailColumns;

// Row kinds, kept per row for its colour.
enum class DetailRowKind {
    Ordinary = 0,
    LocalCourse = 1,  // a run outside the ten central courses: dark red text
    NoTime = 2,       // a central-course run without a time: grey text
    Jump = 3,         // a central-course jump race
};
std::string_view DetailRowColour(DetailRowKind kind);  // "#800000", "#808080" or "" (default)

struct DetailLabel {
    std::string_view name;  // the control's name: lblSeinen, lbl2, lbl1000d ...
    std::string_view caption;  // the caption beside it ("" where the window shows none)
    std::string text;
};

using DetailRow = std::array<std::string, DetailGridColumns>;

struct HorseDetail {
    std::vector<std::string> cmbBamei;  // every runner: PadLeft(horse, 2) + " " + name
    int horse = 0;                      // the runner shown
    std::vector<DetailLabel> panel;     // lblSeinen ... lblKyakusitu, in window order
    std::vector<DetailLabel> records;   // lbl1 ... lbl10, lbl1000 ... lbl2400, lbl1000d ... lbl2400d
    std::array<DetailRow, DetailGridRows> grid;  // column 0 is the row header
    std::array<DetailRowKind, DetailGridRows> rowKinds{};

    // The text of a panel or record label by name; empty when there is none.
    std::string text(std::string_view name) const;
};

// The caption beside a record label ("全芝" for lbl2); empty for an unknown name.
std::string_view DetailRecordCaption(std::string_view name);

// "  3  2  1 10": four counts, each right-aligned to three characters.
std::string RecordText(int first, int second, int third, int unplaced);

// The texts for horse number `horse` of the computed race. Fails with the message of a strict
// conversion (prize money, running-style counts, the date of a past run) naming the bad value.
Result<HorseDetail> BuildHorseDetail(const RaceDayData& day, const ComputedRace& race, int horse);

}  // namespace marovel
