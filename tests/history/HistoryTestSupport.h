#pragma once

// Helpers of the history tests: fields written into raw record lines through the layout tables.

#include "racedata/Cp932.h"
#include "racedata/RecordLayout.h"

#include <string>
#include <string_view>

namespace marovel::test {

// Text (UTF-8, encoded to CP932) left-aligned and padded with spaces into the field.
inline void putText(std::string& line, layout::Field f, std::string_view utf8)
{
    std::string bytes = toCp932(std::string(utf8));
    bytes.resize(static_cast<size_t>(f.width), ' ');
    if (line.size() < static_cast<size_t>(f.pos - 1 + f.width))
        line.resize(static_cast<size_t>(f.pos - 1 + f.width), ' ');
    line.replace(static_cast<size_t>(f.pos - 1), bytes.size(), bytes);
}

// A number right-aligned with zeros.
inline void putNumber(std::string& line, layout::Field f, long long value)
{
    std::string digits = std::to_string(value);
    digits.insert(0, static_cast<size_t>(f.width) - std::min(digits.size(), static_cast<size_t>(f.width)), '0');
    putText(line, f, digits);
}

// One past-run block j of a horse line: course, date (yyyymmdd), position, popularity, field
// size, margin (tenths, < 0 for blank) and the other horse.
struct BlockValues {
    std::string course = "05";
    std::string date = "20240601";
    int position = 3;
    int popularity = 5;
    int fieldSize = 16;
    int margin = 4;
    std::string otherHorse = "ウィナーズサークル";
};

inline void putBlock(std::string& horseLine, int j, const BlockValues& v)
{
    namespace past = layout::past;
    putText(horseLine, past::inBlock(past::CourseCode, j), v.course);
    putText(horseLine, past::inBlock(past::Date, j), v.date);
    putNumber(horseLine, past::inBlock(past::FinishingPosition, j), v.position);
    putNumber(horseLine, past::inBlock(past::Popularity, j), v.popularity);
    putNumber(horseLine, past::inBlock(past::RunnerCount, j), v.fieldSize);
    if (v.margin < 0)
        putText(horseLine, past::inBlock(past::Margin, j), "");
    else
        putNumber(horseLine, past::inBlock(past::Margin, j), v.margin);
    putText(horseLine, past::inBlock(past::OtherHorse, j), v.otherHorse);
}

}  // namespace marovel::test
