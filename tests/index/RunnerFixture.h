#pragma once

// Builds horse lines for the analysis tests by naming the fields of each past run.

#include "racedata/RecordLayout.h"
#include "racedata/SampleParts.h"

#include <vector>
#include <string>
#include <string_view>
#include <utility>

namespace marovel::testing {

using FieldValues = std::vector<std::pair<layout::Field, std::string_view>>;

// A past run at 中山 on turf, finished 2nd of 16, corners 3-3-2-2, unless the values say otherwise.
inline const FieldValues& ordinaryRun()
{
    namespace p = layout::past;
    static const FieldValues values = {
        {p::CourseCode, "05"}, {p::Date, "20261115"}, {p::ObstacleFlag, "0"}, {p::TurfFlag, "1"},
        {p::ClassCode, "01000"}, {p::GradeCode, " "}, {p::WeightRuleCode, "01"}, {p::CourseSideCode, "1"},
        {p::RailPositionCode, "1"}, {p::Distance, "1800"}, {p::RunnerCount, "16"}, {p::PaceCode, "1"},
        {p::GoingCode, "0"}, {p::HorseNumber, "07"}, {p::WeightKg, "57"}, {p::WeightTenths, "0"},
        {p::Jockey, "武豊"}, {p::Popularity, "03"}, {p::FinishingPosition, "02"}, {p::FinishingTime, "1478"},
        {p::Margin, "003"}, {p::FirstHalfSeconds, "35"}, {p::FirstHalfTenths, "2"}, {p::LastThreeSeconds, "34"},
        {p::LastThreeTenths, "1"}, {p::Corner1, "03"}, {p::Corner2, "03"}, {p::Corner3, "02"}, {p::Corner4, "02"},
        {p::OtherHorse, "ドウデュース"},
    };
    return values;
}

class HorseLineBuilder {
public:
    HorseLineBuilder() : record_(layout::horse::Length) { record_.text(layout::horse::HorseName, "テストホース"); }

    // Fills block j with the ordinary run, then applies the overrides.
    HorseLineBuilder& run(int j, const FieldValues& overrides = {})
    {
        for (const auto& [field, value] : ordinaryRun())
            record_.text(layout::past::inBlock(field, j), value);
        return set(j, overrides);
    }

    // Changes fields of block j, keeping the rest.
    HorseLineBuilder& set(int j, const FieldValues& values)
    {
        for (const auto& [field, value] : values)
            record_.text(layout::past::inBlock(field, j), value);
        return *this;
    }

    // Sets fields of the horse line outside the past-run blocks.
    HorseLineBuilder& horse(const FieldValues& values)
    {
        for (const auto& [field, value] : values)
            record_.text(field, value);
        return *this;
    }

    const std::string& line() const { return record_.bytes(); }

private:
    sample::Record record_;
};

}  // namespace marovel::testing
