/*
 * Reads the race, entry, horse and odds files of a data folder into a RaceDayData and decodes each
 * race line once into a RaceInfo of display texts. RecordView cuts fields out of a line by the
 * layout tables, and MakeRaceInfo builds the titles, summary and menu caption from them. A race's
 * runners are found later: runnerRange adds up the strict runner counts of the earlier races, and
 * runner picks the entry and horse lines at that offset. InRecord turns a failed strict read into
 * a message naming the file, the line and the race.
 */
#include "racedata/RaceDay.h"

#include "racedata/Cp932.h"
#include "racedata/FileIo.h"
#include "racedata/ZypHen.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace marovel {
namespace fs = std::filesystem;
namespace race = layout::race;
using namespace ZypHen;

namespace {
constexpr std::string_view FullWidthSpace = "　";

struct Grade {
    std::string label;
    std::string suffix;
};

// G1 to G3 keep their name (in the local-grade form when flagged); every other race is labelled
// by its class.
Grade gradeOf(const RecordView& r)
{
    const std::string grade = GradeText(r.raw(race::GradeCode));
    for (std::string_view g : {"G1", "G2", "G3"}) {
        // The decoded grade must equal the name followed by one space; with the local-grade flag
        // set, G2 gives the label "Jpn(G2)" and the suffix "Jpn(G2) ".
        if (grade == std::string(g) + " ") {
            const std::string label = r.raw(race::LocalGradeFlag) == "1" ? "Jpn(" + std::string(g) + ")" : std::string(g);
            return {label, label + " "};
        }
    }
    // Every other grade leaves the suffix empty, which later texts rely on to show no grade.
    return {ClassText(r.raw(race::ClassCode)), {}};
}

std::string editionTextOf(const RecordView& r, const std::string& gradeSuffix)
{
    const std::string name = r.trimmed(race::RaceName);
    const int edition = r.integer(race::EditionNumber);
    if (edition >= 1) {
        const std::string grade = gradeSuffix.empty() ? std::string() : gradeSuffix.substr(0, gradeSuffix.size() - 1);
        return std::string(FullWidthSpace) + "第" + std::to_string(edition) + "回" + std::string(FullWidthSpace) +
               AbbreviateRaceName(name) + " (" + grade + ")";
    }
    // With no edition number (zero or below) only the abbreviated name is kept, and a blank name
    // gives an empty text.
    return name.empty() ? std::string() : std::string(FullWidthSpace) + AbbreviateRaceName(name);
}

std::string title2Of(const RecordView& r, const RaceInfo& info)
{
    // Reads surfaceName, courseSideName and distanceText from INFO, so MakeRaceInfo must have set
    // them before calling this.
    return r.text(race::Year) + "年" + NumberText(r.raw(race::Month)) + "月" + r.text(race::Day) + "日" +
           WeekdayText(r.raw(race::WeekdayCode)) + " " + RaceKindText(r.raw(race::RaceKindCode)) +
           ClassText(r.raw(race::ClassCode)) + DesignationText(r.raw(race::DesignationCode)) +
           ConditionText(r.raw(race::ConditionCode)) + " " + WeightRuleText(r.raw(race::WeightRuleCode)) + " " +
           info.surfaceName + DirectionText(r.raw(race::DirectionCode)) + info.courseSideName +
           CourseVariantText(r.raw(race::RailPositionCode)) + info.distanceText + "m " +
           NumberText(r.raw(race::RunnerCount)) + "頭";
}

bool present(const fs::path& path)
{
    // The error_code overload makes a path that cannot be inspected read as absent instead of
    // throwing.
    std::error_code ec;
    return fs::exists(path, ec);
}

bool isFile(const fs::path& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}
}  // namespace

// raw is a view into the line itself; text and trimmed decode into new strings, and integer is the
// lenient reading of the raw bytes.
std::string_view RecordView::raw(layout::Field f) const { return cutRaw(line_, f.pos, f.width); }
std::string RecordView::text(layout::Field f) const { return cutField(line_, f.pos, f.width); }
std::string RecordView::trimmed(layout::Field f) const { return trimText(text(f)); }
int RecordView::integer(layout::Field f) const { return SafeInt(raw(f)); }
Result<int> RecordView::strictInteger(layout::Field f) const { return StrictInt(text(f)); }

namespace {
template <class Int>
Result<Int> strictInteger(std::string_view text)
{
    // Leading spaces and a sign are accepted, as the lenient reader does; nothing may follow the digits.
    std::string_view s = text;
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    // from_chars takes no plus sign, so one is stripped; "+-5" is kept whole so that it fails
    // rather than reading as -5.
    if (s.starts_with('+') && !s.starts_with("+-"))
        s.remove_prefix(1);
    Int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // An all-space text leaves S empty, trailing characters such as "12a" stop END short, and a
    // value beyond Int fails with result_out_of_range; the message quotes the text as given.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        return fail(ErrorCode::BadValue, "「" + std::string(text) + "」は有効な整数ではありません。");
    return value;
}
}  // namespace

