/*
 * Keeps the user's manual popularity ranking per race. The file comes from the race date, the
 * section from the course and race number, and the value is a comma-separated list of ranks in
 * horse-number order. ReadOddsRank fetches that text and ApplySavedRanking writes it into the
 * runners' popularities. RankFromPopularityCell reads ranks back from the manual cells, and
 * SaveOddsRank merges the new list into the existing file.
 */
#include "index/UserOdds.h"

#include "index/IniFile.h"
#include "racedata/ZypHen.h"
#include "racedata/uniDivide.h"

#include <system_error>

namespace marovel {
namespace {

constexpr std::string_view OddsRankKey = "OddsRank";
constexpr std::string_view UserOddsFolder = "UserOdds";

// dateText is "yyyy/mm/dd(曜)"; the parts are taken as cut.
std::string CompactDate(std::string_view dateText)
{
    // Positions past the end give empty parts, so a short date text yields a shorter file name
    // instead of failing. Characters 0–3, 5–6 and 8–9 are kept, dropping the slashes and the
    // weekday.
    const auto part = [&](size_t pos, size_t n) { return pos < dateText.size() ? dateText.substr(pos, n) : std::string_view{}; };
    return std::string(part(0, 4)) + std::string(part(5, 2)) + std::string(part(8, 2));
}

// The path as UTF-8 for a message (path::string() is the ANSI code page on Windows).
std::string PathText(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

std::filesystem::path UserOddsPath(const std::filesystem::path& dataFolder, const RaceInfo& race)
{
    return dataFolder / UserOddsFolder / (CompactDate(race.dateText) + ".ods");
}

std::string UserOddsSection(const RaceInfo& race)
{
    return race.courseName + race.raceNumberText + "R";
}

std::optional<std::string> ReadOddsRank(const std::filesystem::path& file, std::string_view section)
{
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return std::nullopt;
    auto ini = IniFile::read(file);
    // An unreadable file gives empty text rather than nullopt, so only a missing file gives
    // nullopt.
    if (!ini)
        return std::string();
    return ini->value(section, OddsRankKey).value_or(std::string());
}

RankingOutcome ApplySavedRanking(std::string_view oddsRank, std::vector<TBachu>& runners)
{
    // Text without a comma, including a one-runner race's single rank, leaves the popularities as
    // they are.
    if (oddsRank.find(',') == std::string_view::npos)
        return RankingOutcome::Unchanged;
    // Popularities are cleared before the count is checked, so a mismatch leaves every runner at
    // 0.
    for (auto& runner : runners)
        runner.popularity = 0;
    const TDivide divide(oddsRank, ',');
    if (static_cast<size_t>(divide.Count()) != runners.size())
        return RankingOutcome::Cleared;
    const TArrStr fields = divide.Fields();
    for (size_t k = 0; k < runners.size(); ++k)
        runners[k].popularity = ZypHen::SafeInt((*fields)[k]);
    return RankingOutcome::Applied;
}

Result<void> SaveOddsRank(const std::filesystem::path& file, std::string_view section,
                          const std::vector<int>& popularities)
{
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec || !std::filesystem::is_directory(file.parent_path(), ec))
        return fail(ErrorCode::Io, "ディレクトリを作成できません: " + PathText(file.parent_path()));

    IniFile ini;
    // The existing file is read first so that its other sections and keys are written back
    // unchanged. A read failure returns that error and nothing is written.
    if (std::filesystem::exists(file, ec)) {
        auto existing = IniFile::read(file);
        if (!existing)
            return std::unexpected(existing.error());
        ini = std::move(*existing);
    }
    std::string value;
    for (size_t k = 0; k < popularities.size(); ++k)
        value += (k ? "," : "") + std::to_string(popularities[k]);
    ini.setValue(section, OddsRankKey, value);
    return ini.write(file);
}

int RankFromPopularityCell(std::string_view cellText)
{
    // Only the text between the first "center\">" and the next 位 is parsed. The search ignores the
    // case of Align, so "<BR><P Align=\"center\">12位</p>" gives 12.
    constexpr std::string_view open = "center\">";
    const auto start = cellText.find(open);
    if (start == std::string_view::npos)
        return 0;
    const auto from = start + open.size();
    const auto stop = cellText.find("位", from);
    if (stop == std::string_view::npos)
        return 0;
    return ZypHen::SafeInt(cellText.substr(from, stop - from));
}

}  // namespace marovel
