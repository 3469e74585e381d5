#pragma once

// The kind of a data file from its name, and the age class of a dated name against today's
// month (passed in, so that tests fix it).

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marovel {

struct YearMonth {
    int year = 0;   // e.g. 2009
    int month = 0;  // 1..12
};

struct DataFileKindRow {
    std::string_view longPrefix;
    std::string_view shortPrefix;  // tried only for names that do not begin with "uq3"
    std::string_view kind;
    bool dated;
};

// Tried in this order; the first match wins.
inline constexpr std::array<DataFileKindRow, 13> DataFileKinds = {{
    {"uq3_nd", "nd", "特別登録出走予定馬", true},
    {"uq3_mb", "mb", "コメント(出馬用)", true},
    {"uq3_lb", "lb", "コメント(成績用)", true},
    {"uq3_kd", "kd", "確定オッズ", true},
    {"uq3_jb", "j", "予想オッズ", true},
    {"uq3_ib", "ib", "成績+競走馬", true},
    {"uq3_hz", "hz", "出馬表+競走馬(日曜重賞付)", true},
    {"uq3_hb", "hb", "出馬表+競走馬", true},
    {"uq3_gsyu", "gsyu", "種牡馬", false},
    {"uq3_fket5", "fket5", "5代血統図", false},
    {"uq3_fket.", "fket.", "3代血統図", false},
    {"uq3_ekyu", "ekyu", "厩舎", false},
    {"uq3_dkis", "dkis", "騎手", false},
}};

struct DataFileClass {
    std::string kind;   // empty when not recognised
    int dateClass = 0;  // 0, 1 or 2 (see DateClass)
    bool recognised = false;
};

// 1 when the name's yymm (the four characters six before its first ".") is this month or next
// month, 2 when it is the previous month, 0 otherwise or when the first "." is at position 5 or earlier.
int DateClass(std::string_view name, YearMonth today);

DataFileClass ClassifyDataFile(std::string_view name, YearMonth today);

// The first path whose file name begins with "uq3_hb" or "uq3_hz": the race card to import.
std::optional<std::filesystem::path> FirstRaceCard(const std::vector<std::filesystem::path>& fetched);

}  // namespace marovel
