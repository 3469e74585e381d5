#include "index/CourseTable.h"

#include "racedata/Cp932.h"
#include "racedata/FileIo.h"
#include "racedata/Numbers.h"
#include "racedata/CourseTableFile.h"
#include "racedata/ZypHen.h"
#include "racedata/uniDivide.h"

#include <algorithm>

namespace marovel {
namespace {

constexpr int kLinesPerHalf = 4;
constexpr int kFieldsPerLine = 18;
constexpr int kFieldsPerGroup = 3;
constexpr int kMinSamples = 30;       // fewer samples fall back to the pooled group
constexpr int kManyFrontRunners = 3;  // from this many front-runners on, the second half is used
constexpr int kPooledGroup = 4;       // stands in for the same-surface patterns
constexpr int kPooledOtherGroup = 5;  // stands in for the other-surface pattern
constexpr double kScaledFloor = 1.0;

constexpr std::string_view kBadTableMessage = "が不正です。処理を中止します。";

std::filesystem::path pathOf(const std::filesystem::path& folder, std::string_view utf8Name)
{
    return folder / std::u8string(reinterpret_cast<const char8_t*>(utf8Name.data()), utf8Name.size());
}

bool fileExists(const std::filesystem::path& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// The first lines of descrambled text, split at CR LF, a bare CR or a bare LF. The rest of the
// file is never looked at, so it is not split.
std::vector<std::string> leadingLines(std::string_view text, std::size_t count)
{
    std::vector<std::string> lines;
    while (!text.empty() && lines.size() < count) {
        const std::size_t end = text.find_first_of("\r\n");
        lines.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        const std::size_t next = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
        text.remove_prefix(next);
    }
    return lines;
}

Result<std::vector<std::string>> readTableLines(const std::filesystem::path& path)
{
    const auto bytes = readFile(path);
    if (!bytes)
        return std::unexpected(bytes.error());
    // Only the part that holds the lines wanted is descrambled: a table may carry any amount
    // after them. Line ends are found in the scrambled bytes (CR is 0xD0 there, LF 0xA0).
    const std::string_view scrambled = *bytes;
    std::size_t end = 0;
    for (std::size_t lines = 0; lines < 2 * kLinesPerHalf && end < scrambled.size(); ++lines) {
        end = scrambled.find_first_of("\xD0\xA0", end);
        if (end == std::string_view::npos)
            end = scrambled.size();
        else
            end += scrambled.compare(end, 2, "\xD0\xA0") == 0 ? 2 : 1;
    }
    return leadingLines(swapNibbles(scrambled.substr(0, end)), 2 * kLinesPerHalf);
}

// Fills the win and recovery entries of one style from one line of the chosen half. False when
// the line is malformed: not 18 fields, or a count or scaled figure that is not a number.
bool readStyleLine(std::string_view line, int style, CourseTable& table)
{
    // Counted before splitting, so that a huge malformed line is not cut into pieces for nothing.
    if (std::ranges::count(line, ',') != kFieldsPerLine - 1)
        return false;
    const TDivide divide(line, ',');
    if (divide.Count() != kFieldsPerLine)
        return false;
    const auto& fields = *divide.Fields();
    const auto field = [&](int group, int item) -> const std::string& { return fields[group * kFieldsPerGroup + item]; };
    for (int pattern = 0; pattern < 4; ++pattern) {
        std::string& win = table.win[style][pattern];
        std::string& recovery = table.recovery[style][pattern];
        const auto samples = ZypHen::TryInt(field(pattern, 2));
        if (!samples)
            return false;
        int group = pattern;
        if (*samples < kMinSamples) {
            group = pattern == static_cast<int>(DistancePattern::OtherSurface) ? kPooledOtherGroup : kPooledGroup;
            const auto pooledSamples = ZypHen::TryInt(field(group, 2));
            if (!pooledSamples)
                return false;
            if (*pooledSamples < kMinSamples) {
                // Thin pooled figures count for two thirds, but never below the floor.
                const auto w = ZypHen::TryFloat(field(group, 0));
                const auto r = ZypHen::TryFloat(field(group, 1));
                if (!w || !r)
                    return false;
                win = FormatOneDecimal(std::max(*w * 2 / 3, kScaledFloor));
                recovery = FormatOneDecimal(std::max(*r * 2 / 3, kScaledFloor));
                continue;
            }
        }
        win = FormatOneDecimal(ZypHen::SafeFloat(field(group, 0)));
        recovery = FormatOneDecimal(ZypHen::SafeFloat(field(group, 1)));
    }
    return true;
}

}  // namespace

std::string_view textOf(RunningStyle style) { return RunningStyleTexts[static_cast<std::size_t>(style)]; }
std::string_view textOf(DistancePattern pattern) { return DistancePatternTexts[static_cast<std::size_t>(pattern)]; }

std::optional<RunningStyle> runningStyleFromText(std::string_view text)
{
    const auto it = std::ranges::find(RunningStyleTexts, text);
    if (it == RunningStyleTexts.end())
        return std::nullopt;
    return static_cast<RunningStyle>(it - RunningStyleTexts.begin());
}

std::optional<DistancePattern> distancePatternFromText(std::string_view text)
{
    const auto it = std::ranges::find(DistancePatternTexts, text);
    if (it == DistancePatternTexts.end())
        return std::nullopt;
    return static_cast<DistancePattern>(it - DistancePatternTexts.begin());
}

const Result<std::vector<std::string>>& CourseTableFiles::linesOf(const std::filesystem::path& path)
{
    const auto known = files_.find(path);
    if (known != files_.end())
        return known->second;
    return files_.emplace(path, readTableLines(path)).first->second;
}

CourseTable::Matrix CourseTable::emptyMatrix()
{
    Matrix m;
    for (auto& row : m)
        row.fill("0.0");
    return m;
}

double CourseTable::lookup(RunningStyle style, DistancePattern pattern, FigureKind kind) const
{
    const Matrix& m = kind == FigureKind::Win ? win : recovery;
    return ZypHen::SafeFloat(m[static_cast<std::size_t>(style)][static_cast<std::size_t>(pattern)]);
}

Result<CourseTable> LoadCourseTable(const std::filesystem::path& dataFolder, std::string_view courseName,
                                    std::string_view surfaceName, std::string_view courseSideName,
                                    std::string_view distanceText, int frontRunnerCount, CourseTableFiles* files)
{
    CourseTable table;
    std::string bareName = CourseTableFileName(courseName, surfaceName, courseSideName, distanceText);
    if (bareName.empty())
        return table;
    const std::filesystem::path folder = dataFolder / "Data";
    // An outer-course turf race uses the plain turf table when it has none of its own.
    if (IsOuterCourseTurf(surfaceName, courseSideName) && !fileExists(pathOf(folder, bareName)))
        bareName = CourseTableFileName(courseName, surfaceName, {}, distanceText);
    const std::filesystem::path path = pathOf(folder, bareName);
    if (!fileExists(path))
        return table;
    Result<std::vector<std::string>> ownLines;
    if (!files)
        ownLines = readTableLines(path);
    const Result<std::vector<std::string>>& read = files ? files->linesOf(path) : ownLines;
    if (!read)
        return std::unexpected(read.error());
    const std::vector<std::string>& lines = *read;
    if (lines.size() < 2 * kLinesPerHalf)
        return table;
    const std::size_t first = frontRunnerCount < kManyFrontRunners ? 0 : kLinesPerHalf;
    for (int style = 0; style < kLinesPerHalf; ++style) {
        if (!readStyleLine(lines[first + static_cast<std::size_t>(style)], style, table))
            return fail(ErrorCode::BadCourseTable, bareName + std::string(kBadTableMessage));
    }
    table.loaded = true;
    return table;
}

}  // namespace marovel
