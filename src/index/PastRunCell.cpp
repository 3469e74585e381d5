/*
 * Builds the text of one past run as three lines joined by "<BR>": course, date, race, jockey and
 * popularity; surface, distance, course side, time, finish, other horse and margin; pace, corner
 * order, runner count and horse number. Each piece is padded or cut to a fixed width, and blank
 * values become dashes of the same width so that the cells line up.
 */
#include "index/PastRunCell.h"

#include "racedata/Cp932.h"
#include "racedata/Numbers.h"
#include "racedata/ZypHen.h"

#include <string_view>

namespace marovel {
namespace past = layout::past;
using namespace ZypHen;

namespace {

// Replaces the whole piece when it equals the blank form (" 0人" -> "--人").
std::string unlessBlank(std::string piece, std::string_view blank, std::string_view replacement)
{
    return piece == blank ? std::string(replacement) : piece;
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to)
{
    // The search resumes after the inserted text, so a replacement containing the searched text is
    // not replaced again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

bool isCentralCourse(std::string_view code)
{
    // Only the two-character codes "00" to "09" count as central.
    return code.size() == 2 && code[0] == '0' && code[1] >= '0' && code[1] <= '9';
}

std::string courseLetter(const PastRun& run)
{
    const std::string name = CourseNameOf(run.raw(past::CourseCode));
    // 中京 is shown as 名; other courses show the left two-byte width of their name.
    return name == "中京" ? "名" : leftBytes(name, 2);
}

std::string raceLabel(const PastRun& run)
{
    const std::string_view classCode = run.raw(past::ClassCode);
    std::string base;
    bool numeric = false;
    if (classCode == "00001")
        base = "新馬";
    else if (classCode == "00002")
        base = "未出走";
    else if (classCode == "00003")
        base = "未勝利";
    else if (classCode == "00004")
        base = GradeText(run.raw(past::GradeCode));
    else {
        // Other class codes are read as a number from their first four characters; a zero becomes
        // no text.
        base = std::to_string(SafeInt(classCode.substr(0, 4)));
        numeric = true;
    }
    if (base == "0")
        base.clear();

    const std::string name6 = toUtf8(run.raw(past::RaceName).substr(0, 6));
    // A race name of six spaces counts as no name. With a name, central-course runs add the class
    // text and other runs show the name alone.
    if (name6 != "      ")
        return isCentralCourse(run.raw(past::CourseCode)) ? name6 + base : name6;
    // Without a name, a numeric class of 100 or more gets 万: code "05000" reads "0500", which is
    // 500, and gives "500万"; 1 to 99 gives nothing.
    if (numeric && !base.empty()) {
        const int value = SafeInt(base);
        if (value >= 100)
            return base + "万";
        if (value >= 1)
            return {};
    }
    return base;
}

std::string jockeyAndWeight(const PastRun& run)
{
    const std::string jockey = trimText(toUtf8(run.raw(past::Jockey).substr(0, 6)));
    return jockey + HandicapMark(run.raw(past::WeightRuleCode)) + run.text(past::WeightKg) + "." +
           run.text(past::WeightTenths);
}

std::string countPiece(int value, std::string_view unit)
{
    // Example: 3 with 人 gives " 3人", 12 gives "12人" and 0 gives "--人", always two characters
    // before the unit.
    const std::string piece = PadLeft(std::to_string(value), 2) + std::string(unit);
    return unlessBlank(piece, " 0" + std::string(unit), "--" + std::string(unit));
}

std::string lineOne(const PastRun& run)
{
    const std::string date = run.text(past::Date);
    // An eight-character YYYYMMDD date gives "MM/DD"; a shorter date leaves the piece empty.
    const std::string monthDay = date.size() >= 8 ? date.substr(4, 2) + "/" + date.substr(6, 2) : std::string();
    return courseLetter(run) + monthDay + " " + PadRight(raceLabel(run), 10) + " " + PadRight(jockeyAndWeight(run), 11) +
           " " + countPiece(run.integer(past::Popularity), "人");
}

std::string marginText(const PastRun& run, int finish)
{
    const std::string_view raw = run.raw(past::Margin);
    if (raw == "   ")
        return {};
    // The margin is stored in tenths: "012" gives 1.2, shown as "(1.2)", or "(-1.2)" for a winner.
    const double seconds = SafeInt(raw) / 10.0;
    // 998 means no margin; checked on the unsigned value so that a winner's 998 is not shown either.
    if (FormatOneDecimal(seconds) == "99.8")
        return {};
    return "(" + FormatOneDecimal(finish == 1 ? -seconds : seconds) + ")";
}

std::string lineTwo(const PastRun& run, int surfaceCode)
{
    // Only the first two digits of the distance are kept: 1600 gives "16".
    const std::string distance = std::to_string(run.integer(past::Distance)).substr(0, 2);
    const std::string course = CourseSideText(run.raw(past::CourseSideCode)) + CourseVariantText(run.raw(past::RailPositionCode));
    // A blank time becomes "----" at the same four-character width.
    const std::string time = unlessBlank(PadLeft(trimText(run.text(past::FinishingTime)), 4), "    ", "----");
    const int finish = run.integer(past::FinishingPosition);
    // The other horse's name is read from 18 bytes, trimmed, made half-width and cut to 8.
    const std::string other = leftBytes(ToHalfWidth(trimText(toUtf8(run.raw(past::OtherHorse).substr(0, 18)))), 8);
    return SurfaceFromNumber(surfaceCode) + distance + PadRight(course, 6) + " " + time + " " + countPiece(finish, "着") + " " +
           other + marginText(run, finish);
}

std::string cornersPiece(const PastRun& run, bool valid)
{
    const std::string joined = PassingOrderText(run.raw(past::Corner1), false, false) +
                               PassingOrderText(run.raw(past::Corner2), false, false) +
                               PassingOrderText(run.raw(past::Corner3), false, false) +
                               PassingOrderText(run.raw(past::Corner4), true, valid);
    // With no corner positions at all the piece is 13 spaces, so the counts after it keep their
    // place.
    if (trimText(joined).empty())
        return std::string(13, ' ');
    return valid ? "[<font color=\"#FF0000\">" + joined + "</font>]" : "[" + joined + "]";
}

std::string lineThree(const PastRun& run, bool valid)
{
    std::string pace = PaceText(run.raw(past::PaceCode)) + "前" + run.text(past::FirstHalfSeconds) + "." +
                       run.text(past::FirstHalfTenths) + "後" + run.text(past::LastThreeSeconds) + "." +
                       run.text(past::LastThreeTenths);
    // A missing half time reads "  . " and is replaced by "--.-" after 前 or 後.
    pace = replaceAll(replaceAll(pace, "前  . ", "前--.-"), "後  . ", "後--.-");
    return PadRight(pace, 13) + cornersPiece(run, valid) + " " + countPiece(run.integer(past::RunnerCount), "ﾄ") + " " +
           countPiece(run.integer(past::HorseNumber), "ｹﾞ");
}

}  // namespace

std::string BuildPastRunCell(const PastRun& run, int surfaceCode, bool valid)
{
    return lineOne(run) + "<BR>" + lineTwo(run, surfaceCode) + "<BR>" + lineThree(run, valid);
}

}  // namespace marovel
