#pragma once

// The course tables: historical win and recovery figures per course, surface and distance, by
// running style and distance pattern, split by whether the race has fewer than three
// front-runners. Read from "Data/" in the data folder at every race display.

#include "racedata/CourseTableFile.h"
#include "racedata/Error.h"

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marovel {

// The runner's running style (脚質); the index is the row of the course table.
enum class RunningStyle { Front = 0, Stalker = 1, Midfield = 2, Closer = 3 };
// How today's race compares with the last valid run; the index is the figure group.
enum class DistancePattern { Same = 0, Shorter = 1, Longer = 2, OtherSurface = 3 };

inline constexpr std::array<std::string_view, 4> RunningStyleTexts{"逃げ", "先行", "差し", "追込"};
inline constexpr std::array<std::string_view, 4> DistancePatternTexts{"同距離", "短縮", "延長", "別ﾄﾗｯｸ"};

std::string_view textOf(RunningStyle style);
std::string_view textOf(DistancePattern pattern);
std::optional<RunningStyle> runningStyleFromText(std::string_view text);
std::optional<DistancePattern> distancePatternFromText(std::string_view text);

enum class FigureKind { Win, Recovery };

struct CourseTable {
    // Entries [style][pattern] held as one-decimal texts ("#0.0"), "0.0" until a file is read.
    using Matrix = std::array<std::array<std::string, 4>, 4>;
    Matrix win = emptyMatrix();
    Matrix recovery = emptyMatrix();
    bool loaded = false;

    double lookup(RunningStyle style, DistancePattern pattern, FigureKind kind) const;
    static Matrix emptyMatrix();
};

// The course table files read during one walk over the day: each file is read and descrambled
// once, however many races use it, so a large or slow file costs one read per walk, not per race.
class CourseTableFiles {
public:
    // The descrambled lines of the file that the table uses (at most the first eight), or the
    // error of reading it.
    const Result<std::vector<std::string>>& linesOf(const std::filesystem::path& path);

private:
    std::map<std::filesystem::path, Result<std::vector<std::string>>> files_;
};

// Loads the table of a race. A missing or short file gives a table that is not loaded, silently;
// a used line without exactly 18 fields (or a count or scaled figure that is not a number) fails
// with bare name + "が不正です。処理を中止します。". With files, a file read before is not read again.
Result<CourseTable> LoadCourseTable(const std::filesystem::path& dataFolder, std::string_view courseName,
                                    std::string_view surfaceName, std::string_view courseSideName,
                                    std::string_view distanceText, int frontRunnerCount,
                                    CourseTableFiles* files = nullptr);

}  // namespace marovel
