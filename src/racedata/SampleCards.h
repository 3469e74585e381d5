#pragma once

// The sample days' race cards and the pieces that turn them into race, entry and odds lines:
// shared by the single sample day and the sample season.

#include "racedata/SampleParts.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace marovel::sample {

// One race of a course's card. Surface: 'S' turf, 'D' dirt, 'J' jump.
struct CardRace {
    std::string_view kind;
    std::string_view classCode;
    char surface;
    int distance;
    std::string_view side;  // course side code; blank on dirt
    std::string_view name;
    std::string_view grade;
    bool localGrade;
    int edition;
    std::string_view weightRule;
    std::string_view condition;
    std::string_view designation;
};

struct CourseCard {
    std::string_view code;
    int meeting;
    int day;
    std::string_view direction;
    int firstPost;  // minutes after midnight
    std::array<CardRace, 12> races;
};

// Three central courses on one December Sunday, with the usual run of maidens, newcomers,
// conditions races, specials and one graded race each. The jump races come mid-card, as they do on
// a real card, so that the day opens on a flat race with its course table.
inline constexpr std::array<CourseCard, 3> Cards{{
    {"05", 5, 4, "0", 605,
     {{{"1", "00003", 'D', 1200, " ", "", " ", false, 0, "01", "04", "  "},
       {"1", "00003", 'S', 1600, "1", "", " ", false, 0, "01", "04", "  "},
       {"1", "00001", 'D', 1800, " ", "", " ", false, 0, "01", "04", "  "},
       {"1", "00001", 'S', 2000, "0", "", " ", false, 0, "01", "04", "  "},
       {"8", "00003", 'J', 2880, " ", "", " ", false, 0, "03", "  ", "  "},
       {"3", "05000", 'D', 1200, " ", "", " ", false, 0, "03", "04", "04"},
       {"3", "05000", 'S', 1200, "1", "", " ", false, 0, "03", "03", "04"},
       {"3", "10000", 'D', 1800, " ", "", " ", false, 0, "03", "04", "04"},
       {"3", "10000", 'S', 2000, "0", "冬至特別", " ", false, 0, "03", "04", "01"},
       {"3", "16000", 'D', 1200, " ", "北斗ステークス", " ", false, 0, "02", "04", "01"},
       {"3", "00004", 'S', 1600, "1", "ホワイトベイステークス", "2", false, 12, "02", "29", "02"},
       {"3", "05000", 'D', 1800, " ", "", " ", false, 0, "03", "04", "04"}}}},
    {"01", 5, 4, "0", 601,
     {{{"1", "00003", 'D', 1200, " ", "", " ", false, 0, "01", "04", "  "},
       {"1", "00003", 'D', 1800, " ", "", " ", false, 0, "01", "04", "  "},
       {"1", "00003", 'S', 1400, "0", "", " ", false, 0, "01", "03", "  "},
       {"1", "00001", 'S', 1600, "1", "", " ", false, 0, "01", "04", "  "},
       {"1", "00001", 'D', 1400, " ", "", " ", false, 0, "01", "04", "  "},
       {"3", "05000", 'D', 1400, " ", "", " ", false, 0, "03", "04", "04"},
       {"3", "05000", 'S', 2000, "0", "", " ", false, 0, "03", "04", "04"},
       {"3", "10000", 'D', 1800, " ", "", " ", false, 0, "03", "04", "04"},
       {"3", "10000", 'S', 1800, "1", "赤レンガ特別", " ", false, 0, "03", "04", "01"},
       {"3", "16000", 'D', 2000, " ", "ガーネットカップ", " ", false, 0, "02", "04", "01"},
       {"1", "00004", 'S', 1600, "1", "ルミナスジュベナイルＦ", "0", false, 8, "01", "35", "01"},
       {"3", "10000", 'D', 1200, " ", "", " ", false, 0, "03", "04", "04"}}}},
    {"02", 4, 4, "1", 595,
     {{{"1", "00003", 'D', 1400, " ", "", " ", false, 0, "01", "04", "  "},
       {"1", "00003", 'S', 2000, "0", "", " ", false, 0, "01", "04", "  "},
       {"1", "00001", 'S', 1400, "0", "", " ", false, 0, "01", "04", "  "},
       {"8", "00004", 'J', 3000, " ", "冬桜ジャンプステークス", "5", false, 5, "00", "04", "  "},
       {"3", "05000", 'D', 1800, " ", "", " ", false, 0, "03", "04", "04"},
       {"3", "05000", 'S', 1200, "0", "", " ", false, 0, "03", "04", "04"},
       {"3", "05000", 'D', 1200, " ", "", " ", false, 0, "03", "03", "04"},
       {"3", "10000", 'S', 1600, "0", "", " ", false, 0, "03", "04", "04"},
       {"3", "10000", 'D', 1400, " ", "知多特別", " ", false, 0, "03", "04", "01"},
       {"3", "16000", 'S', 2000, "0", "トリトンレーシングカップ", " ", false, 0, "02", "04", "01"},
       {"3", "00004", 'D', 1800, " ", "サザンクロスカップ", "2", true, 15, "00", "25", "  "},
       {"3", "05000", 'S', 1400, "0", "", " ", false, 0, "03", "04", "04"}}}},
}};

// The date a card is run on; meetingDay 0 keeps the card's own day of the meeting.
struct CardDate {
    int year;
    int month;
    int day;
    std::string_view weekdayCode;  // "01" Saturday, "02" Sunday
    int meetingDay;
};

// Where the races of a day of the given size come from: a course, a race of its card and the
// race number it runs under.
struct CardSlot {
    int course;
    int cardIndex;
    int raceNumber;
};
std::vector<CardSlot> cardSlots(int races);

std::string twoDigits(int v);
int runnerCountFor(Rng& rng, const CardRace& c);
std::string raceLine(const CourseCard& card, const CardRace& c, int raceNumber, int runners, const CardDate& date);
int frameOf(int horseNumber, int runners);
int weightTenths(Rng& rng, const CardRace& c, int sexCode);
std::string entryLine(std::string_view key, const SampleHorse& h, int horseNumber, int runners, int weight,
                      std::string_view jockey, Rng& rng);
// Forecast odds from the runners' ability (higher is stronger); oddsTenths, when given, receives
// each runner's odds as a reader takes them.
std::string oddsLine(std::string_view key, const std::vector<int>& ability, Rng& rng, std::vector<int>* oddsTenths = nullptr);
Tendency tendencyFor(Rng& rng);
RaceContext contextFor(const CourseCard& card, const CardRace& c, int dateDays);
// Indexes into jockeyNames() in a random order: no jockey rides twice in a race.
std::vector<int> shuffledJockeys(Rng& rng);

}  // namespace marovel::sample
