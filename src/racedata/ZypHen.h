#pragma once

// The code tables of the data service's records and the small number and width helpers every
// reader uses. All functions are pure. Codes are compared as whole strings exactly as cut; all
// texts are UTF-8 (widths are counted in CP932 bytes).

#include <optional>
#include <string>
#include <string_view>

namespace ZypHen {

// Numbers
int SafeInt(std::string_view text);        // 0 when not a valid integer (spaces included)
int SafeIntOr1(std::string_view text);     // 1 when not a valid integer
double SafeFloat(std::string_view text);   // 0 when not a valid number
std::string NumberText(std::string_view text);  // decimal text of SafeInt: "07" -> "7"
std::string RightAlign2(std::string_view text); // " 7", "12"
std::string CircledNumber(int n);          // 1..18 -> ①..⑱, else empty
// The strict conversions behind SafeInt and SafeFloat: a sign and digits only, no spaces.
std::optional<int> TryInt(std::string_view text);
std::optional<double> TryFloat(std::string_view text);

// Widths (CP932 bytes)
std::string PadLeft(std::string_view text, int width);
std::string PadRight(std::string_view text, int width);
std::string ZeroPad(std::string_view text, int width);
std::string DropLast(std::string_view text, int n);  // drops the last n CP932 bytes
std::string AddPathDelimiter(std::string_view folder);

// Code tables
std::string WeekdayText(std::string_view code);
std::string RaceKindText(std::string_view code);
std::string WeightRuleText(std::string_view code);
std::string HandicapMark(std::string_view code);
std::string GradeText(std::string_view code);
std::string ClassText(std::string_view code);
std::string PastClassText(std::string_view classCode, std::string_view gradeCode);
std::string ConditionText(std::string_view code);
std::string DesignationText(std::string_view code);
std::string DirectionText(std::string_view code);
std::string CourseSideText(std::string_view code);
std::string CourseVariantText(std::string_view code);
std::string SurfaceText(std::string_view obstacleFlag, std::string_view turfFlag);
int SurfaceNumber(std::string_view surfaceText);
std::string SurfaceFromNumber(int number);
std::string TrackConditionText(std::string_view code);
std::string PaceText(std::string_view code);
std::string SexText(std::string_view code);
std::string CoatColourText(std::string_view code);
std::string HorseMarkText(std::string_view code);
std::string TrainerBaseText(std::string_view code);
std::string StraightPositionText(std::string_view code);
std::string CourseNameOf(std::string_view code);
std::string CourseCodeOf(std::string_view courseName);
std::string BreedingAreaText(std::string_view code);
std::string PassingOrderText(std::string_view code, bool noDash, bool bold);

// Text
std::string AbbreviateRaceName(std::string_view raceName);
std::string ToFullWidth(std::string_view text);
std::string ToHalfWidth(std::string_view text);

}  // namespace ZypHen
