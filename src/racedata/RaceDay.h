#pragma once

// The race day: the raw lines of the four data files, and the decoded header of every race.
// Runners are not decoded at load time; RunnerInfo and PastRun read them when a race is shown.

#include "racedata/Error.h"
#include "racedata/LineTable.h"
#include "racedata/RecordLayout.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace marovel {

inline constexpr int MaxRaces = 39;
inline constexpr int MaxRunners = 1000;
inline constexpr int MaxOddsLines = 40;

inline constexpr std::string_view RaceFileName = "zyp_den1.uq2";
inline constexpr std::string_view EntryFileName = "zyp_den2.uq2";
inline constexpr std::string_view HorseFileName = "zyp_uma.uq2";
inline constexpr std::string_view OddsFileName = "zyp_ods.uq2";

// Raw field access shared by the record views. Texts are decoded to UTF-8.
class RecordView {
public:
    explicit RecordView(std::string_view line = {}) : line_(line) {}
    std::string_view line() const { return line_; }
    std::string_view raw(layout::Field f) const;
    std::string text(layout::Field f) const;     // decoded, untrimmed
    std::string trimmed(layout::Field f) const;  // decoded, trimmed
    int integer(layout::Field f) const;          // SafeInt of the field
    Result<int> strictInteger(layout::Field f) const;  // fails naming the bad value

private:
    std::string_view line_;
};

// The decoded header of one race, built once when the race lines are read.
struct RaceInfo {
    std::string dateText;        // 2008/06/01(日)
    std::string courseName;
    std::string meetingLabel;
    std::string runnerCountText;
    std::string raceNumberText;
    std::string distanceText;
    std::string surfaceName;
    std::string courseSideName;
    std::string classLabel;
    std::string gradeLabel;
    std::string gradeSuffix;     // gradeLabel + " " for G1 to G3, else empty
    std::string editionText;     // the edition and race name part of title1
    std::string title1;
    std::string title2;
    std::string summaryText;
    std::string menuCaption;
};

RaceInfo MakeRaceInfo(std::string_view raceLine);

// One past-run block of a horse line (j = 0 is the most recent run).
class PastRun : public RecordView {
public:
    PastRun(std::string_view horseLine, int block) : RecordView(horseLine), block_(block) {}
    int block() const { return block_; }
    std::string_view raw(layout::Field f) const { return RecordView::raw(layout::past::inBlock(f, block_)); }
    std::string text(layout::Field f) const { return RecordView::text(layout::past::inBlock(f, block_)); }
    std::string trimmed(layout::Field f) const { return RecordView::trimmed(layout::past::inBlock(f, block_)); }
    int integer(layout::Field f) const { return RecordView::integer(layout::past::inBlock(f, block_)); }
    Result<int> strictInteger(layout::Field f) const { return RecordView::strictInteger(layout::past::inBlock(f, block_)); }

private:
    int block_;
};

// One runner: its entry line and its horse line, matched by position.
struct RunnerInfo {
    RecordView entry;
    RecordView horse;
    int horseNumber = 0;  // 1-based
    PastRun pastRun(int j) const { return PastRun(horse.line(), j); }
};

// The runner range of a race, by the join rule.
struct RunnerRange {
    int first = 0;  // index into entryLines / horseLines of horse number 1
    int count = 0;
};

class RaceDayData {
public:
    RaceDayData();

    int raceCount = 0;
    LineTable raceLines;   // MaxRaces
    LineTable entryLines;  // MaxRunners
    LineTable horseLines;  // MaxRunners, parallel to entryLines
    LineTable oddsLines;   // MaxOddsLines
    std::vector<RaceInfo> races;          // MaxRaces, same index as raceLines
    int currentRace = -1;
    int firstRunner = 0;
    int lastRunner = -1;

    // Lines dropped by the last load because a file held more records than the capacities, and
    // how many of them were race lines.
    int droppedLines = 0;
    int droppedRaces = 0;

    // Race k's runners: the sum of the runner counts of races 0..k-1, and race k's count. The
    // counts are read strictly; a bad one fails with a message naming it.
    Result<RunnerRange> runnerRange(int race) const;
    RunnerInfo runner(const RunnerRange& range, int horseNumber) const;
    // Race k's odds line when its race key equals the race line's, else nothing.
    std::string_view matchingOddsLine(int race) const;
};

// Reads the data folder into the race day. True when the race, entry and horse files were all
// read; the odds file is read whenever it exists. Lines beyond those read keep their contents.
bool LoadDataSet(RaceDayData& day, const std::filesystem::path& dataFolder);

// What the user is told when the last load dropped lines beyond the capacities (the races and
// the lines not read); empty when nothing was dropped.
std::string DroppedLinesMessage(const RaceDayData& day);

// The strict integer conversion: fails with a message that names the value.
Result<int> StrictInt(std::string_view text);
// The same for ten-digit amounts of money.
Result<long long> StrictInt64(std::string_view text);

// Like LoadDataSet, but a race, entry or horse file that exists and cannot be read fails with a
// message naming it and the system's reason instead of reading as no race day.
Result<bool> ReadDataSet(RaceDayData& day, const std::filesystem::path& dataFolder);

// A race as the user knows it: course, race number and "R" (東京11R).
std::string RaceLabel(const RaceInfo& race);

// A strict conversion's failure with where the value stands added after its own text: the file,
// the line (0-based index given) and the race, with the horse number when it is a runner's.
Error InRecord(Error e, std::string_view fileName, int lineIndex, const RaceInfo& race, int horseNumber = 0);

}  // namespace marovel