Result<int> StrictInt(std::string_view text) { return strictInteger<int>(text); }
Result<long long> StrictInt64(std::string_view text) { return strictInteger<long long>(text); }

RaceInfo MakeRaceInfo(std::string_view raceLine)
{
    const RecordView r(raceLine);
    RaceInfo info;
    info.dateText = r.text(race::Year) + "/" + r.text(race::Month) + "/" + r.text(race::Day) +
                    WeekdayText(r.raw(race::WeekdayCode));
    info.courseName = CourseNameOf(r.raw(race::CourseCode));
    info.meetingLabel = NumberText(r.raw(race::MeetingNumber)) + "回" + info.courseName +
                        NumberText(r.raw(race::MeetingDay)) + "日目";
    info.runnerCountText = r.text(race::RunnerCount);
    info.raceNumberText = r.text(race::RaceNumber);
    info.distanceText = r.text(race::Distance);
    info.surfaceName = SurfaceText(r.raw(race::ObstacleFlag), r.raw(race::TurfFlag));
    info.courseSideName = CourseSideText(r.raw(race::CourseSideCode));
    info.classLabel = ClassText(r.raw(race::ClassCode));
    // The grade must be known before editionTextOf, which uses its suffix.
    auto [label, suffix] = gradeOf(r);
    info.gradeLabel = std::move(label);
    info.gradeSuffix = std::move(suffix);
    info.editionText = editionTextOf(r, info.gradeSuffix);
    // title1 joins the meeting, race number, edition text and start time, so it follows
    // editionText.
    info.title1 = info.meetingLabel + NumberText(r.raw(race::RaceNumber)) + "R" + info.editionText + "  発走" +
                  r.text(race::StartTime);
    info.title2 = title2Of(r, info);
    const std::string name = r.trimmed(race::RaceName);
    const std::string kind = RaceKindText(r.raw(race::RaceKindCode));
    info.summaryText = kind + " " + info.classLabel + " " + WeightRuleText(r.raw(race::WeightRuleCode)) + " " +
                       AbbreviateRaceName(name) + " " + info.gradeSuffix;
    info.menuCaption = info.courseName + info.raceNumberText + "R " + kind + " " + info.classLabel + " " + name +
                       " " + info.gradeSuffix;
    return info;
}

// Every table starts at its full capacity of empty lines, and races has one RaceInfo per race line
// slot.
RaceDayData::RaceDayData()
    : raceLines(MaxRaces), entryLines(MaxRunners), horseLines(MaxRunners), oddsLines(MaxOddsLines), races(MaxRaces)
{
}

Result<RunnerRange> RaceDayData::runnerRange(int race) const
{
    if (race < 0 || race >= raceCount)
        return fail(ErrorCode::Other, "レース番号 " + std::to_string(race) + " はありません。");
    RunnerRange range;
    // Every count up to RACE is checked, so one bad count in an earlier race makes every later
    // race fail too. Counts 16, 12 and 18 give race 2 the range first 28, count 18.
    for (int k = 0; k <= race; ++k) {
        const RecordView r(raceLines[static_cast<size_t>(k)]);
        const auto& info = races[static_cast<size_t>(k)];
        auto count = r.strictInteger(race::RunnerCount);
        if (!count)
            return std::unexpected(InRecord(count.error(), RaceFileName, k, info));
        // A negative count would move later races backwards over earlier ones.
        if (*count < 0)
            return std::unexpected(InRecord(Error{ErrorCode::BadValue, "「" + r.text(race::RunnerCount) + "」は有効な整数ではありません。"},
                                            RaceFileName, k, info));
        if (k < race)
            range.first += *count;
        else
            range.count = *count;
    }
    return range;
}

RunnerInfo RaceDayData::runner(const RunnerRange& range, int horseNumber) const
{
    RunnerInfo info;
    info.horseNumber = horseNumber;
    // Horse number 1 maps to range.first; the sum is taken in long so a large first plus
    // horseNumber cannot overflow int.
    const long index = static_cast<long>(range.first) + horseNumber - 1;
    // A runner count that points past the tables reads as blank lines.
    if (horseNumber >= 1 && index >= 0 && index < MaxRunners) {
        info.entry = RecordView(entryLines[static_cast<size_t>(index)]);
        info.horse = RecordView(horseLines[static_cast<size_t>(index)]);
    }
    return info;
}

std::string_view RaceDayData::matchingOddsLine(int race) const
{
    if (race < 0 || race >= raceCount || race >= MaxOddsLines)
        return {};
    const auto key = [](std::string_view line) { return RecordView(line).raw(layout::odds::RaceKey); };
    // The odds line is paired by index, not searched for; it counts only when its key equals the
    // race line's.
    const std::string_view raceKey = key(raceLines[static_cast<size_t>(race)]);
    const std::string_view odds = oddsLines[static_cast<size_t>(race)];
    // A shortened key identifies nothing: two blank lines must not pair up.
    if (raceKey.size() < static_cast<size_t>(layout::odds::RaceKey.width) || key(odds) != raceKey)
        return {};
    return odds;
}

std::string RaceLabel(const RaceInfo& race)
{
    return race.courseName + std::to_string(ZypHen::SafeInt(race.raceNumberText)) + "R";
}

Error InRecord(Error e, std::string_view fileName, int lineIndex, const RaceInfo& race, int horseNumber)
{
    // Line numbers are shown 1-based, and the note is closed in full-width parentheses.
    e.message += "（" + std::string(fileName) + " の " + std::to_string(lineIndex + 1) + " 行目、" + RaceLabel(race);
    if (horseNumber > 0)
        e.message += " " + std::to_string(horseNumber) + "番";
    e.message += "）";
    return e;
}

Result<bool> ReadDataSet(RaceDayData& day, const fs::path& dataFolder)
{
    const auto at = [&](std::string_view name) { return dataFolder / std::string(name); };
    // LOADED stays false when any of the race, entry or horse files is absent, even if the odds
    // file is read.
    bool loaded = false;
    int dropped = 0;
    int droppedRaces = 0;
    // A folder or an unreadable file under one of the names is reported, not taken for no day.
    if (present(at(RaceFileName)) && present(at(EntryFileName)) && present(at(HorseFileName))) {
        // All three are read before anything is replaced, so a failed read leaves the day as it was.
        auto raceBytes = readFile(at(RaceFileName));
        if (!raceBytes)
            return std::unexpected(raceBytes.error());
        auto entryBytes = readFile(at(EntryFileName));
        if (!entryBytes)
            return std::unexpected(entryBytes.error());
        auto horseBytes = readFile(at(HorseFileName));
        if (!horseBytes)
            return std::unexpected(horseBytes.error());
        // Each file stays one buffer; the lines are views into it.
        const LineTable::Stored races = day.raceLines.storeFront(std::move(*raceBytes));
        // Only the race lines dropped are counted here; DroppedLinesMessage uses this to tell race
        // overflow from runner or odds overflow.
        droppedRaces = races.dropped;
        dropped += races.dropped + day.entryLines.storeFront(std::move(*entryBytes)).dropped +
                   day.horseLines.storeFront(std::move(*horseBytes)).dropped;
        day.raceCount = races.kept;
        // Only the first raceCount RaceInfos are rebuilt; entries past them keep whatever an
        // earlier load left.
        for (int i = 0; i < day.raceCount; ++i)
            day.races[static_cast<size_t>(i)] = MakeRaceInfo(day.raceLines[static_cast<size_t>(i)]);
        loaded = true;
    }
    if (isFile(at(OddsFileName))) {
        // The odds file is optional: a read failure is passed over and the odds lines keep their
        // previous contents.
        if (auto oddsBytes = readFile(at(OddsFileName)))
            dropped += day.oddsLines.storeFront(std::move(*oddsBytes)).dropped;
    }
    // Both counts are set on every call, so a call that loads nothing reports at most the odds
    // lines dropped.
    day.droppedLines = dropped;
    day.droppedRaces = droppedRaces;
    return loaded;
}

std::string DroppedLinesMessage(const RaceDayData& day)
{
    if (day.droppedLines <= 0)
        return {};
    const std::string lines = "計" + std::to_string(day.droppedLines) + "行";
    // A race overflow takes precedence: the message then names the races not read and folds all
    // dropped lines into one total.
    if (day.droppedRaces > 0)
        return "レース数が上限の" + std::to_string(MaxRaces) + "を超えています。" + std::to_string(MaxRaces + 1) +
               "番目以降の" + std::to_string(day.droppedRaces) + "レースを読み込みませんでした（" + lines + "）。";
    return "データ件数が上限（出走馬" + std::to_string(MaxRunners) + "頭、オッズ" + std::to_string(MaxOddsLines) +
           "レース）を超えています。" + lines + "を読み込みませんでした。";
}

// Any read error becomes false, the same as a folder holding no race day.
bool LoadDataSet(RaceDayData& day, const fs::path& dataFolder) { return ReadDataSet(day, dataFolder).value_or(false); }

}  // namespace marovel
